#pragma once
// The CSV plug-in's import dialog answered as an operator who knows the file
// would: lines 1 to 3 from columns 1 to 3, the quantity from column 4, then
// OK. The plug-in keeps its classes hidden, so the answer works through the
// object names and the suite's shared widget types.
#include "components/widgets/floatedit.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace rk {

inline bool AnswerCsvImportDialog(QDialog& w) {
    if (w.objectName() != "CSVreadForm") return false;
    w.setResult(QDialog::Rejected);
    w.show();
    for (int k = 1; k <= 3; ++k) {
        auto* edit = w.findChild<TFloatEdit*>(QString("DataSelect%1").arg(k));
        edit->selectAll();
        QTest::keyClicks(edit, QByteArray::number(k));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    auto* quantity = w.findChild<TFloatEdit*>("KazuEdit");
    w.findChild<QWidget*>("KazuChk2")->setProperty("checked", true);
    quantity->selectAll();
    QTest::keyClicks(quantity, "4");
    QTest::keyClick(quantity, Qt::Key_Return);
    w.findChild<QPushButton*>("OkBtn")->click();
    const bool accepted = w.result() == QDialog::Accepted;
    w.hide();
    return accepted;
}

} // namespace rk

#pragma once
// The CSV plug-in's import dialog answered as an operator who knows the file
// would: lines 1 to 3 from columns 1 to 3, the quantity from
// `quantityColumn` (none when 0), then OK. The plug-in keeps its classes
// hidden, so the answer works through the object names and the suite's
// shared widget types. Header-only: the benchmarks use it with the tests
// switched off.
#include "components/widgets/floatedit.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace rk::test {

inline bool AnswerCsvImportDialog(QDialog& w, int quantityColumn) {
    if (w.objectName() != "CSVreadForm") return false;
    w.setResult(QDialog::Rejected);
    w.show();
    for (int k = 1; k <= 3; ++k) {
        auto* edit = w.findChild<TFloatEdit*>(QString("DataSelect%1").arg(k));
        edit->selectAll();
        QTest::keyClicks(edit, QByteArray::number(k));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    if (quantityColumn > 0) {
        auto* quantity = w.findChild<TFloatEdit*>("KazuEdit");
        w.findChild<QWidget*>("KazuChk2")->setProperty("checked", true);
        quantity->selectAll();
        QTest::keyClicks(quantity, QByteArray::number(quantityColumn));
        QTest::keyClick(quantity, Qt::Key_Return);
    }
    w.findChild<QPushButton*>("OkBtn")->click();
    const bool accepted = w.result() == QDialog::Accepted;
    w.hide();
    return accepted;
}

// The same answer as the prompts' dialog hook takes it.
inline std::function<bool(QDialog&)> CsvImportDialogAnswer(int quantityColumn) {
    return [quantityColumn](QDialog& w) { return AnswerCsvImportDialog(w, quantityColumn); };
}

} // namespace rk::test

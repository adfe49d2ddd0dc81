/*
 * A minimal editor frame that shows its document's caption and pole count, and the close query
 * that decides whether it may close. QueryClose refuses while the widget is disabled or the
 * printer holds the document, and asks about saving a changed document when the settings want
 * confirmation. It then calls Closing and clears Modified; closeEvent accepts or ignores the close
 * by that answer. Activate and Focus refresh the label and bring the enclosing MDI subwindow to
 * the front.
 */
#include "editframe.h"

#include "platform/cp932.h"
#include "platform/messagebox.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace rk {

TEditFrm::TEditFrm(std::unique_ptr<EditDocument> document, QWidget* parent)
    : QWidget(parent), document_(std::move(document)) {
    InfoLbl = new QLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoLbl);
    setFocusPolicy(Qt::StrongFocus);
    Refresh();
}

void TEditFrm::Refresh() {
    // The caption is kept in CP932 and converted for display.
    const QString caption = FromCp932(document_->Caption);
    setWindowTitle(caption);
    InfoLbl->setText(QStringLiteral("%1\nデータ総数 %2").arg(caption).arg(document_->PoleCount));
}

void TEditFrm::Focus() {
    Activate();
    setFocus();
}

void TEditFrm::Activate() {
    Refresh();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (auto* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        sub->show();
    }
}

bool TEditFrm::QueryClose() {
    if (!isEnabled()) return false;
    if (InUseByPrinter && InUseByPrinter(*document_)) {
        MessageBox(QStringLiteral("印字中のデータは閉じることができません"), QStringLiteral("ソルヴァ"),
                   MB_ICONWARNING);
        return false;
    }
    if (document_->AppSettings().SaveConfirms && document_->Modified == 1) {
        // Maximized, so the document being asked about is in view.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
        const int answer = MessageBox(FromCp932(document_->Caption) + QStringLiteral(" を保存しますか？"),
                                      QStringLiteral("ソルヴァ"), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
        // A save that failed has said so; the changes must stay open.
        if (answer == IDYES && !(SaveRequested && SaveRequested(*this))) return false;
    }
    if (Closing) Closing(*this);
    document_->Modified = 0;
    return true;
}

void TEditFrm::closeEvent(QCloseEvent* event) {
    if (QueryClose())
        event->accept();
    else
        event->ignore();
}

} // namespace rk

#pragma once
// The editor window of one data set, an MDI child of the main window. It
// owns its document and, for now, shows its caption and pole count; the
// grid, the input boxes and the preview are built on top of it.
#include "app/datasetlist.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace rk {

class TEditFrm : public QWidget, public DataSetEditor {
    Q_OBJECT
public:
    TEditFrm(std::unique_ptr<EditDocument> document, QWidget* parent = nullptr);

    EditDocument& Document() override { return *document_; }
    bool Enabled() const override { return isEnabled(); }
    void Focus() override;
    void Activate() override;

    // The window caption follows the document's (CP932) caption.
    void Refresh();

    // The close query: a disabled editor cannot close, nor one whose
    // document the printer still reads (InUseByPrinter; the operator is told). An unsaved document
    // is asked about when the SaveConfirms setting is on: Cancel keeps the
    // window, Yes saves this document through SaveRequested and closes only
    // when that worked, No closes. When the editor may close, Closing runs
    // (it leaves the data-set list) and Modified becomes 0.
    bool QueryClose();
    std::function<bool(TEditFrm&)> SaveRequested;
    std::function<bool(const EditDocument&)> InUseByPrinter;
    std::function<void(TEditFrm&)> Closing;

    QLabel* InfoLbl;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<EditDocument> document_;
};

} // namespace rk

/*
 * Dialog for the CSV reader's options: the initial work type, the dividing line and whether blank
 * data is deleted. The constructor builds the controls and the layout, then calls FormCreate.
 * FormCreate loads the saved options from optionsFile_ and the work defaults from the host's ini
 * file. Options reads back what the controls show. OkBtnClick tries to save those options and
 * accepts the dialog whether or not the save worked.
 */
#include "csvcfgdlg.h"

#include "components/widgets/controlnames.h"
#include "components/widgets/titlewidth.h"
#include "document/settings.h"
#include "document/worktexts.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/failuretext.h"
#include "platform/font.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rk {

namespace {

// The 12-pixel size is fixed in pixels, so it does not follow point scaling.
QFont DialogFont() {
    QFont font(SubstituteFontFamily(QStringLiteral("ＭＳ Ｐゴシック")));
    font.setPixelSize(12);
    return font;
}

} // namespace

TCsvCfgDlg::TCsvCfgDlg(QWidget* owner, std::filesystem::path optionsFile,
                       const std::filesystem::path& hostIni)
    : QDialog(owner), optionsFile_(std::move(optionsFile)) {
    setObjectName(QStringLiteral("CsvCfgDlg"));
    setWindowTitle(QStringLiteral("ＣＳＶファイルの読み込み設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());

    WorkSel = new QComboBox(this);
    // The list follows the section numbers, so the combo index is the section number. The captions
    // are CP932 and are converted before display.
    for (int section = 0; section < kWorkSectionCount; ++section)
        WorkSel->addItem(FromCp932(WorkSectionCaption(section)));
    LineSel = new QComboBox(this);
    // The combo index is the stored Line option, so these entries must keep this order.
    LineSel->addItems({QStringLiteral("なし"), QStringLiteral("実線"), QStringLiteral("点線"),
                       QStringLiteral("太線"), QStringLiteral("中央線"), QStringLiteral("端線")});
    SpaceDel = new QCheckBox(QStringLiteral("空白データは削除する。"), this);
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(kCancelCaption, this);
    NameControls({{WorkSel, "WorkSel"},
                  {LineSel, "LineSel"},
                  {SpaceDel, "SpaceDel"},
                  {OkBtn, "OkBtn"},
                  {CancelBtn, "CancelBtn"}});
    connect(OkBtn, &QPushButton::clicked, this, &TCsvCfgDlg::OkBtnClick);
    // Cancel closes the dialog without writing anything.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("初期ワーク種類："), this), 0, 0);
    fields->addWidget(WorkSel, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("しきり線          ："), this), 1, 0);
    fields->addWidget(LineSel, 1, 1);
    fields->addWidget(SpaceDel, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // SetFixedSize locks the dialog to its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The controls alone would make the dialog narrower than its caption.
    const QMargins margins = layout->contentsMargins();
    // The strut is the title bar width minus the side margins, so the dialog's full width still
    // fits the caption. A 320-pixel title with 11-pixel margins gives 298.
    layout->addStrut(TitleBarWidth(*this) - margins.left() - margins.right());

    // Must run after every control exists, since it sets their values.
    FormCreate(hostIni);
}

void TCsvCfgDlg::FormCreate(const std::filesystem::path& hostIni) {
    const CsvOptions options = ReadCsvOptions(optionsFile_);
    WorkSel->setCurrentIndex(options.Work);
    LineSel->setCurrentIndex(options.Line);
    SpaceDel->setChecked(options.SpaceDel);
    // The work defaults come from the host's ini file, not from the options file.
    WorkDefaults = ReadCsvWorkDefaults(hostIni);
}

CsvOptions TCsvCfgDlg::Options() const {
    // The values come in CsvOptions' order: work index, line index, then the blank-data check.
    return {WorkSel->currentIndex(), LineSel->currentIndex(), SpaceDel->isChecked()};
}

void TCsvCfgDlg::OkBtnClick() {
    int error = 0;
    // The file is replaced whole or not at all; a failed save keeps the old
    // options and says so, and what the controls show still counts for the
    // import under way.
    if (WriteCsvOptions(optionsFile_, Options(), &error) != ReplaceResult::Ok)
        MessageBox(FileWriteFailureText(optionsFile_, error), QCoreApplication::applicationName(),
                   MB_OK | MB_ICONERROR);
    // The dialog is accepted even after a failed save.
    accept();
}

} // namespace rk

// Qt's own dialogs and buttons speak Japanese once the suite's programs
// have loaded Qt's translations.
#include "platform/qttranslations.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace rk {
namespace {

// A translated caption is taken to hold at least one character at or above 0x80; empty text counts
// as all ASCII.
bool AllAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

TEST(QtTranslationsTest, StandardButtonsOfMessageBoxesAndButtonBoxesAreJapanese) {
    // LoadQtTranslations gives false when the catalogue is not found.
    ASSERT_TRUE(LoadQtTranslations()) << "Qt's Japanese catalogue is missing (make deps)";
    struct Case {
        QMessageBox::StandardButton button;
        QString word;
    };
    const Case cases[] = {
        {QMessageBox::Yes, QStringLiteral("はい")},          {QMessageBox::No, QStringLiteral("いいえ")},
        {QMessageBox::Cancel, QStringLiteral("キャンセル")}, {QMessageBox::Open, QStringLiteral("開く")},
        {QMessageBox::Save, QStringLiteral("保存")},         {QMessageBox::Close, QStringLiteral("閉じる")},
    };
    QMessageBox box;
    QDialogButtonBox buttons;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const QAbstractButton* inBox = box.addButton(c.button);
        ASSERT_NE(inBox, nullptr);
        // The word only has to appear within the button text, so other characters around it still
        // pass.
        EXPECT_TRUE(inBox->text().contains(c.word)) << inBox->text().toStdString();
        // The cast relies on both StandardButton enums using the same values for the same buttons.
        const QPushButton* inBar = buttons.addButton(static_cast<QDialogButtonBox::StandardButton>(c.button));
        ASSERT_NE(inBar, nullptr);
        EXPECT_TRUE(inBar->text().contains(c.word)) << inBar->text().toStdString();
    }
}

TEST(QtTranslationsTest, QtsFileDialogHasNoEnglishCaptions) {
    ASSERT_TRUE(LoadQtTranslations());
    // Qt's own dialog, the one the program shows where the desktop has none.
    QFileDialog dialog(nullptr, QString(), QString(), QStringLiteral("RK-40 (*.rvf)"));
    // Qt's own widget dialog builds its labels and buttons as children, which a desktop dialog
    // would not give to findChildren.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The count makes the test fail when fewer than five captions are found, rather than pass with
    // nothing checked.
    int captions = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Empty or hidden labels show nothing; isVisibleTo judges visibility relative to the
        // dialog, which is never shown.
        if (label->text().isEmpty() || !label->isVisibleTo(&dialog)) continue;
        ++captions;
        EXPECT_FALSE(AllAscii(label->text())) << label->text().toStdString();
    }
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(&dialog)) continue;
        ++captions;
        EXPECT_FALSE(AllAscii(button->text())) << button->text().toStdString();
    }
    // Look in, file name, file type, open, cancel.
    EXPECT_GE(captions, 5);
}

} // namespace
} // namespace rk

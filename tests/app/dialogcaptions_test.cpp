// The boxes RK40Win's own dialogs show carry the program's caption, not the
// title of the dialog that asks them.
#include "app/settings/configform.h"
#include "document/editdocument.h"
#include "platform/messagebox.h"
#include "printer/widgets/adjustdialog.h"
#include "printer/widgets/printstartdialog.h"
#include "support/fakeprompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rk::test {
namespace {

// One box per case: `what` labels the trace, `text` is the message that must appear, and `raise`
// builds a dialog and triggers exactly one box.
struct BoxCase {
    const char* what;
    const char* text;
    std::function<void()> raise;
};

TEST(DialogCaptionsTest, EveryDialogsBoxIsCaptionedWithTheProgramsTitle) {
    Settings settings;
    EditDocument document(settings, nullptr);
    document.SetWorkType(wtTube);
    const BoxCase cases[] = {
        {"the maintenance dialog's failed sensor request", "センサー状態の取得に失敗しました",
         [] {
             // No request at all: the first tick fails.
             TAdjustDialog d(nullptr);
             d.ListPorts = nullptr;
             d.show();
             d.TimerTimer();
         }},
        {"the settings' OK", "変更内容を有効にする為、プログラムを再起動してください",
         [] {
             TConfigForm f({}, nullptr);
             f.OkBtnClick();
         }},
        {"the print start's held data without a printer", "プリンターに印字データは残っていません",
         [&] {
             // Captures by reference the tube-type document set up above.
             TPrintStartDialog d(document, settings);
             d.BuffDataBtnClick();
         }},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new FakePrompts for each case, created before `raise`, so it records only that case's
        // boxes.
        FakePrompts prompts;
        c.raise();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text.toStdString(), c.text);
        // All three cases expect the same fixed caption, whichever dialog raised the box.
        EXPECT_EQ(prompts.messages[0].caption.toStdString(), "ソルヴァ");
    }
}

} // namespace
} // namespace rk::test

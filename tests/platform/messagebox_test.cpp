// Every message box goes through the installed prompts, which tests answer;
// without any, every other question counts as cancelled.
#include "platform/messagebox.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>

#include <vector>

namespace rk {
namespace {

// Answers every message with `answer` and counts them.
struct Answering : Prompts {
    explicit Answering(int answer) : answer(answer) {}
    // Each request is kept whole, not just counted, so a test can check the text, caption and
    // flags that MessageBox passed on.
    int Message(const MessageBoxRequest& r) override {
        seen.push_back(r);
        return answer;
    }
    int answer;
    std::vector<MessageBoxRequest> seen;
};

class MessageBoxTest : public ::testing::Test {
protected:
    // The prompts that were installed before the test; SetPrompts returns the ones it replaces, so
    // SetUp can take them out and keep them.
    Prompts* saved = nullptr;
    void SetUp() override { saved = SetPrompts(nullptr); }
    // Putting the saved prompts back means a later test in the same process does not see this
    // test's prompts or the empty state left by SetUp.
    void TearDown() override { SetPrompts(saved); }
};

TEST_F(MessageBoxTest, TheInstalledPromptsGetTheBoxAndGiveTheAnswer) {
    Answering prompts(IDNO);
    SetPrompts(&prompts);
    const std::vector<MessageBoxRequest>& seen = prompts.seen;
    // Non-ASCII text and caption must reach the prompts unchanged.
    const QString text = QStringLiteral(u"データが入りきりません");
    const QString caption = QStringLiteral(u"ソルヴァ");
    EXPECT_EQ(MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_EQ(seen[0].caption, caption);
    EXPECT_EQ(seen[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    // Buttons() keeps only the button part of the flags, so the icon bit drops out and MB_YESNO |
    // MB_ICONQUESTION gives MB_YESNO.
    EXPECT_EQ(seen[0].Buttons(), unsigned(MB_YESNO));
}

TEST_F(MessageBoxTest, InstallingReturnsThePromptsItReplaces) {
    Answering cancelling(IDCANCEL), yes(IDYES);
    SetPrompts(&cancelling);
    Prompts* first = SetPrompts(&yes);
    ASSERT_EQ(first, &cancelling);
    EXPECT_EQ(&CurrentPrompts(), &yes);
    // Only the prompts installed last are asked; the replaced ones see nothing, as the check below
    // shows.
    EXPECT_EQ(MessageBox("q", "c", MB_YESNO), IDYES);
    EXPECT_EQ(cancelling.seen.size(), 0u);
    SetPrompts(first);
    EXPECT_EQ(MessageBox("q", "c", MB_OKCANCEL), IDCANCEL);
    // The count going from 0 to 1 shows that putting the first prompts back makes them the ones
    // asked again.
    EXPECT_EQ(cancelling.seen.size(), 1u);
}

// SetUp installed no prompts, yet CurrentPrompts still gives an object that can be asked; its path
// questions give back nothing, read as cancelled.
TEST_F(MessageBoxTest, WithoutPromptsEveryOtherQuestionIsCancelled) {
    Prompts& prompts = CurrentPrompts();
    EXPECT_FALSE(prompts.OpenPath({QStringLiteral("c"), "/tmp", QStringLiteral("All (*)")}));
    EXPECT_FALSE(prompts.SavePath({}));
}

TEST_F(MessageBoxTest, WithoutPromptsTheDefaultButtonAnswers) {
    struct Case {
        unsigned flags;
        int answer;
    };
    // With no prompts the answer is the first button, unless MB_DEFBUTTON2 picks the second; icon
    // bits never change it, so MB_YESNOCANCEL | MB_DEFBUTTON2 gives IDNO.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_ICONWARNING, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBox("text", "caption", c.flags), c.answer) << std::hex << c.flags;
}

} // namespace
} // namespace rk

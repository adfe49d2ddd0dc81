// Every message box goes through one function that tests can answer.
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <vector>

namespace rk {
namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    MessageBoxHandler saved;
    void SetUp() override { saved = SetMessageBoxHandler(nullptr); }
    void TearDown() override { SetMessageBoxHandler(saved); }
};

TEST_F(MessageBoxTest, AnInstalledHandlerGetsTheBoxAndGivesTheAnswer) {
    std::vector<MessageBoxRequest> seen;
    SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return int(IDNO);
    });
    const QString text = QStringLiteral(u"データが入りきりません");
    const QString caption = QStringLiteral(u"ソルヴァ");
    EXPECT_EQ(MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_EQ(seen[0].caption, caption);
    EXPECT_EQ(seen[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(seen[0].Buttons(), unsigned(MB_YESNO));
}

TEST_F(MessageBoxTest, InstallingReturnsTheHandlerItReplaces) {
    int firstCalls = 0;
    SetMessageBoxHandler([&](const MessageBoxRequest&) {
        ++firstCalls;
        return int(IDCANCEL);
    });
    MessageBoxHandler first = SetMessageBoxHandler([](const MessageBoxRequest&) { return int(IDYES); });
    ASSERT_TRUE(first);
    EXPECT_EQ(MessageBox("q", "c", MB_YESNO), IDYES);
    EXPECT_EQ(firstCalls, 0);
    SetMessageBoxHandler(first);
    EXPECT_EQ(MessageBox("q", "c", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(firstCalls, 1);
}

TEST_F(MessageBoxTest, WithoutAHandlerTheDefaultButtonAnswers) {
    struct Case {
        unsigned flags;
        int answer;
    };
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

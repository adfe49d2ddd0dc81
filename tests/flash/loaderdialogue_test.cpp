// The loader's replies as the receive handler takes them, one receive event
// at a time: each wait has its own framing, and only some keep a partial
// reply for the next event.
#include "flash/loaderdialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk {
namespace {

// Each event string is handed to Receive on its own, in order.
struct ParseCase {
    const char* name;
    LoaderWait state;
    std::vector<std::string> events; // the bytes of each receive event
    bool answered;
    std::string version = {}; // the version text taken, for the version waits
};

// No port is read here; tests push bytes straight into the dialogue's receive handler.
class LoaderReplyTest : public ::testing::TestWithParam<ParseCase> {
protected:
    TRSComm comm;
    LoaderDialogue dialogue{comm};
};

TEST_P(LoaderReplyTest, TakesTheReplyOnlyInItsFraming) {
    const ParseCase& c = GetParam();
    std::vector<std::string> firmware, startup;
    dialogue.OnFirmwareVersion = [&](const std::string& v) { firmware.push_back(v); };
    dialogue.OnStartupVersion = [&](const std::string& v) { startup.push_back(v); };
    dialogue.Expect(c.state);
    for (const auto& event : c.events)
        dialogue.Receive(event);
    // A reply that is taken ends the wait and returns the dialogue to Idle; any other input leaves
    // it waiting in the same state.
    EXPECT_EQ(!dialogue.Waiting(c.state), c.answered);
    EXPECT_EQ(dialogue.State(), c.answered ? LoaderWait::Idle : c.state);
    const auto expected = c.answered ? std::vector<std::string>{c.version} : std::vector<std::string>{};
    if (c.state == LoaderWait::FirmwareVersion) {
        EXPECT_EQ(firmware, expected);
    }
    if (c.state == LoaderWait::StartupVersion) {
        EXPECT_EQ(startup, expected);
        if (c.answered) {
            EXPECT_EQ(dialogue.StartupVersion(), c.version);
        }
    }
}

using W = LoaderWait;
// Prompt needs "\r\n\r>" at the very end of a single event. The firmware version must start with
// its quote at index 0 of the held bytes, and its partial text is kept across events. The startup
// version needs its quote after index 0 and keeps at most 15 characters. OK must come first and
// may be split after "O"; an event such as "xx" is dropped rather than held.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoaderReplyTest,
    ::testing::Values(
        ParseCase{"Prompt", W::Prompt, {"\r\n\r>"}, true},
        ParseCase{"PromptAfterEcho", W::Prompt, {"ECHO ON\r\n>\r\n\r>"}, true},
        ParseCase{"PromptWithItsLfFirst", W::Prompt, {"\n\r>"}, false},
        ParseCase{"PromptSplitOverTwoEvents", W::Prompt, {"\r\n", "\r>"}, false},
        ParseCase{"PromptNotLast", W::Prompt, {"\r\n\r>\r\n"}, false},
        ParseCase{"Version", W::FirmwareVersion, {"\"V2.00\"\r\n"}, true, "V2.00"},
        ParseCase{"VersionSplit", W::FirmwareVersion, {"\"V2", ".00\"\r\n"}, true, "V2.00"},
        ParseCase{"VersionAfterOtherBytes", W::FirmwareVersion, {"\r\n\"V2.00\""}, false},
        ParseCase{"VersionGarbageThenReply", W::FirmwareVersion, {"\x15?", "\"V3\""}, true, "V3"},
        ParseCase{"StartupVersion", W::StartupVersion, {"\r\n\"1.20\"\r\n"}, true, "1.20"},
        ParseCase{"StartupVersionSplit", W::StartupVersion, {"\r\n\"1.", "20\"\r\n"}, true, "1.20"},
        // A quote at index 0 does not open the text.
        ParseCase{"StartupVersionQuoteFirst", W::StartupVersion, {"\"1.20\""}, false},
        ParseCase{
            "StartupVersionCut", W::StartupVersion, {">\"1234567890ABCDEFGH\""}, true, "1234567890ABCDE"},
        ParseCase{"Ok", W::Ok, {"OK\r\n"}, true}, ParseCase{"OkSplitAfterO", W::Ok, {"O", "K\r\n"}, true},
        ParseCase{"Refused", W::Ok, {"NG\r\n"}, false}, ParseCase{"RefusedSplit", W::Ok, {"N", "G"}, false},
        ParseCase{"OkNotFirst", W::Ok, {"\r\nOK"}, false},
        ParseCase{"OkAfterGarbageEvent", W::Ok, {"xx", "OK"}, true}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Bytes are held only while a reply is awaited, and they are dropped as soon as a reply completes
// the wait.
TEST(LoaderDialogue, HeldBytesAreDroppedOnceAWaitEndsOrWhenIdle) {
    TRSComm comm;
    LoaderDialogue dialogue(comm);
    dialogue.Receive("\"V2");
    EXPECT_TRUE(dialogue.Held().empty()) << "nothing is kept while no reply is awaited";
    dialogue.Expect(LoaderWait::FirmwareVersion);
    dialogue.Receive("\"V2");
    EXPECT_EQ(dialogue.Held(), "\"V2");
    dialogue.Receive(".00\"");
    EXPECT_TRUE(dialogue.Held().empty());
}

// A 601-byte event is held only up to kRecvBufSize, and with no closing quote the wait goes on.
TEST(LoaderDialogue, ReplyLongerThanTheBufferIsCutAtItsEnd) {
    TRSComm comm;
    LoaderDialogue dialogue(comm);
    dialogue.Expect(LoaderWait::FirmwareVersion);
    dialogue.Receive("\"" + std::string(600, 'a'));
    EXPECT_EQ(dialogue.Held().size(), LoaderDialogue::kRecvBufSize);
    EXPECT_TRUE(dialogue.Waiting(LoaderWait::FirmwareVersion));
}

} // namespace
} // namespace rk

#pragma once
// The PC's half of the printer loader's text dialogue: commands ended by a CR
// alone, and the replies the loader gives to a few of them (the prompt, the
// two version texts between double quotes, "OK").
//
// Everything runs on the GUI thread. A sender writes its command and then
// waits there, processing events, so the port's receive handler (which
// parses the reply) runs inside the wait. A wait keeps the loader's limit of
// 41 polls but ends as soon as its reply has come.
#include "components/rscomm.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rk {

// What the receive handler is looking for.
enum class LoaderWait : std::uint8_t {
    Idle = 0,
    Prompt = 1,          // LF, CR, '>' after a lone CR
    FirmwareVersion = 2, // "VERSION": the reply begins with the quote
    StartupVersion = 3,  // "S_VERSION": the quote comes after at least one byte
    Ok = 4,              // "OK" as the first two bytes
};

class LoaderDialogue {
public:
    static constexpr int kReplyPolls = 41;
    static constexpr std::size_t kRecvBufSize = 512;
    // The start-up version keeps at most this many characters.
    static constexpr std::size_t kStartupVersionMax = 15;

    explicit LoaderDialogue(TRSComm& comm);
    LoaderDialogue(const LoaderDialogue&) = delete;
    LoaderDialogue& operator=(const LoaderDialogue&) = delete;

    // One poll of a wait, and the pause the loader gets after "ECHO ON";
    // tests shorten the poll to run into time-outs quickly.
    std::chrono::milliseconds PollInterval{50};
    std::chrono::milliseconds EchoSettle{100};

    // Called on the GUI thread as the version replies come in (CP932 bytes).
    std::function<void(const std::string&)> OnFirmwareVersion;
    std::function<void(const std::string&)> OnStartupVersion;

    // Senders: 0 success, -1 failure (a failed write or no awaited reply).
    int SendEcho();
    int QueryStartupVersion();
    int QueryVersion();
    int SendClear();
    // Data records are sent back to back; only the end record waits for "OK".
    int SendHexLine(const std::string& line);
    int SendProgram(char programDigit);

    // The port's receive handler: `count` bytes are waiting.
    void CommReceive(TRSComm* sender, std::uint32_t count);
    // The bytes one receive event read, parsed by the current wait.
    void Receive(std::string_view bytes);
    void ClearReceive();

    // Starts a wait for `state` without writing anything: for tests of the parser.
    void Expect(LoaderWait state);
    LoaderWait State() const { return state_; }
    bool Waiting(LoaderWait state) const { return waiting_[std::size_t(state)]; }
    std::string_view Held() const { return std::string_view(recvBuf_.data(), recvLen_); }
    const std::string& StartupVersion() const { return startupVersion_; }

private:
    int Send(std::string_view command);
    // Writes the command and waits for the reply of `state`.
    int Await(LoaderWait state, std::string_view command);
    bool WaitReply(LoaderWait state);
    void Done(LoaderWait state);

    TRSComm& comm_;
    // GUI thread only, like the handler that fills them.
    std::array<char, kRecvBufSize> recvBuf_{};
    std::size_t recvLen_ = 0;
    LoaderWait state_ = LoaderWait::Idle;
    std::array<bool, 5> waiting_{};
    std::string startupVersion_;
};

} // namespace rk

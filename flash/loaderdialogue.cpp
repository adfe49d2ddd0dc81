#include "flash/loaderdialogue.h"

#include <QCoreApplication>

#include <algorithm>
#include <thread>

namespace rk {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kQuote = '"';

} // namespace

LoaderDialogue::LoaderDialogue(TRSComm& comm) : comm_(comm) {}

// ---- Senders ----------------------------------------------------------------

int LoaderDialogue::Send(std::string_view command) {
    std::string bytes(command);
    bytes += kCr;
    return comm_.SendString(bytes) == 0 ? 0 : -1;
}

int LoaderDialogue::Await(LoaderWait state, std::string_view command) {
    Expect(state);
    if (Send(command) != 0) return -1;
    return WaitReply(state) ? 0 : -1;
}

bool LoaderDialogue::WaitReply(LoaderWait state) {
    const auto deadline = std::chrono::steady_clock::now() + PollInterval * kReplyPolls;
    for (;;) {
        // The receive handler runs in here and clears the flag.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!waiting_[std::size_t(state)]) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LoaderDialogue::Expect(LoaderWait state) {
    state_ = state;
    waiting_[std::size_t(state)] = true;
}

void LoaderDialogue::Done(LoaderWait state) {
    state_ = LoaderWait::Idle;
    waiting_[std::size_t(state)] = false;
}

int LoaderDialogue::SendEcho() {
    // The loader needs a moment after switching its echo on before it
    // answers the lone CR with its prompt. A switch that did not get out
    // leaves the loader in another state than the next steps expect: the
    // dialogue ends there.
    if (Send("ECHO ON") != 0) return -1;
    std::this_thread::sleep_for(EchoSettle);
    if (Await(LoaderWait::Prompt, "") != 0) return -1;
    if (Send("ECHO OFF") != 0) return -1;
    ClearReceive();
    return 0;
}

int LoaderDialogue::QueryStartupVersion() {
    return Await(LoaderWait::StartupVersion, "S_VERSION");
}

int LoaderDialogue::QueryVersion() {
    return Await(LoaderWait::FirmwareVersion, "VERSION");
}

int LoaderDialogue::SendClear() {
    return Await(LoaderWait::Ok, "CLEAR");
}

int LoaderDialogue::SendHexLine(const std::string& line) {
    Expect(LoaderWait::Ok);
    if (Send(line) != 0) return -1;
    // The record type's second digit: '1' only in the end record, the one
    // record the loader acknowledges.
    const bool endRecord = line.size() > 8 && line[8] == '1';
    if (!endRecord) return 0;
    return WaitReply(LoaderWait::Ok) ? 0 : -1;
}

int LoaderDialogue::SendProgram(char programDigit) {
    return Await(LoaderWait::Ok, std::string("PROGRAM ") + programDigit);
}

// ---- Replies ----------------------------------------------------------------

void LoaderDialogue::ClearReceive() {
    recvBuf_.fill(0);
    recvLen_ = 0;
}

void LoaderDialogue::CommReceive(TRSComm* sender, std::uint32_t count) {
    // A version reply that has filled the buffer without its closing quote
    // is no reply; making room keeps the handler reading what follows.
    if (recvLen_ == recvBuf_.size()) ClearReceive();
    const std::size_t n = std::min<std::size_t>(count, recvBuf_.size() - recvLen_);
    std::string bytes(n, '\0');
    if (n > 0 && sender->Read(bytes.data(), n) != 0) {
        ClearReceive();
        return;
    }
    Receive(bytes);
}

void LoaderDialogue::Receive(std::string_view bytes) {
    const std::size_t take = std::min(bytes.size(), recvBuf_.size() - recvLen_);
    std::copy_n(bytes.data(), take, recvBuf_.data() + recvLen_);
    recvLen_ += take;
    const std::string_view held(recvBuf_.data(), recvLen_);

    switch (state_) {
    case LoaderWait::Prompt: {
        // Only what this event brought counts: a prompt split over two events
        // or with its LF first is not seen.
        const std::size_t lf = held.rfind(kLf);
        if (lf != std::string_view::npos && lf >= 1 && lf + 2 < held.size() && held[lf + 1] == kCr &&
            held[lf + 2] == '>')
            Done(LoaderWait::Prompt);
        ClearReceive();
        return;
    }
    case LoaderWait::FirmwareVersion: {
        if (held.empty() || held[0] != kQuote) {
            ClearReceive();
            return;
        }
        const std::size_t close = held.find(kQuote, 1);
        if (close == std::string_view::npos) return; // the rest comes with the next event
        const std::string version(held.substr(1, close - 1));
        Done(LoaderWait::FirmwareVersion);
        ClearReceive();
        if (OnFirmwareVersion) OnFirmwareVersion(version);
        return;
    }
    case LoaderWait::StartupVersion: {
        const std::size_t open = held.size() > 1 ? held.find(kQuote, 1) : std::string_view::npos;
        const std::size_t close = open == std::string_view::npos ? open : held.find(kQuote, open + 1);
        if (close == std::string_view::npos) return; // the rest comes with the next event
        startupVersion_ = std::string(held.substr(open + 1, std::min(close - open - 1, kStartupVersionMax)));
        Done(LoaderWait::StartupVersion);
        ClearReceive();
        if (OnStartupVersion) OnStartupVersion(startupVersion_);
        return;
    }
    case LoaderWait::Ok:
        if (held.size() == 1 && (held[0] == 'O' || held[0] == 'N')) return; // "OK" or "NG" split
        // "NG" and anything else are dropped: the sender runs into its time-out.
        if (held.size() >= 2 && held[0] == 'O' && held[1] == 'K') Done(LoaderWait::Ok);
        ClearReceive();
        return;
    case LoaderWait::Idle:
        ClearReceive();
        return;
    }
    ClearReceive();
}

} // namespace rk

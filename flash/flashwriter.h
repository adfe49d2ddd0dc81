#pragma once
// The firmware writer without its window: the ROM data file it holds, the
// version check and the write over the loader dialogue, and the message each
// outcome gives. The window shows what the writer reports through FlashView.
//
// A check or a write waits for the loader on the GUI thread, processing
// events. While one runs the writer is busy: another check or write, loading
// a file and choosing a port are refused, and the window refuses to close,
// so the records being sent never change under the loop and a firmware write
// is never cut in half. The port is opened once for the whole operation and
// held exclusively until it ends.
#include "components/rscomm.h"
#include "flash/crc16.h"
#include "flash/loaderdialogue.h"
#include "flash/romdatafile.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rk {

// The operator's messages of the writer.
enum class FlashMessage {
    VersionCheckFailed, // the check's communication error
    NoRomFile,          // a write without a loaded ROM data file
    CheckVersionFirst,  // a write before a successful check
    UpdateStartup,      // the printer's start-up program is too old for the file
    WriteDone,
    WriteFailed,
};

QString FlashMessageText(FlashMessage message);
// The program's title, the caption of its message boxes.
QString FlashTitle();

// The controls the writer sends the operator to.
enum class FlashFocus { FileOpenBtn, GetVerBtn };

// What the writer tells its window; each may be left empty. Texts are CP932.
struct FlashView {
    std::function<void(const std::string& version)> ShowFirmwareVersion;
    // recentEnough false shows the version as too old.
    std::function<void(const std::string& version, bool recentEnough)> ShowStartupVersion;
    std::function<void(const RomData& data)> ShowRomData;
    std::function<void(int value)> SetGauge;
    std::function<void(FlashFocus control)> Focus;
    std::function<void(bool busy)> SetBusy;
};

class FlashWriter {
public:
    FlashWriter();
    FlashWriter(const FlashWriter&) = delete;
    FlashWriter& operator=(const FlashWriter&) = delete;

    FlashView View;

    // "COM1" to "COM4"; refused (false) while busy.
    bool SetPortName(const std::string& name);
    const std::string& PortName() const { return comm_.PortName; }

    // Reads and checks a ROM data file. A bad file shows its file error and
    // leaves the records and versions of an earlier good file. Refused while busy.
    bool LoadRomFile(const std::filesystem::path& path);

    // The version check and the write; true when they succeeded. Each shows
    // its own messages. Refused (false, nothing shown) while busy.
    bool CheckVersions();
    bool Write();

    bool Busy() const { return busy_; }
    bool VersionChecked() const { return versionChecked_; }
    const std::vector<std::string>& HexLines() const { return hexLines_; }
    const std::string& NeededStartupVersion() const { return neededStartupVersion_; }
    char ProgramDigit() const { return programDigit_; }

    TRSComm& Comm() { return comm_; }
    LoaderDialogue& Dialogue() { return dialogue_; }

private:
    class Run;
    bool StartupRecentEnough();

    TRSComm comm_;
    LoaderDialogue dialogue_;
    CrcTable crcTable_;
    std::vector<std::string> hexLines_;
    std::string neededStartupVersion_;
    char programDigit_ = '0';
    bool versionChecked_ = false;
    bool busy_ = false;
};

} // namespace rk

/*
 * Drives the firmware update in three steps. LoadRomFile keeps the records and versions of a
 * checked ROM file. CheckVersions opens the port and asks the loader for its prompt and both
 * versions. Write needs both of these first, compares the start-up versions, then sends CLEAR,
 * every record and PROGRAM. Each check or write runs inside a Run object, and each outcome reaches
 * the operator as a box under FlashTitle.
 */
#include "flash/flashwriter.h"

#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/numbers.h"

namespace rk {

namespace {

// Every writer message is a box with only an OK button.
void Show(FlashMessage message) {
    MessageBox(FlashMessageText(message), FlashTitle(), MB_OK);
}

// A version text that is no number ends the write as the class library's
// conversion error did: an error box under the program's title.
void ShowConversionError(const std::string& text) {
    MessageBox(QStringLiteral("'%1' is not a valid floating point value").arg(FromCp932(text)), FlashTitle(),
               MB_OK | MB_ICONERROR);
}

} // namespace

QString FlashMessageText(FlashMessage message) {
    // Every enumerator has a case; the empty text after the switch is reached only for a value
    // outside the enum.
    switch (message) {
    case FlashMessage::VersionCheckFailed:
        return QStringLiteral("通信エラーの為、現在バージョンを取得できませんでした");
    case FlashMessage::NoRomFile:
        return QStringLiteral("新しく書込むＲＯＭファイルを設定してください");
    case FlashMessage::CheckVersionFirst:
        return QStringLiteral("現在のバージョンをチェックしてください");
    case FlashMessage::UpdateStartup:
        return QStringLiteral("スタートアッププログラムを更新してください");
    case FlashMessage::WriteDone:
        return QStringLiteral("ＲＯＭデータの書込みが終了しました。プリンタの電源を入れなおして下さい。");
    case FlashMessage::WriteFailed:
        return QStringLiteral("通信エラーの為、ＲＯＭデータの書込みに失敗しました");
    }
    return {};
}

QString FlashTitle() {
    return QStringLiteral("ＲＫ－４０Ｗｉｎファーム書き換えソフト");
}

// Marks the writer busy for one check or write, and the port closed after it.
class FlashWriter::Run {
public:
    explicit Run(FlashWriter& writer) : writer_(writer) {
        writer_.busy_ = true;
        if (writer_.View.SetBusy) writer_.View.SetBusy(true);
    }
    // The destructor runs on every way out of the enclosing block, so the port is closed and busy_
    // cleared even when a step fails part way.
    ~Run() {
        writer_.comm_.Close();
        writer_.busy_ = false;
        if (writer_.View.SetBusy) writer_.View.SetBusy(false);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

private:
    FlashWriter& writer_;
};

// comp_ is declared before dialogue_, so the port exists when the dialogue takes its reference to
// it.
FlashWriter::FlashWriter() : dialogue_(comm_), crcTable_(InitCrcTable()) {
    comm_.PortName = "COM1";
    comm_.BaudRate = 19200;
    comm_.SetByteSize(cbs8);
    comm_.Flow = TCommFlow{cfRtsCts};
    comm_.RecvBufSize = 4096;
    comm_.SendBufSize = 4096;
    comm_.SetReceiveNotifySize(3072);
    comm_.SetSendNotifySize(1);
    comm_.SendTimeOut = 1000;
    comm_.RecvTimeOut = 3000;
    // Received bytes go straight to the dialogue's parser. The two callbacks below pass the parsed
    // versions to the view, and the start-up version is shown as recent enough at this point.
    comm_.OnCommReceive = [this](TRSComm* sender, std::uint32_t count) {
        dialogue_.CommReceive(sender, count);
    };
    dialogue_.OnFirmwareVersion = [this](const std::string& version) {
        if (View.ShowFirmwareVersion) View.ShowFirmwareVersion(version);
    };
    dialogue_.OnStartupVersion = [this](const std::string& version) {
        if (View.ShowStartupVersion) View.ShowStartupVersion(version, true);
    };
}

bool FlashWriter::SetPortName(const std::string& name) {
    if (busy_) return false;
    comm_.PortName = name;
    return true;
}

bool FlashWriter::LoadRomFile(const std::filesystem::path& path) {
    if (busy_) return false;
    RomFileResult result = ReadRomDataFile(path, crcTable_);
    if (!result.ok()) {
        ShowRomFileError(result.error);
        return false;
    }
    const RomData& data = *result.data;
    hexLines_ = data.hexLines;
    neededStartupVersion_ = data.startupVersion;
    programDigit_ = data.programNo;
    if (View.ShowRomData) View.ShowRomData(data);
    return true;
}

bool FlashWriter::CheckVersions() {
    if (busy_) return false;
    bool ok = false;
    {
        Run run(*this);
        // A port that cannot be opened is the check's one failure message,
        // shown once.
        ok = comm_.Open() == 0 && dialogue_.SendEcho() == 0 && dialogue_.QueryStartupVersion() == 0 &&
             dialogue_.QueryVersion() == 0;
    }
    // The message comes after Run's destructor, so the box is up with the port already closed and
    // the writer no longer busy.
    if (!ok) {
        Show(FlashMessage::VersionCheckFailed);
        return false;
    }
    // A failed check returns before this line and does not clear the flag, so an earlier success
    // stays in force.
    versionChecked_ = true;
    return true;
}

// Compares the printer's start-up version from the last check with the one the ROM file needs,
// both parsed as numbers. Either text failing to parse stops the write with the conversion box.
// For example, printer "1.2" against file "1.5" marks the version too old and asks for an update.
bool FlashWriter::StartupRecentEnough() {
    const std::string& printer = dialogue_.StartupVersion();
    const auto have = ParseDouble(printer);
    if (!have) {
        ShowConversionError(printer);
        return false;
    }
    const auto need = ParseDouble(neededStartupVersion_);
    if (!need) {
        ShowConversionError(neededStartupVersion_);
        return false;
    }
    if (View.ShowStartupVersion) View.ShowStartupVersion(printer, true);
    if (*have < *need) {
        // The version was just shown as acceptable; it is shown again here, this time as too old.
        if (View.ShowStartupVersion) View.ShowStartupVersion(printer, false);
        Show(FlashMessage::UpdateStartup);
        return false;
    }
    return true;
}

bool FlashWriter::Write() {
    if (busy_) return false;
    // One line or none counts as no file loaded, and the empty list of a fresh writer gives this
    // message too.
    if (hexLines_.size() <= 1) {
        Show(FlashMessage::NoRomFile);
        if (View.Focus) View.Focus(FlashFocus::FileOpenBtn);
        return false;
    }
    if (!versionChecked_) {
        Show(FlashMessage::CheckVersionFirst);
        if (View.Focus) View.Focus(FlashFocus::GetVerBtn);
        return false;
    }
    if (!StartupRecentEnough()) return false;

    bool ok = false;
    {
        Run run(*this);
        if (View.SetGauge) View.SetGauge(0);
        // Each step only after the one before it was taken: the loader must
        // never be told to program an image it did not receive whole.
        ok = comm_.Open() == 0 && dialogue_.SendClear() == 0;
        for (std::size_t i = 0; ok && i < hexLines_.size(); ++i) {
            ok = dialogue_.SendHexLine(hexLines_[i]) == 0;
            // The gauge moves to a record's index only after that record went out, so it ends at
            // the list size minus one.
            if (ok && View.SetGauge) View.SetGauge(int(i));
        }
        // PROGRAM goes out only when every record, the end record included, was sent; its digit
        // comes from the loaded file.
        if (ok) ok = dialogue_.SendProgram(programDigit_) == 0;
    }
    // A failure at any step, from opening the port to PROGRAM, gives this single failure message.
    Show(ok ? FlashMessage::WriteDone : FlashMessage::WriteFailed);
    return ok;
}

} // namespace rk

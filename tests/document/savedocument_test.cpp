// Saving to the caption's path, Save As with its overwrite question, the
// recent-file list and re-reading swap files.
#include "document/recentfiles.h"
#include "document/savedocument.h"
#include "platform/messagebox.h"
#include "rvf_builder.h"
#include "support/fakeprompts.h"
#include "support/fifowatchdog.h"
#include "support/logcapture.h"
#include "support/syncspy.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace rk::test {
namespace {

// Answers every message box with a fixed button and keeps the requests.
class AnsweringBoxes : public FakePrompts {
public:
    // The lambda records each request before it returns the fixed answer, so a test can check both
    // that a question was asked and its exact text, caption and flags. It captures this, so the
    // object must stay alive for as long as boxes can be raised.
    explicit AnsweringBoxes(int answer) {
        message = [this, answer](const MessageBoxRequest& r) {
            requests.push_back(r);
            return answer;
        };
    }
    std::vector<MessageBoxRequest> requests;
};

// Each test gets its own TempDir. Files written in one test never exist in another, and every
// target path below starts out absent.
class SaveTest : public NativeFileTest {
protected:
    // This is a one-pole document whose line tagged '1' holds "A", with Modified set to 1. A test
    // can then see a save clear the flag to 0, and can find the text again by its tag after
    // reading the file back.
    std::unique_ptr<EditDocument> SmallDocument() {
        auto doc = NewDocument();
        doc->WorkWidth = 4;
        doc->WorkPitch = 20;
        doc->AppendLastPole(false)->AddPoleText("A")->LineTag = '1';
        doc->Modified = 1;
        return doc;
    }
    // Captions and recent-file entries are CP932 strings. value() makes a path with no CP932 form
    // stop the test rather than pass an empty caption on.
    static std::string Cp(const std::filesystem::path& p) { return PathToCp932(p).value(); }

    TempDir dir;
};

// The path keeps everything up to the last dot and ends in ".rvf". An existing ".rvf" in any
// letter case stays as written. So "a.b.txt" becomes "a.b.rvf", and a caption with no extension
// gets ".rvf" appended.
TEST_F(SaveTest, SavePathHasTheRvfExtension) {
    const struct {
        const char* caption;
        const char* path;
    } cases[] = {
        {"/d/新規2", "/d/新規2.rvf"}, {"/d/A.40T", "/d/A.rvf"},     {"/d/A.RVF", "/d/A.RVF"},
        {"/d/A.Rvf", "/d/A.Rvf"},     {"/d/a.b.txt", "/d/a.b.rvf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SavePathFor(c.caption), std::filesystem::path(c.path)) << c.caption;
    // A relative caption is resolved against the current directory.
    EXPECT_EQ(SavePathFor("rel"), std::filesystem::current_path() / "rel.rvf");
}

TEST_F(SaveTest, SaveWritesTheCaptionPathAndRemembersIt) {
    // IDOK answers any box. The empty request list below shows that a new name with no file behind
    // it raises no question at all.
    AnsweringBoxes boxes(IDOK);
    auto doc = SmallDocument();
    doc->Caption = Cp(dir / "新規2");
    EXPECT_EQ(SaveDocument(*doc, settings), SaveStatus::Saved);
    const auto path = dir / "新規2.rvf";
    // After the save the caption names the written .rvf path. The next save of this document
    // therefore targets its own file.
    EXPECT_EQ(doc->Caption, Cp(path));
    EXPECT_EQ(doc->Modified, 0);
    // The saved path goes to the front of the recent list, and its folder becomes LastOpenEnv.
    EXPECT_EQ(settings.UsedFiles[0], Cp(path));
    EXPECT_EQ(settings.LastOpenEnv, Cp(dir.path()));
    EXPECT_TRUE(boxes.requests.empty());
    // Reading the bytes back proves that the pole and its tagged text survive the round trip.
    auto back = Read(ReadAll(path));
    EXPECT_EQ(back->PoleCount, 1);
    EXPECT_EQ(back->HeadPole->FindItemByTag('1')->Text, "A");
}

// A save writes its caption's path with ".rvf". When that is not the file
// the document came from (a new data set's name, a printer text file's) and
// a file is there, the operator is asked; No leaves everything as it was.
TEST_F(SaveTest, SaveAsksBeforeReplacingAFileThatIsNotTheDocumentsOwn) {
    const struct {
        const char* what;
        std::filesystem::path caption;
        int answer;
        bool asked;
        SaveStatus status;
    } cases[] = {
        {"a new data set's name, kept", dir / "新規1", IDNO, true, SaveStatus::NotReplaced},
        {"a new data set's name, replaced", dir / "新規1", IDYES, true, SaveStatus::Saved},
        {"a printer text file's name", dir / "新規1.40T", IDNO, true, SaveStatus::NotReplaced},
        {"the document's own file", dir / "新規1.rvf", IDNO, false, SaveStatus::Saved},
    };
    // Every case resolves to this one target. Each pass rewrites "OLD" there, so a refused save
    // can be seen to leave the old bytes untouched.
    const auto target = dir / "新規1.rvf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(target, "OLD");
        AnsweringBoxes boxes(c.answer);
        auto doc = SmallDocument();
        doc->Caption = Cp(c.caption);
        EXPECT_EQ(SaveDocument(*doc, settings), c.status);
        // There is one question when the caption's own path differs from the target. There is none
        // when the caption already is the target, even though the answer would have been No.
        ASSERT_EQ(boxes.requests.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(boxes.requests[0].text,
                      QStringLiteral("ファイルは既に存在します．上書きしてもよろしいですか？"));
            EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("ソルヴァ"));
            EXPECT_EQ(boxes.requests[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
        }
        // NotReplaced changes nothing at all: the old bytes, the old caption and the Modified flag
        // all stay as they were.
        if (c.status == SaveStatus::NotReplaced) {
            EXPECT_EQ(ReadAll(target), "OLD");
            EXPECT_EQ(doc->Caption, Cp(c.caption));
            EXPECT_EQ(doc->Modified, 1);
        } else {
            // On Saved, the file holds exactly the bytes NativeFileBytes gives for the document.
            EXPECT_EQ(ReadAll(target), NativeFileBytes(*doc));
            EXPECT_EQ(doc->Caption, Cp(target));
            EXPECT_EQ(doc->Modified, 0);
        }
    }
    // No file there: nothing to ask.
    std::filesystem::remove(target);
    // IDNO would refuse if asked, so Saved shows that no question came.
    AnsweringBoxes boxes(IDNO);
    auto doc = SmallDocument();
    doc->Caption = Cp(dir / "新規1");
    EXPECT_EQ(SaveDocument(*doc, settings), SaveStatus::Saved);
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(SaveTest, FailedSaveSaysSoAndKeepsTheDocumentModified) {
    AnsweringBoxes boxes(IDOK);
    auto doc = SmallDocument();
    // The folder "none" does not exist, so the file cannot be created. The status is CannotCreate,
    // and the first recent entry stays empty.
    doc->Caption = Cp(dir / "none" / "x");
    EXPECT_EQ(SaveDocument(*doc, settings), SaveStatus::CannotCreate);
    EXPECT_EQ(doc->Modified, 1);
    EXPECT_EQ(settings.UsedFiles[0], "");
    ASSERT_EQ(boxes.requests.size(), 1u);
    // The file and why beneath, as for every failed write.
    EXPECT_EQ(boxes.requests[0].text,
              QStringLiteral("ファイルがオープンできません\nファイル \"%1\" に書き込めませんでした。\n"
                             "理由：ファイルまたはフォルダが見つかりません")
                  .arg(QString::fromStdString((dir / "none" / "x.rvf").string())));
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("ソルヴァ"));

    // A disk that fills up while writing.
    const auto target = dir / "x.rvf";
    // Thirty more poles push the file past the 300-byte limit set below. The write then fails
    // after the file has been opened, not at creation.
    WriteAll(target, "OLD");
    for (int i = 0; i < 30; ++i)
        doc->AppendLastPole(false)->AddPoleText("MORE TEXT")->LineTag = '1';
    doc->Caption = Cp(target);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored so that writing past RLIMIT_FSIZE fails the write instead of killing the
    // test process. Only the soft limit is lowered. Both the limit and the handler are restored
    // straight after the save, before any expectation runs.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 300;
    setrlimit(RLIMIT_FSIZE, &small);
    const SaveStatus status = SaveDocument(*doc, settings);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(status, SaveStatus::WriteFailed);
    EXPECT_EQ(doc->Modified, 1);
    // A write that fails partway still leaves the target reading "OLD".
    EXPECT_EQ(ReadAll(target), "OLD");
    // The first request comes from the cannot-create save above. The second request belongs to
    // this write.
    ASSERT_EQ(boxes.requests.size(), 2u);
    // The file was made, so it is not "cannot open": which file, and why.
    EXPECT_EQ(boxes.requests[1].text,
              QStringLiteral("ファイル \"%1\" に書き込めませんでした。\n理由：ファイルが大きすぎます")
                  .arg(QString::fromStdString(target.string())));
    EXPECT_EQ(boxes.requests[1].caption, QStringLiteral("ソルヴァ"));
}

TEST_F(SaveTest, ASaveOntoAFullDiskSaysSoAndKeepsTheOldFile) {
    AnsweringBoxes boxes(IDOK);
    auto doc = SmallDocument();
    const auto target = dir / "full.rvf";
    WriteAll(target, "OLD");
    doc->Caption = Cp(target);
    SaveStatus status;
    {
        // The spy lives only inside this block, so its injected ENOSPC failure ends before the
        // checks run.
        SyncSpy spy;
        spy.FailFiles(ENOSPC);
        status = SaveDocument(*doc, settings);
    }
    EXPECT_EQ(status, SaveStatus::WriteFailed);
    EXPECT_EQ(doc->Modified, 1);
    EXPECT_EQ(settings.UsedFiles[0], "");
    EXPECT_EQ(ReadAll(target), "OLD");
    // The folder holds exactly one entry after the failed save, so nothing partial is left beside
    // the old file.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text,
              QStringLiteral("ファイル \"%1\" に書き込めませんでした。\n理由：ディスクの空き容量が足りません")
                  .arg(QString::fromStdString(target.string())));
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("ソルヴァ"));
    // Only the error-icon bit of the flags is checked here.
    EXPECT_NE(boxes.requests[0].flags & MB_ICONERROR, 0u);
}

TEST_F(SaveTest, SaveAsCancelledWritesNothing) {
    AnsweringBoxes boxes(IDYES);
    auto doc = SmallDocument();
    doc->Caption = "old";
    // A dialog that returns nullopt is a cancel. The result then has no path, and the caption and
    // Modified stay unchanged.
    const SaveAsResult r = FileSaveAs(*doc, settings, [](const SaveDialogRequest&) { return std::nullopt; });
    EXPECT_FALSE(r.path);
    EXPECT_EQ(doc->Caption, "old");
    EXPECT_EQ(doc->Modified, 1);
}

TEST_F(SaveTest, SaveAsStartsInTheLastFolderWithTheFilter) {
    AnsweringBoxes boxes(IDYES);
    auto doc = SmallDocument();
    std::vector<SaveDialogRequest> asked;
    const auto ask = [&](const SaveDialogRequest& r) -> std::optional<std::filesystem::path> {
        asked.push_back(r);
        return std::nullopt;
    };
    settings.LastOpenDir = Cp(dir.path());
    FileSaveAs(*doc, settings, ask);
    // A LastOpenDir that no longer exists gives an empty start folder rather than a missing path.
    settings.LastOpenDir = Cp(dir / "gone");
    FileSaveAs(*doc, settings, ask);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].startFolder, dir.path());
    EXPECT_EQ(asked[0].filter, QStringLiteral("RK Win版データ(*.rvf)"));
    EXPECT_TRUE(asked[1].startFolder.empty());
}

TEST_F(SaveTest, SaveAsAsksOnceBeforeOverwritingTheFileItWillWrite) {
    const auto existing = dir / "data.rvf";
    // The operator types the name without its extension, or picks the file.
    for (const char* typed : {"data", "data.rvf"}) {
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(std::string(typed) + (answer == IDYES ? " yes" : " no"));
            WriteAll(existing, "OLD");
            AnsweringBoxes boxes(answer);
            auto doc = SmallDocument();
            doc->Caption = "before";
            // A file dialog asks on its own about a file that is there, unless told not to.
            int dialogQuestions = 0;
            const SaveAsResult r = FileSaveAs(*doc, settings, [&](const SaveDialogRequest& request) {
                const auto chosen = dir / typed;
                // This counts only what a dialog would ask on its own, which needs
                // confirmOverwrite and an existing file. Zero here shows that FileSaveAs turns
                // that question off and asks once itself.
                if (request.confirmOverwrite && std::filesystem::exists(chosen)) ++dialogQuestions;
                return std::optional<std::filesystem::path>(chosen);
            });
            EXPECT_EQ(dialogQuestions, 0);
            // "data" and "data.rvf" both raise exactly one question. So ".rvf" is added before the
            // existence check, not after it.
            ASSERT_EQ(boxes.requests.size(), 1u);
            const MessageBoxRequest& q = boxes.requests[0];
            EXPECT_EQ(q.text, QStringLiteral("ファイルは既に存在します．上書きしてもよろしいですか？"));
            EXPECT_EQ(q.caption, QStringLiteral("ソルヴァ"));
            EXPECT_EQ(q.flags, unsigned(MB_YESNO | MB_ICONQUESTION));
            if (answer == IDNO) {
                EXPECT_FALSE(r.path);
                EXPECT_EQ(doc->Caption, "before");
                EXPECT_EQ(ReadAll(existing), "OLD");
            } else {
                ASSERT_TRUE(r.path);
                // r.path holds the name as the dialog returned it, while the caption gets the
                // resolved .rvf path.
                EXPECT_EQ(*r.path, dir / typed);
                EXPECT_EQ(r.status, SaveStatus::Saved);
                EXPECT_EQ(doc->Caption, Cp(existing));
                EXPECT_EQ(ReadAll(existing), NativeFileBytes(*doc));
            }
        }
    }
}

TEST_F(SaveTest, SaveAsToANewFileAsksNothing) {
    // IDNO would refuse any question. The Saved status and the file on disk show that none was
    // asked.
    AnsweringBoxes boxes(IDNO);
    auto doc = SmallDocument();
    const SaveAsResult r = FileSaveAs(*doc, settings, [&](const SaveDialogRequest&) {
        return std::optional<std::filesystem::path>(dir / "new.rvf");
    });
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_EQ(r.status, SaveStatus::Saved);
    EXPECT_TRUE(std::filesystem::exists(dir / "new.rvf"));
    EXPECT_EQ(doc->Modified, 0);
}

// A name the caption cannot hold (CP932 has no form for it) is refused
// before anything is written, and the operator learns why.
TEST_F(SaveTest, SaveAsToANameTheCaptionCannotHoldSaysWhy) {
    AnsweringBoxes boxes(IDOK);
    auto doc = SmallDocument();
    const auto chosen = dir / "\xF0\x9F\x98\x80.rvf";
    const SaveAsResult r =
        FileSaveAs(*doc, settings, [&](const SaveDialogRequest&) { return std::optional(chosen); });
    EXPECT_EQ(r.status, SaveStatus::CannotCreate);
    // The status is CannotCreate and no file appears, so the name is refused before anything is
    // opened.
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(doc->Modified, 1);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text.toStdString(),
              "ファイルがオープンできません\nファイル \"" + chosen.string() +
                  "\" に書き込めませんでした。\n理由：ファイル名に使えない文字があります");
}

TEST(RecentFiles, MostRecentFirstComparedExactly) {
    // The helper fills a five-slot array from the front and leaves the remaining slots empty,
    // matching UsedFiles' fixed size.
    const auto list = [](std::initializer_list<const char*> names) {
        std::array<std::string, 5> a;
        std::size_t i = 0;
        for (const char* n : names)
            a[i++] = n;
        return a;
    };
    const struct {
        const char* add;
        std::array<std::string, 5> after;
    } cases[] = {
        {"/c", list({"/c", "/a", "/b", "/d", "/e"})}, // moves up from its place
        {"/a", list({"/a", "/b", "/c", "/d", "/e"})}, // already first
        {"/e", list({"/e", "/a", "/b", "/c", "/d"})}, // the last one
        {"/f", list({"/f", "/a", "/b", "/c", "/d"})}, // new: the oldest drops
        {"/A", list({"/A", "/a", "/b", "/c", "/d"})}, // another file on Linux
    };
    for (const auto& c : cases) {
        Settings s;
        s.UsedFiles = list({"/a", "/b", "/c", "/d", "/e"});
        // A name already in the list moves to the front. A new name is inserted at the front and
        // the fifth entry drops. Names compare exactly, so "/A" does not match "/a".
        EXPECT_TRUE(AddRecentFile(s, c.add));
        EXPECT_EQ(s.UsedFiles, c.after) << c.add;
    }
    Settings empty;
    // On an empty list each new name goes to the front, and the unused slots stay empty behind it.
    AddRecentFile(empty, "/x");
    AddRecentFile(empty, "/y");
    EXPECT_EQ(empty.UsedFiles, list({"/y", "/x"}));
    EXPECT_TRUE(AddRecentFile(empty, "/データ/z.rvf"));
    // Entries are stored in CP932, not in the path's native form.
    EXPECT_EQ(empty.UsedFiles[0], Cp932("/データ/z.rvf"));
    // A name that CP932 cannot hold stays out of the list.
    EXPECT_FALSE(AddRecentFile(empty, "/\xF0\x9F\x98\x80.rvf"));
    // The refused name leaves the previous front entry in place.
    EXPECT_EQ(empty.UsedFiles[0], Cp932("/データ/z.rvf"));
}

TEST_F(SaveTest, SwapFileIsReadBackOrGivesNothing) {
    auto doc = SmallDocument();
    const auto swap = dir / "RVT1A2B.tmp";
    // WriteDataFile returns 0 on success.
    ASSERT_EQ(WriteDataFile(swap, *doc), 0);
    auto back = ReadTempDataSet(swap, settings, glyphs.Head());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PoleCount, 1);
    EXPECT_EQ(back->HeadPole->FindItemByTag('1')->Text, "A");

    // A missing file gives nullptr rather than an empty document.
    EXPECT_EQ(ReadTempDataSet(dir / "gone.tmp", settings, glyphs.Head()), nullptr);
    const std::string bytes = ReadAll(swap);
    WriteAll(swap, bytes.substr(0, 40));
    EXPECT_EQ(ReadTempDataSet(swap, settings, glyphs.Head()), nullptr);
    std::string foreign = bytes;
    // Changing byte 16 is enough to fail the version check; no other byte needs to change.
    foreign[16] = 'X'; // the version text no longer names the program
    WriteAll(swap, foreign);
    EXPECT_EQ(ReadTempDataSet(swap, settings, glyphs.Head()), nullptr);

    // A FIFO in a swap file's place gives nothing, at once.
    const auto fifo = dir / "RVT0000.tmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The watchdog is armed before the read and disarmed by Done after it. Fired() reports whether
    // it had to act, which would mean the open waited for a writer.
    FifoWatchdog watchdog(fifo, 5);
    EXPECT_EQ(ReadTempDataSet(fifo, settings, glyphs.Head()), nullptr);
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the read waited for a writer";
}

// The swap-in tells the operator nothing, but each failure leaves its reason
// in the log.
TEST_F(SaveTest, AFailedSwapInSaysWhyInTheLog) {
    const auto swap = dir / "RVT2B3C.tmp";
    ASSERT_EQ(WriteDataFile(swap, *SmallDocument()), 0);
    const std::string bytes = ReadAll(swap);
    std::string foreign = bytes;
    foreign[16] = 'X';
    std::string damaged = bytes;
    // Byte 32 is changed to a value no file holds, so the header passes the version check but the
    // document is refused later.
    damaged[32] = 9; // no such work type
    const auto fifo = dir / "RVT0001.tmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const struct {
        const char* name;
        std::string bytes; // written to the swap file when not empty
        std::filesystem::path path;
        std::string reason;
    } cases[] = {
        {"missing", {}, dir / "gone.tmp", std::strerror(ENOENT)},
        {"fifo", {}, fifo, "not a regular file"},
        {"short", bytes.substr(0, 40), swap, "shorter than its header"},
        {"foreign", foreign, swap, FromCp932(VersionErrorText()).toStdString()},
        {"damaged", damaged, swap, "holds a value no file can hold"},
    };
    // Each case gets its own LogCapture with the rk.document category enabled. Exactly one line is
    // expected, and it must name the path and carry that case's reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) WriteAll(swap, c.bytes);
        const LogCapture log(QStringLiteral("rk.document=true"));
        // The watchdog matters only for the fifo case. For the others it is armed and released
        // without the fifo ever being opened.
        FifoWatchdog watchdog(fifo, 5);
        EXPECT_EQ(ReadTempDataSet(c.path, settings, glyphs.Head()), nullptr);
        watchdog.Done();
        const std::vector<std::string> lines = log.Taken();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("rk.document: ")) << lines[0];
        EXPECT_NE(lines[0].find(c.path.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
    // A swap file that comes back leaves nothing in the log.
    WriteAll(swap, bytes);
    const LogCapture log(QStringLiteral("rk.document=true"));
    EXPECT_NE(ReadTempDataSet(swap, settings, glyphs.Head()), nullptr);
    EXPECT_TRUE(log.Taken().empty());
}

} // namespace
} // namespace rk::test

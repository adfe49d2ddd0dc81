// Every file the suite writes, through each of its writers: a file the
// operator made read-only is refused with the writer's own message and left
// as it was; a link is followed and stays a link; a replaced file keeps its
// permission bits and, where the process may keep it, its owner.
#include "app/newdata/logic/worklist.h"
#include "cutter/cutcounter.h"
#include "document/customfile.h"
#include "document/savedocument.h"
#include "document/settings.h"
#include "platform/cp932.h"
#include "platform/failuretext.h"
#include "platform/programdir.h"
#include "plugins/tabread/csvoptions.h"
#include "support/fakeprompts.h"
#include "support/glyphfixture.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace rk::test {
namespace {

namespace fs = std::filesystem;

// Writes the file of its name in the folder given and gives what the
// operator is told: empty when it was written.
struct Writer {
    const char* name;
    std::function<QString(const fs::path& file)> write;
};

QString SaveNativeFile(const fs::path& file) {
    Settings settings;
    GlyphList glyphs;
    EditDocument doc(settings, glyphs.Head());
    doc.AppendLastPole(false)->AddPoleText("A")->LineTag = '1';
    doc.Modified = 1;
    doc.Caption = PathToCp932(file).value();
    FakePrompts prompts;
    if (SaveDocument(doc, settings) == SaveStatus::Saved) return {};
    return prompts.messages.empty() ? QStringLiteral("(no message)") : prompts.messages.back().text;
}

QString SaveLayoutFile(const fs::path& file) {
    KDat layout;
    int error = 0;
    return WriteCustomFile(file, {}, layout, &error) == 0 ? QString() : FileWriteFailureText(file, error);
}

// As the main window stores them when it closes.
QString SaveSettingsFile(const fs::path& file) {
    try {
        SaveSettings(file, Settings{});
        return {};
    } catch (const std::exception& e) {
        return ExceptionText(e);
    }
}

QString SaveWorkListFile(const fs::path& file) {
    SetProgramDirForTesting(file.parent_path());
    WorkListWriteFailure failure;
    const ReplaceResult result = SaveWorkList(BuiltInWorkList(), nullptr, &failure);
    SetProgramDirForTesting({});
    return result == ReplaceResult::Ok ? QString() : FileWriteFailureText(failure.File, failure.Error);
}

QString SaveCsvOptions(const fs::path& file) {
    int error = 0;
    return WriteCsvOptions(file, {1, 2, true}, &error) == ReplaceResult::Ok
               ? QString()
               : FileWriteFailureText(file, error);
}

QString SaveCutCounter(const fs::path& file) {
    std::ostringstream log;
    int error = 0;
    return cutter::WriteCutCounter(file, 7, log, &error) ? QString() : FileWriteFailureText(file, error);
}

const Writer kWriters[] = {
    {"data.rvf", SaveNativeFile},       {"layout.RCX", SaveLayoutFile},  {"RK40Win.INI", SaveSettingsFile},
    {"worklist.txt", SaveWorkListFile}, {"tabread.ini", SaveCsvOptions}, {"cutter.txt", SaveCutCounter},
};

// Another user's ids, for root to give a file to.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

struct FileState {
    std::string bytes;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

FileState StateOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return {ReadAll(file), mode_t(st.st_mode & 07777), st.st_uid, st.st_gid};
}

std::size_t Entries(const fs::path& folder) {
    return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(FileWritersTest, ReadOnlyFilesAreRefusedLinksFollowedModesAndOwnersKept) {
    const bool root = ::geteuid() == 0;
    enum class Kind { ReadOnly, Link, Kept };
    const struct {
        const char* what;
        Kind kind;
        mode_t mode;
    } cases[] = {
        {"no write bit (read-only)", Kind::ReadOnly, 0444},
        {"through a link into another folder", Kind::Link, 0640},
        // Root gives the file to another user first: it must go back to them.
        {"odd bits, another user's where possible", Kind::Kept, 0606},
    };
    for (const Writer& w : kWriters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.what);
            TempDir dir;
            const fs::path named = dir / w.name;
            fs::path real = named;
            if (c.kind == Kind::Link) {
                fs::create_directory(dir / "elsewhere");
                real = dir / "elsewhere" / w.name;
                fs::create_symlink(fs::path("elsewhere") / w.name, named);
            }
            WriteAll(real, "OLD");
            if (c.kind == Kind::Kept && root) ASSERT_EQ(::chown(real.c_str(), kOtherUser, kOtherGroup), 0);
            ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
            const FileState before = StateOf(real);

            const QString told = w.write(named);

            const FileState after = StateOf(real);
            EXPECT_EQ(after.mode, before.mode);
            EXPECT_EQ(after.owner, before.owner);
            EXPECT_EQ(after.group, before.group);
            EXPECT_EQ(Entries(real.parent_path()), 1u) << "a temporary file was left";
            if (c.kind == Kind::ReadOnly) {
                EXPECT_EQ(after.bytes, "OLD");
                EXPECT_TRUE(
                    told.contains(QStringLiteral("\"%1\"").arg(QString::fromStdString(named.string()))))
                    << told.toStdString();
                EXPECT_TRUE(told.endsWith(QStringLiteral("理由：アクセスが許可されていません")))
                    << told.toStdString();
            } else {
                EXPECT_EQ(told, QString()) << told.toStdString();
                EXPECT_NE(after.bytes, "OLD");
            }
            if (c.kind == Kind::Link) {
                EXPECT_TRUE(fs::is_symlink(named));
                EXPECT_EQ(Entries(dir.path()), 2u);
            }
        }
    }
}

} // namespace
} // namespace rk::test

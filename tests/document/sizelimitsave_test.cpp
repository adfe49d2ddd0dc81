// A save that reaches the process's file-size limit: the program started as
// the suite's programs start goes on, shows the save error, leaves no
// temporary file and the old file as it was.
#include "support/tempdir.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace rk::test {
namespace {

namespace fs = std::filesystem;

struct SaveRun {
    bool finished = false;
    bool crashed = false;
    QString output;
};

SaveRun SaveUnderLimit(const fs::path& target, const char* limit) {
    QProcess process;
    process.start(QStringLiteral(RK_SIZELIMITSAVE), {QString::fromStdString(target.string()), limit});
    SaveRun run;
    // Watchdog: a save that hangs fails here instead of holding the suite.
    run.finished = process.waitForFinished(30000);
    if (!run.finished) process.kill();
    run.crashed = process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

TEST(SizeLimitSaveTest, ASaveBeyondTheLimitFailsWithItsMessageAndTheProgramGoesOn) {
    TempDir dir;
    const auto target = dir / "data.rvf";
    WriteAll(target, "OLD DATA");

    const SaveRun run = SaveUnderLimit(target, "1024");
    ASSERT_TRUE(run.finished);
    EXPECT_FALSE(run.crashed) << "the program was ended by the limit";
    // The file was made and could not be filled: which file, and why.
    const QString written =
        QStringLiteral("message: ファイル \"%1\" に書き込めませんでした。\n理由：ファイルが大きすぎます\n")
            .arg(QString::fromStdString(target.string()));
    EXPECT_TRUE(run.output.contains(written)) << run.output.toStdString();
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("status: 2\n"))) << run.output.toStdString();
    EXPECT_EQ(ReadAll(target), "OLD DATA");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "a temporary file was left";

    // The same save without the small limit writes more than the limit
    // allowed, so it was the limit that stopped the one above.
    const SaveRun free = SaveUnderLimit(target, "10000000");
    ASSERT_TRUE(free.finished);
    EXPECT_TRUE(free.output.endsWith(QStringLiteral("status: 0\n"))) << free.output.toStdString();
    EXPECT_GT(fs::file_size(target), 1024u);
}

} // namespace
} // namespace rk::test

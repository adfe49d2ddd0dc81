// Every file the suite reads is opened through the regular-file opener: a
// FIFO, a device or a folder in a file's place fails at once, the way a
// missing file does, instead of holding the program.
#include "platform/picturefile.h"
#include "platform/regularfile.h"

#include "support/fifowatchdog.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace rk {
namespace {

namespace fs = std::filesystem;
using test::FifoWatchdog;

// Fixture for each test: a fresh temporary folder holding a FIFO, an empty subfolder and a path
// that is never created, so every case starts from the same set of non-regular entries.
class RegularFileTest : public ::testing::Test {
protected:
    test::TempDir tmp;
    const fs::path fifo = tmp / "fifo";
    const fs::path folder = tmp / "folder";
    const fs::path missing = tmp / "missing";

    void SetUp() override {
        // ASSERT stops the test when the FIFO cannot be made, since the later cases are only
        // meaningful if it exists; opening a FIFO for reading without O_NONBLOCK waits for a
        // writer.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        fs::create_directory(folder);
    }
};

TEST_F(RegularFileTest, AFileReadsWholeAndBlocksAsUsual) {
    // The trailing "end" after 100000 filler bytes shows that the tail past the bulk is returned
    // too, not just a first chunk.
    const std::string bytes = std::string(100000, 'x') + "end";
    test::WriteAll(tmp / "data", bytes);
    EXPECT_EQ(ReadRegularFile(tmp / "data"), bytes);
    std::uint64_t size = 0;
    const UniqueFd fd = OpenRegularFile(tmp / "data", &size);
    ASSERT_TRUE(fd);
    EXPECT_EQ(size, bytes.size());
    // The descriptor handed back must be back in blocking mode, so callers reading it see ordinary
    // blocking reads.
    EXPECT_EQ(::fcntl(fd.Get(), F_GETFL) & O_NONBLOCK, 0) << "the descriptor was left non-blocking";
    const FilePtr stream = OpenRegularFileStream(tmp / "data");
    ASSERT_TRUE(stream);
    EXPECT_EQ(std::fgetc(stream.get()), 'x');
    test::WriteAll(tmp / "empty", "");
    // An empty file is a success that yields an empty string, not a failure.
    EXPECT_EQ(ReadRegularFile(tmp / "empty"), "");
}

TEST_F(RegularFileTest, AnythingButARegularFileFailsAtOnceAndSaysWhy) {
    // The link points at the FIFO; the case table expects the same EINVAL for the link as for the
    // FIFO, so the target's type decides the result.
    fs::create_symlink(fifo, tmp / "link");
    const struct {
        fs::path path;
        int error;
    } cases[] = {
        {missing, ENOENT}, {fifo, EINVAL}, {tmp / "link", EINVAL}, {folder, EISDIR}, {"/dev/null", EINVAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        FifoWatchdog watchdog(fifo, 5);
        int error = 0;
        EXPECT_FALSE(ReadRegularFile(c.path, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(OpenRegularFileStream(c.path));
        QString why;
        // With no format given, a failure must come back as a null image with a non-empty reason.
        EXPECT_TRUE(ReadPictureFile(c.path, nullptr, &why).isNull());
        EXPECT_FALSE(why.isEmpty());
        watchdog.Done();
        // Fired() reports whether any of the calls above stalled waiting for a writer on the FIFO.
        EXPECT_FALSE(watchdog.Fired()) << "the read waited for a writer";
    }
}

TEST_F(RegularFileTest, APictureIsReadFromItsFile) {
    QImage picture(7, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((tmp / "p.bmp").string()), "BMP"));
    // Reads with the format named explicitly; the pixel check at (3, 1) confirms the contents, not
    // just the size.
    const QImage back = ReadPictureFile(tmp / "p.bmp", "bmp");
    EXPECT_EQ(back.size(), QSize(7, 3));
    EXPECT_EQ(back.pixel(3, 1), QColor(Qt::red).rgb());
    // The format told from the bytes.
    EXPECT_EQ(ReadPictureFile(tmp / "p.bmp").size(), QSize(7, 3));
    test::WriteAll(tmp / "bad.bmp", "not a picture");
    QString why;
    // Bytes that do not parse as the named format give a null image and a reason, the same shape
    // of failure as a bad path.
    EXPECT_TRUE(ReadPictureFile(tmp / "bad.bmp", "bmp", &why).isNull());
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
} // namespace rk

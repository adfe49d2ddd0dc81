// JPEG pictures decoded by the system's JPEG library, which is loaded only
// for the decode: the program's own pictures come out as Qt's reader gives
// them, damaged bytes fail with a reason, and nothing of either reader stays
// in the process afterwards. Each test runs in a process of its own, so the
// first one sees a process in which nothing has read a JPEG yet.
#include "platform/jpegdecoder.h"
#include "platform/picturefile.h"
#include "support/tempdir.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace rk::test {
namespace {

namespace fs = std::filesystem;

const fs::path kPictures = fs::path(RK_SOURCE_DIR) / "resources" / "pictures";

bool JpegLibraryLoaded() {
    void* handle = dlopen("libjpeg.so.62", RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

bool QtImagePluginLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/imageformats/") != std::string::npos) return true;
    return false;
}

QImage QtDecoded(const std::string& bytes) {
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpg").read().convertToFormat(QImage::Format_RGB32);
}

// The largest difference of one colour channel between two pictures of the
// same size (the two readers may round the colour conversion apart).
int LargestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

TEST(JpegDecoderTest, ThePicturesComeOutAsQtReadsThemAndNoReaderStays) {
    ASSERT_FALSE(JpegLibraryLoaded()) << "something read a JPEG before the test";
    const char* names[] = {"ABOUT.JPG", "MACHINE.JPG", "START.JPG"};
    std::vector<QImage> ours;
    for (const char* name : names) {
        QString why;
        ours.push_back(ReadPictureFile(kPictures / name, nullptr, &why));
        EXPECT_FALSE(ours.back().isNull()) << name << ": " << why.toStdString();
    }
    // The other formats the program reads itself, told or found.
    EXPECT_FALSE(ReadPictureFile(kPictures / "SENSOR.BMP").isNull());
    const QString icon =
        QString::fromStdString((fs::path(RK_SOURCE_DIR) / "resources/icons/RK40Win-16.png").string());
    EXPECT_EQ(ReadPicture(icon, "png").size(), QSize(16, 16));
    EXPECT_FALSE(JpegLibraryLoaded()) << "the JPEG library stayed loaded";
    EXPECT_FALSE(QtImagePluginLoaded()) << "a Qt image plug-in was loaded";

    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        const QImage qt = QtDecoded(ReadAll(kPictures / names[i]));
        ASSERT_FALSE(qt.isNull());
        ASSERT_EQ(ours[i].size(), qt.size());
        EXPECT_LE(LargestDifference(ours[i], qt), 2);
    }
}

// A grey picture comes out grey, and a picture of one colour keeps it.
TEST(JpegDecoderTest, GreyAndColourPicturesKeepTheirTones) {
    QImage grey(40, 24, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = uchar(x * 6);
    QImage red(17, 9, QImage::Format_RGB32);
    red.fill(QColor(200, 30, 40));
    for (const QImage& source : {grey, red}) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.save(&buffer, "JPG", 100));
        const std::string bytes(data.constData(), std::size_t(data.size()));
        const QImage decoded = DecodeJpeg(bytes);
        ASSERT_EQ(decoded.size(), source.size());
        EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
        EXPECT_LE(LargestDifference(decoded, source.convertToFormat(QImage::Format_RGB32)), 4);
        if (source.format() == QImage::Format_Grayscale8) {
            for (int x = 0; x < decoded.width(); ++x)
                EXPECT_TRUE(qIsGray(decoded.pixel(x, 5))) << x;
        }
    }
}

// Damaged bytes never crash: they fail with the library's reason, or a cut
// file comes out as far as it goes.
TEST(JpegDecoderTest, DamagedBytesFailWithAReason) {
    const std::string good = ReadAll(kPictures / "MACHINE.JPG");
    ASSERT_GT(good.size(), 1000u);
    std::string noise = good.substr(0, 2);
    for (int i = 0; i < 4000; ++i)
        noise += char((i * 131 + 7) % 256);
    const struct {
        const char* name;
        std::string bytes;
    } failing[] = {
        {"empty", ""},
        {"no start marker", good.substr(2)},
        {"header cut", good.substr(0, 20)},
        {"noise after the start marker", noise},
        {"a picture of another kind", "BM" + std::string(60, '\0')},
    };
    for (const auto& c : failing) {
        QString why;
        EXPECT_TRUE(DecodeJpeg(c.bytes, &why).isNull()) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }
    // Cut in its middle: the picture is there, the rest filled in.
    const QImage cut = DecodeJpeg(good.substr(0, good.size() / 2));
    EXPECT_EQ(cut.size(), DecodeJpeg(good).size());

    // Through the picture reader a damaged file gives a null picture and a reason.
    TempDir dir;
    std::ofstream(dir.path() / "bad.jpg", std::ios::binary) << good.substr(0, 20);
    QString why;
    EXPECT_TRUE(ReadPictureFile(dir.path() / "bad.jpg", nullptr, &why).isNull());
    EXPECT_FALSE(why.isEmpty());
}

// A header that claims more than Qt's allocation limit is refused on the
// header alone, baseline and progressive alike, with a reason.
TEST(JpegDecoderTest, APictureLargerThanTheAllocationLimitIsRefused) {
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpg");
        writer.setProgressiveScanWrite(progressive);
        ASSERT_TRUE(writer.write(small));
        std::string bytes(data.constData(), std::size_t(data.size()));
        ASSERT_FALSE(DecodeJpeg(bytes).isNull());
        // The frame header: FF C0 (baseline) or FF C2 (progressive), length,
        // precision, then height and width.
        const auto frame = bytes.find(progressive ? "\xFF\xC2" : "\xFF\xC0");
        ASSERT_NE(frame, std::string::npos);
        for (const std::size_t at : {frame + 5, frame + 7}) {
            bytes[at] = char(0x75);
            bytes[at + 1] = char(0x30); // 30000 pixels: 3.6 GB as RGB32
        }
        QString why;
        EXPECT_TRUE(DecodeJpeg(bytes, &why).isNull());
        EXPECT_TRUE(why.contains(QStringLiteral("too large"))) << why.toStdString();
    }
}

} // namespace
} // namespace rk::test

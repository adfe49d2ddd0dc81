#include "jpegdecoder.h"

#include "library.h"

#include <QImageReader>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE
#include <memory>

#include <jpeglib.h>

namespace rk {

namespace {

// The library the headers describe; its structures' sizes are checked by
// jpeg_CreateDecompress.
constexpr const char* kJpegLibrary = "libjpeg.so.62";
static_assert(JPEG_LIB_VERSION == 62, "the headers describe another libjpeg than the one opened");

struct JpegApi {
    decltype(&jpeg_std_error) StdError = nullptr;
    decltype(&jpeg_CreateDecompress) Create = nullptr;
    decltype(&jpeg_mem_src) MemorySource = nullptr;
    decltype(&jpeg_read_header) ReadHeader = nullptr;
    decltype(&jpeg_start_decompress) Start = nullptr;
    decltype(&jpeg_read_scanlines) ReadScanlines = nullptr;
    decltype(&jpeg_finish_decompress) Finish = nullptr;
    decltype(&jpeg_destroy_decompress) Destroy = nullptr;

    bool Bind(SharedLibrary& library) {
        StdError = library.Export<decltype(StdError)>("jpeg_std_error");
        Create = library.Export<decltype(Create)>("jpeg_CreateDecompress");
        MemorySource = library.Export<decltype(MemorySource)>("jpeg_mem_src");
        ReadHeader = library.Export<decltype(ReadHeader)>("jpeg_read_header");
        Start = library.Export<decltype(Start)>("jpeg_start_decompress");
        ReadScanlines = library.Export<decltype(ReadScanlines)>("jpeg_read_scanlines");
        Finish = library.Export<decltype(Finish)>("jpeg_finish_decompress");
        Destroy = library.Export<decltype(Destroy)>("jpeg_destroy_decompress");
        return StdError && Create && MemorySource && ReadHeader && Start && ReadScanlines && Finish &&
               Destroy;
    }
};

// The library ends a failed call through error_exit, which must not return:
// it jumps back to the decode with the library's message.
struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a truncated file is one: the rest comes out grey) are not
// printed on the terminal.
void Quiet(j_common_ptr) {}

// Only C objects live in this frame, so that the jump back skips no
// destructor; the picture belongs to the caller.
bool Decode(const JpegApi& api, std::string_view bytes, QImage& picture, ErrorManager& errors,
            const char*& failure) {
    jpeg_decompress_struct info{};
    info.err = api.StdError(&errors.manager);
    errors.manager.error_exit = JumpBack;
    errors.manager.output_message = Quiet;
    if (setjmp(errors.jump)) {
        api.Destroy(&info);
        failure = errors.message;
        return false;
    }
    api.Create(&info, JPEG_LIB_VERSION, sizeof info);
    api.MemorySource(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    api.ReadHeader(&info, TRUE);
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB:
    case JCS_YCbCr:
        break;
    default:
        api.Destroy(&info);
        failure = "colour space not supported";
        return false;
    }
    // Refused on the header's size, before the decode starts: a progressive
    // picture's start already buffers the whole image.
    const std::uint64_t bytesNeeded = std::uint64_t(info.image_width) * info.image_height * 4;
    const std::uint64_t limit = std::uint64_t(std::max(QImageReader::allocationLimit(), 0)) << 20;
    if (limit > 0 && bytesNeeded > limit) {
        api.Destroy(&info);
        failure = "picture too large";
        return false;
    }
    // Straight into Format_RGB32's bytes (blue, green, red, unused).
    info.out_color_space = JCS_EXT_BGRX;
    api.Start(&info);
    if (info.output_components != 4) {
        api.Destroy(&info);
        failure = "colour space not supported";
        return false;
    }
    picture = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (picture.isNull()) {
        api.Destroy(&info);
        failure = "no memory for the picture";
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.scanLine(int(info.output_scanline));
        api.ReadScanlines(&info, &row, 1);
    }
    api.Finish(&info);
    api.Destroy(&info);
    return true;
}

} // namespace

bool LooksLikeJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

QImage DecodeJpeg(std::string_view bytes, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QImage();
    };
    if (!LooksLikeJpeg(bytes)) return fail(QStringLiteral("not a JPEG picture"));
    SharedLibrary library;
    JpegApi api;
    if (!library.OpenSystemLibrary(kJpegLibrary) || !api.Bind(library))
        return fail(QString::fromLocal8Bit(library.Error()));
    QImage picture;
    auto errors = std::make_unique<ErrorManager>();
    const char* failure = nullptr;
    if (!Decode(api, bytes, picture, *errors, failure)) return fail(QString::fromLocal8Bit(failure));
    return picture;
}

} // namespace rk

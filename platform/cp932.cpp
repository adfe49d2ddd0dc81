#include "cp932.h"

#include "sjis.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace rk {

namespace {

// iconv descriptors keep conversion state, so each thread gets its own.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns false at the first byte sequence
    // that has no mapping, leaving in/inLeft pointing at it.
    bool Run(const char*& in, size_t& inLeft, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[1024];
        while (inLeft > 0) {
            char* o = buf;
            size_t oLeft = sizeof buf;
            const size_t rc = iconv(cd_, const_cast<char**>(&in), &inLeft, &o, &oLeft);
            out.append(buf, size_t(o - buf));
            if (rc == size_t(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

Converter& Decoder() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

Converter& Encoder() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

std::optional<std::string> EncodeUtf8(std::string_view utf8) {
    const char* in = utf8.data();
    size_t left = utf8.size();
    std::string out;
    if (!Encoder().Run(in, left, out)) return std::nullopt;
    return out;
}

} // namespace

QString FromCp932(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() * 3 / 2);
    const char* in = bytes.data();
    size_t left = bytes.size();
    while (!Decoder().Run(in, left, utf8)) {
        // Skip one character: a lead byte takes its trail byte with it when
        // that byte could be one, otherwise the bad byte goes alone.
        const std::string_view rest(in, left);
        size_t skip = 1;
        if (left >= 2 && SjisIsLeadByte(static_cast<unsigned char>(rest[0])) &&
            SjisIsTrailByte(static_cast<unsigned char>(rest[1])))
            skip = 2;
        utf8 += "\xEF\xBF\xBD";
        in += skip;
        left -= skip;
    }
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::optional<std::string> ToCp932(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return EncodeUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string MessageToCp932(const QString& text) {
    if (auto whole = ToCp932(text)) return *whole;
    std::string out;
    // By code point, so that a character outside the BMP becomes one "?".
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const auto one = ToCp932(text.mid(i, n));
        out += one ? *one : std::string("?");
        i += n;
    }
    return out;
}

std::string Cp932(std::string_view utf8) {
    auto out = EncodeUtf8(utf8);
    if (!out) throw std::invalid_argument("text has no CP932 form");
    return *out;
}

std::optional<std::string> PathToCp932(const std::filesystem::path& path) {
    auto bytes = EncodeUtf8(path.native());
    // iconv folds some characters onto the code of another one (the yen sign
    // onto the backslash, U+301C onto the full-width tilde): such a name would
    // come back as a different file, so it is refused like any other.
    if (bytes && PathFromCp932(*bytes) != path) return std::nullopt;
    return bytes;
}

std::filesystem::path PathFromCp932(std::string_view bytes) {
    return std::filesystem::path(FromCp932(bytes).toStdString());
}

} // namespace rk

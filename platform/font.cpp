#include "font.h"

#include "cp932.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QPair>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace rk {

namespace {

// Windows' MulDiv: the product in 64 bits, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator) {
    const long long p = static_cast<long long>(number) * numerator;
    const long long half = std::llabs(denominator) / 2;
    const long long q = (p >= 0) == (denominator >= 0) ? (std::llabs(p) + half) / std::llabs(denominator)
                                                       : -((std::llabs(p) + half) / std::llabs(denominator));
    return static_cast<int>(q);
}

constexpr int kScreenDpi = 96;

} // namespace

// Built once: a pole and each of its items make fonts by the thousand.
TFont::TFont() {
    static const std::string defaultName = Cp932("ＭＳ Ｐゴシック");
    Name = defaultName;
}

int TFont::Size() const {
    return -MulDiv(Height, 72, kScreenDpi);
}

void TFont::SetSize(int points) {
    Height = -MulDiv(points, kScreenDpi, 72);
}

namespace {

// The Windows face names that files and settings carry, and the installed
// families that stand for them. The full-width Japanese names come first:
// they are what the operator picks from.
const QList<QPair<QString, QString>>& Substitutes() {
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho")},
        {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho")},
        {QStringLiteral("ＭＳ ＵＩ ゴシック"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("ＲＫ－４０全角"), QStringLiteral("IPAGothic")},
        {QStringLiteral("ＲＫ－４０半角"), QStringLiteral("IPAGothic")},
        {QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")},
        {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("MS Mincho"), QStringLiteral("IPAMincho")},
        {QStringLiteral("MS PMincho"), QStringLiteral("IPAPMincho")},
        {QStringLiteral("MS Sans Serif"), QStringLiteral("IPAPGothic")},
    };
    return list;
}

} // namespace

QString SubstituteFontFamily(const QString& windowsName) {
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const auto& [windows, installed] : Substitutes())
            m.insert(windows, installed);
        return m;
    }();
    return map.value(windowsName, windowsName);
}

QStringList SubstitutedFontNames() {
    QStringList names;
    for (const auto& entry : Substitutes())
        if (entry.first.front().unicode() >= 0x3000) names << entry.first;
    return names;
}

int PixelSizeForCellHeight(const QFont& font, int cellHeight) {
    if (cellHeight <= 1) return 1;
    // Measuring a font is slow and layout asks the same few sizes again and
    // again, so the answers are kept per family and style.
    static std::mutex mutex;
    static QHash<QString, int> cache;
    const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) + QLatin1Char('/') +
                        QString::number(int(font.italic())) + QLatin1Char('/') + QString::number(cellHeight);
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    }
    QFont probe(font);
    const auto heightAt = [&probe](int px) {
        probe.setPixelSize(px);
        return QFontMetrics(probe).height();
    };
    int best = 1;
    if (cellHeight <= 256) {
        for (int px = 1; px <= cellHeight * 2; ++px) {
            const int h = heightAt(px);
            if (h <= cellHeight) best = px;
            if (h >= cellHeight) break;
        }
    } else {
        // Sizes no layout uses (a damaged file's item, say): stepping up one
        // pixel at a time would take seconds, so the same answer is found by
        // halving, the height growing with the pixel size.
        int lo = 1, hi = cellHeight * 2 + 1; // first px whose height reaches the cell, or hi
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (heightAt(mid) >= cellHeight)
                hi = mid;
            else
                lo = mid + 1;
        }
        best = lo > cellHeight * 2 ? cellHeight * 2 : heightAt(lo) == cellHeight ? lo : std::max(1, lo - 1);
    }
    std::lock_guard lock(mutex);
    cache.insert(key, best);
    return best;
}

QFont TFont::ToQFont() const {
    QFont f(SubstituteFontFamily(FromCp932(Name)));
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    if (Height > 0)
        f.setPixelSize(PixelSizeForCellHeight(f, Height));
    else if (Height < 0)
        f.setPixelSize(-Height);
    else
        f.setPixelSize(-TFont().Height);
    return f;
}

namespace {

// The metrics of the fonts the application's thread measures with, per
// face, height and style. Building a font and finding its engine again for
// every measurement cost more than the measurement itself, and a load
// measures thousands of lines in a handful of fonts. A Qt font binds its
// engine to the thread that uses it, so the cache serves the application's
// thread alone (other threads measure without it) and goes with the
// application, before Qt takes its fonts down.
class MetricsCache {
public:
    static MetricsCache* ForThisThread() {
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || app->thread() != QThread::currentThread()) return nullptr;
        static bool made = false;
        if (!made) {
            made = true;
            current_ = new MetricsCache;
            qAddPostRoutine([] {
                delete current_;
                current_ = nullptr;
            });
        }
        return current_;
    }

    // A text's width in a font. A layout asks for the same line's width
    // many times over (the fit, the pole's layout, the document's), and
    // shaping it again each time was most of a load's work; the widths are
    // kept per face, forgotten all at once when too many have gathered.
    int Width(const TFont& font, const std::string& text) {
        Face& face = FaceOf(font);
        if (const auto it = face.widths.find(text); it != face.widths.end()) return it->second;
        const int width = face.metrics.horizontalAdvance(FromCp932(text));
        if (face.widths.size() >= kKeptWidths) face.widths.clear();
        face.widths.emplace(text, width);
        return width;
    }

private:
    using Key = std::tuple<std::string, int, std::uint8_t>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::string>()(std::get<0>(k)) ^
                   std::hash<int>()(std::get<1>(k) * 257 + std::get<2>(k));
        }
    };

    struct Face {
        QFontMetrics metrics;
        std::unordered_map<std::string, int> widths;
    };
    static constexpr std::size_t kKeptWidths = 1 << 16;

    Face& FaceOf(const TFont& font) {
        Key key{font.Name, font.Height, font.Style};
        auto it = faces_.find(key);
        if (it == faces_.end())
            it = faces_.emplace(std::move(key), Face{QFontMetrics(font.ToQFont()), {}}).first;
        return it->second;
    }

    static inline MetricsCache* current_ = nullptr;
    std::unordered_map<Key, Face, KeyHash> faces_;
};

} // namespace

int TextWidth(const TFont& font, const std::string& text) {
    if (MetricsCache* cache = MetricsCache::ForThisThread()) return cache->Width(font, text);
    return QFontMetrics(font.ToQFont()).horizontalAdvance(FromCp932(text));
}

} // namespace rk

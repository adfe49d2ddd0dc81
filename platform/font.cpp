#include "font.h"

#include "cp932.h"
#include "keptwidths.h"
#include "textwidths.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QPair>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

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

namespace {

// The pixel size the line box is predicted from: every layout's sizes lie
// near it, and its engine serves every cell height asked of the face.
constexpr int kReferencePixels = 64;

// The first pixel size in [1, last] whose line box reaches `cell`, or
// last + 1 when none does. The box grows with the size, so the search starts
// at `guess`, widens its step until it has passed the answer and halves back
// to it: a step or two where the guess is good, a few more where it is not.
template <class HeightAt> int FirstSizeReaching(const HeightAt& heightAt, int cell, int guess, int last) {
    int below; // a size whose box is short of the cell, or 0
    int above; // a size whose box reaches it, or last + 1
    if (heightAt(guess) >= cell) {
        above = guess;
        for (int step = 1;; step *= 2) {
            below = std::max(above - step, 0);
            if (below == 0 || heightAt(below) < cell) break;
            above = below;
        }
    } else {
        below = guess;
        for (int step = 1;; step *= 2) {
            above = std::min(below + step, last + 1);
            if (above > last || heightAt(above) >= cell) break;
            below = above;
        }
    }
    while (above - below > 1) {
        const int mid = below + (above - below) / 2;
        if (heightAt(mid) >= cell)
            above = mid;
        else
            below = mid;
    }
    return above;
}

} // namespace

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
    // Each size measured loads a font engine of its own, which costs more
    // than all the rest of a layout: the size is predicted from the face's
    // proportions and only its neighbours are measured.
    QFont probe(font);
    const auto heightAt = [&probe](int px) {
        probe.setPixelSize(px);
        return QFontMetrics(probe).height();
    };
    const int last = cellHeight * 2;
    const int reference = std::max(heightAt(kReferencePixels), 1);
    const long long predicted = (static_cast<long long>(cellHeight) * kReferencePixels + reference / 2) / reference;
    const int guess = static_cast<int>(std::clamp<long long>(predicted, 1, last));
    const int first = FirstSizeReaching(heightAt, cellHeight, guess, last);
    // The size whose box is the cell, else the largest whose box is shorter.
    const int best = first > last                    ? last
                     : heightAt(first) == cellHeight ? first
                                                     : std::max(1, first - 1);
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

std::atomic<std::uint64_t> shapings{0};

// The one place a text is shaped to measure it.
int Shape(const QFontMetrics& metrics, const std::string& text) {
    shapings.fetch_add(1, std::memory_order_relaxed);
    return metrics.horizontalAdvance(FromCp932(text));
}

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

    // A text's width in a font. A document's lines are measured again by
    // every load and edit after the first, and shaping a text again was
    // most of a load's work.
    int Width(const TFont& font, const std::string& text) {
        const Face& face = FaceOf(font);
        if (const auto width = widths_.Find(face.id, text)) return *width;
        const int width = Shape(face.metrics, text);
        widths_.Keep(face.id, text, width);
        return width;
    }

    void Hold() { widths_.Hold(); }
    void LetGo() { widths_.LetGo(); }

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
        int id;
    };
    // A layout uses a handful of faces and an editor a few dozen; a file
    // whose items carry every height there is would otherwise keep a font
    // engine for each.
    static constexpr std::size_t kKeptFaces = 64;

    const Face& FaceOf(const TFont& font) {
        Key key{font.Name, font.Height, font.Style};
        if (const auto it = faces_.find(key); it != faces_.end()) return it->second;
        if (faces_.size() >= kKeptFaces) {
            // The widths name their faces by number: they go with them.
            faces_.clear();
            widths_.Clear();
        }
        return faces_.emplace(std::move(key), Face{QFontMetrics(font.ToQFont()), nextFace_++}).first->second;
    }

    static inline MetricsCache* current_ = nullptr;
    std::unordered_map<Key, Face, KeyHash> faces_;
    // About 5 MB when full; an import keeps its own texts past it while it
    // runs (KeepTextWidths).
    KeptWidths widths_{kKeptTextWidths};
    int nextFace_ = 0;
};

// The widths of the layout running on this thread, while one runs; the
// list is kept for the next layout, emptied.
struct LayoutWidth {
    std::string name;
    int height;
    std::uint8_t style;
    std::string text;
    int width;
};
// A pole's layout measures its few lines; a caller that measures many
// texts in one scope keeps only the first ones.
constexpr std::size_t kLayoutWidths = 32;
thread_local std::vector<LayoutWidth> layoutWidths;
thread_local bool layoutOpen = false;

int MeasureText(const TFont& font, const std::string& text) {
    if (MetricsCache* cache = MetricsCache::ForThisThread()) return cache->Width(font, text);
    return Shape(QFontMetrics(font.ToQFont()), text);
}

} // namespace

std::uint64_t TextShapings() {
    return shapings.load(std::memory_order_relaxed);
}

KeepTextWidths::KeepTextWidths() : held_(false) {
    if (MetricsCache* cache = MetricsCache::ForThisThread()) {
        cache->Hold();
        held_ = true;
    }
}

KeepTextWidths::~KeepTextWidths() {
    if (!held_) return;
    if (MetricsCache* cache = MetricsCache::ForThisThread()) cache->LetGo();
}

TextWidthScope::TextWidthScope() : outermost_(!layoutOpen) {
    layoutOpen = true;
}

TextWidthScope::~TextWidthScope() {
    if (!outermost_) return;
    layoutWidths.clear();
    layoutOpen = false;
}

int TextWidth(const TFont& font, const std::string& text) {
    if (!layoutOpen) return MeasureText(font, text);
    for (const LayoutWidth& w : layoutWidths)
        if (w.height == font.Height && w.style == font.Style && w.text == text && w.name == font.Name)
            return w.width;
    const int width = MeasureText(font, text);
    if (layoutWidths.size() < kLayoutWidths) layoutWidths.push_back({font.Name, font.Height, font.Style, text, width});
    return width;
}

} // namespace rk

// Renders the printer's bitmap-font glyph sheets from Debian's free fonts.
//
//   glyphsheets <resources folder>
//
// writes <resources>/glyphs/RF*.png (the program's own sheets) and
// <resources>/glyphset/RF*.png (the glyph library's alternative set), then
// reads both back and checks them. The output is committed; the build never
// runs this program, so a newer font release cannot change what is printed.
//
// A sheet is 12 x 16 cells, code c in column c / 16 - 2 and row c % 16, 1 bit
// per pixel with palette entry 0 black (ink) and entry 1 white. Glyphs keep a
// blank border of one pixel inside their cell so that neighbours never touch;
// only the box-drawing cells run to the edges so that they join.
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr int kColumns = 12;
constexpr int kRows = 16;
constexpr int kFirstCode = 0x20;
constexpr int kLastCode = 0xDF;
constexpr int kMargin = 1; // blank border inside each cell

[[noreturn]] void Fail(const QString& what) {
    std::fprintf(stderr, "glyphsheets: %s\n", qPrintable(what));
    std::exit(1);
}

QString Hex(int code) {
    return QStringLiteral("0x%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

// ---------------------------------------------------------------- content

enum class Family { Nameplate, Tube };

// Box-drawing codes: which edges of the cell each one runs to.
struct BoxShape {
    bool up, down, left, right;
};
const std::map<int, BoxShape> kBoxCells = {
    {0x90, {true, true, false, false}}, // │
    {0x91, {false, true, false, true}}, // ┌
    {0x92, {false, true, true, false}}, // ┐
    {0x93, {true, false, true, false}}, // ┘
    {0x94, {true, false, false, true}}, // └
    {0x95, {true, true, false, true}},  // ├
};

// The symbols that double-byte characters are mapped to.
const std::map<int, char16_t> kSymbols = {
    {0x80, u'×'}, {0x81, u'÷'}, {0x85, u'μ'}, {0x87, u'φ'},
    {0x8C, u'→'}, {0x8D, u'←'}, {0x8E, u'↑'}, {0x8F, u'↓'},
};

bool IsArrow(int code) {
    return code >= 0x8C && code <= 0x8F;
}

// The character a code stands for; nullopt for a blank cell. Box cells are
// drawn, not taken from a font.
std::optional<char16_t> CharacterOf(int code) {
    if (code == 0x5C) return u'¥'; // the Shift-JIS yen sign, not the backslash
    if (code >= 0x21 && code <= 0x7E) return char16_t(code);
    if (code >= 0xA1 && code <= 0xDF)
        return char16_t(0xFF61 + (code - 0xA1)); // half-width katakana, same order as Shift-JIS
    if (auto it = kSymbols.find(code); it != kSymbols.end()) return it->second;
    return std::nullopt;
}

// Tube characters are square: their katakana are the full-width forms.
char16_t FullWidthKana(char16_t half) {
    if (half == 0xFF9E) return 0x309B; // ゛ spacing, not the combining mark
    if (half == 0xFF9F) return 0x309C; // ゜
    const QString wide = QString(QChar(half)).normalized(QString::NormalizationForm_KC);
    if (wide.size() != 1) Fail(QStringLiteral("no full-width form for U+%1").arg(int(half), 4, 16));
    return wide.at(0).unicode();
}

// ---------------------------------------------------------------- faces

struct Face {
    QString family;
    bool bold = false;
};

QFont MakeFont(const Face& face, int pixelSize, int stretch = 100) {
    QFont font(face.family);
    font.setPixelSize(pixelSize);
    font.setBold(face.bold);
    font.setStretch(stretch);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    // No antialiasing: the sheet is 1 bit. No merging: a character the face
    // lacks must stop the run, not quietly come from another font.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    return font;
}

void RequireFace(const Face& face, const QString& text) {
    const QFont font = MakeFont(face, 24);
    if (QFontInfo(font).family() != face.family)
        Fail(QStringLiteral("font %1 is not installed (got %2); run make deps")
                 .arg(face.family, QFontInfo(font).family()));
    const QFontMetrics metrics(font);
    for (QChar c : text)
        if (!metrics.inFont(c))
            Fail(QStringLiteral("%1 has no U+%2").arg(face.family).arg(c.unicode(), 4, 16, QLatin1Char('0')));
}

// ---------------------------------------------------------------- ink

// The black pixels of one rendered character, relative to its pen origin.
struct Ink {
    int left = 0, top = 0; // of the ink box, from the origin on the baseline
    int width = 0, height = 0;
    std::vector<bool> bits; // row-major, width x height

    bool At(int x, int y) const { return bits[std::size_t(y) * width + x]; }
};

Ink Render(const QFont& font, QChar c) {
    const int px = font.pixelSize();
    QImage scratch(px * 4 + 8, px * 4 + 8, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    const int ox = px, oy = px * 2;
    {
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(ox, oy, QString(c));
    }
    int x0 = scratch.width(), y0 = scratch.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < scratch.height(); ++y)
        for (int x = 0; x < scratch.width(); ++x)
            if (qGray(scratch.pixel(x, y)) < 128) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    Ink ink;
    if (x1 < 0) return ink;
    if (x0 == 0 || y0 == 0 || x1 == scratch.width() - 1 || y1 == scratch.height() - 1)
        Fail(QStringLiteral("U+%1 overflows the scratch image").arg(c.unicode(), 4, 16));
    ink.left = x0 - ox, ink.top = y0 - oy;
    ink.width = x1 - x0 + 1, ink.height = y1 - y0 + 1;
    ink.bits.resize(std::size_t(ink.width) * ink.height);
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            ink.bits[std::size_t(y) * ink.width + x] = qGray(scratch.pixel(x0 + x, y0 + y)) < 128;
    return ink;
}

// A set of characters drawn in one face at one size on one baseline, so that
// letters of a line stand on the same line.
struct Group {
    Face face;
    QString chars;
    int pixelSize = 0;
    int baseline = 0; // row of the baseline in the cell
};

// The largest size at which every character of the group fits the cell's
// inner height, and the baseline that centres the group's ink vertically.
void FitGroup(Group& g, int innerHeight) {
    for (int px = innerHeight * 2; px >= 4; --px) {
        const QFont font = MakeFont(g.face, px);
        int top = 1 << 20, bottom = -(1 << 20);
        for (QChar c : g.chars) {
            const Ink ink = Render(font, c);
            if (ink.width == 0)
                Fail(QStringLiteral("U+%1 draws nothing in %2").arg(c.unicode(), 4, 16).arg(g.face.family));
            top = std::min(top, ink.top);
            bottom = std::max(bottom, ink.top + ink.height - 1);
        }
        const int height = bottom - top + 1;
        if (height <= innerHeight) {
            g.pixelSize = px;
            g.baseline = kMargin + (innerHeight - height) / 2 - top;
            return;
        }
    }
    Fail(QStringLiteral("%1 cannot be fitted into %2 rows").arg(g.face.family).arg(innerHeight));
}

// ---------------------------------------------------------------- sheets

struct Sheet {
    int cellWidth, cellHeight;
    QImage image; // Format_Mono, index 0 ink

    Sheet(int cw, int ch)
        : cellWidth(cw), cellHeight(ch), image(cw * kColumns, ch * kRows, QImage::Format_Mono) {
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(1);
    }
    QPoint Origin(int code) const { return {(code / 16 - 2) * cellWidth, (code % 16) * cellHeight}; }
    void Clear(int code) {
        const QPoint o = Origin(code);
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x)
                image.setPixel(o.x() + x, o.y() + y, 1);
    }
    void Set(int code, int x, int y) {
        if (x < 0 || y < 0 || x >= cellWidth || y >= cellHeight)
            Fail(QStringLiteral("ink outside cell %1").arg(Hex(code)));
        const QPoint o = Origin(code);
        image.setPixel(o.x() + x, o.y() + y, 0);
    }
    bool Ink(int code, int x, int y) const {
        const QPoint o = Origin(code);
        return image.pixelIndex(o.x() + x, o.y() + y) == 0;
    }
};

// Places one character of a group into its cell: centred across, on the
// group's baseline. A character too wide for the cell is narrowed first (so
// it keeps the height of its neighbours) and made smaller only as a last resort.
void PlaceCharacter(Sheet& sheet, int code, const Group& g, QChar c) {
    const int innerW = sheet.cellWidth - 2 * kMargin, innerH = sheet.cellHeight - 2 * kMargin;
    int px = g.pixelSize, stretch = 100;
    Ink ink = Render(MakeFont(g.face, px), c);
    while (ink.width > innerW && stretch > 50) {
        stretch -= 5;
        ink = Render(MakeFont(g.face, px, stretch), c);
    }
    while ((ink.width > innerW || ink.height > innerH) && px > 4)
        ink = Render(MakeFont(g.face, --px, stretch), c);
    if (ink.width > innerW || ink.height > innerH)
        Fail(QStringLiteral("%1 does not fit its cell").arg(Hex(code)));
    const int x = kMargin + (innerW - ink.width) / 2;
    const int y = std::clamp(g.baseline + ink.top, kMargin, kMargin + innerH - ink.height);
    sheet.Clear(code);
    for (int j = 0; j < ink.height; ++j)
        for (int i = 0; i < ink.width; ++i)
            if (ink.At(i, j)) sheet.Set(code, x + i, y + j);
}

// Box-drawing cells: strokes through the middle of the cell that run to the
// edges, so a column or a frame of them prints as one line.
void DrawBox(Sheet& sheet, int code, int thickness) {
    const BoxShape s = kBoxCells.at(code);
    const int cw = sheet.cellWidth, ch = sheet.cellHeight;
    const int x0 = (cw - thickness) / 2, y0 = (ch - thickness) / 2;
    const int x1 = x0 + thickness - 1, y1 = y0 + thickness - 1;
    sheet.Clear(code);
    auto fill = [&](int left, int top, int right, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                sheet.Set(code, x, y);
    };
    if (s.up) fill(x0, 0, x1, y1);
    if (s.down) fill(x0, y0, x1, ch - 1);
    if (s.left) fill(0, y0, x1, y1);
    if (s.right) fill(x0, y0, cw - 1, y1);
}

// The look of a family: which faces draw which characters.
struct Look {
    Face text;     // ASCII (and the yen sign)
    Face kana;     // half-width katakana
    bool wideKana; // draw the full-width forms
    Face symbols;  // × ÷ μ φ and the arrows
    // Letters taken from another face because the text face draws them like
    // another letter (a plain l is a capital I in a sans-serif face).
    Face distinct;
    QString distinctLetters;
    // The glyph library's other shapes, tried in this order until one looks
    // different from the program's own (nameplate only).
    std::vector<Face> alternatives;
};

Look LookOf(Family family) {
    if (family == Family::Nameplate)
        // Light and narrow: a monospaced face hinted for small sizes, with
        // the half-width katakana of IPA Gothic.
        return {{QStringLiteral("DejaVu Sans Mono"), false},
                {QStringLiteral("IPAGothic"), false},
                false,
                {QStringLiteral("DejaVu Sans"), false},
                {},
                {},
                {{QStringLiteral("IPAGothic"), false},
                 {QStringLiteral("IPAMincho"), false},
                 {QStringLiteral("DejaVu Sans Mono"), true}}};
    // Heavy and square, to stay legible on a curved tube.
    return {{QStringLiteral("DejaVu Sans"), true},
            {QStringLiteral("IPAGothic"), true},
            true,
            {QStringLiteral("DejaVu Sans"), true},
            {QStringLiteral("DejaVu Sans Mono"), true},
            QStringLiteral("l"),
            {}};
}

QString TextChars() {
    QString s;
    for (int code = 0x21; code <= 0x7E; ++code)
        s += QChar(*CharacterOf(code));
    return s;
}

QString KanaChars(bool wide) {
    QString s;
    for (int code = 0xA1; code <= 0xDF; ++code)
        s += QChar(wide ? FullWidthKana(*CharacterOf(code)) : *CharacterOf(code));
    return s;
}

QString SymbolChars(bool arrows) {
    QString s;
    for (const auto& [code, c] : kSymbols)
        if (IsArrow(code) == arrows) s += QChar(c);
    return s;
}

// The stroke of the box lines follows the weight of the family's letters.
int StrokeWidth(const Group& text) {
    const Ink bar = Render(MakeFont(text.face, text.pixelSize), QLatin1Char('|'));
    return std::max(1, bar.width);
}

struct SheetSpec {
    const char* name;
    int cellWidth, cellHeight;
    Family family;
    std::vector<int> alternativeCells; // where the glyph library's sheet differs
};

const SheetSpec kSheets[] = {
    {"RF12S", 8, 12, Family::Nameplate, {0x3F, 0x6C, 0x73, 0x74, 0x7C}},
    {"RF12M", 12, 24, Family::Nameplate, {0x25, 0x3F, 0x40, 0x41, 0x4F, 0x51, 0x5B, 0x5C, 0x5D,
                                          0x5F, 0x60, 0x67, 0x6C, 0x70, 0x71, 0x73, 0x79, 0x7A,
                                          0x7B, 0x7D, 0x83, 0x8C, 0x8D, 0x90, 0x91}},
    {"RF12L",
     20,
     40,
     Family::Nameplate,
     {0x30, 0x31, 0x5F, 0x62, 0x64, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x70, 0x71, 0x73, 0x74, 0x79,
      0x7A, 0x7C}},
    {"RF75S", 16, 16, Family::Tube, {}},
    {"RF75M", 20, 20, Family::Tube, {}},
    {"RF75L", 22, 26, Family::Tube, {}},
};

// Where the glyph library draws another character than the program: 0x83 is
// blank in the program's sheets, and the bar gets the broken form that many
// printers show for it (a plain bar is the same in every face).
const std::map<int, char16_t> kAlternativeCharacters = {{0x7C, u'¦'}, {0x83, u'°'}};

QString AlternativeCharacters() {
    QString s;
    for (const auto& [code, c] : kAlternativeCharacters)
        s += QChar(c);
    return s;
}

bool CellsEqual(const Sheet& a, const Sheet& b, int codeA, int codeB);

struct SheetPair {
    Sheet own, alternative;
};

SheetPair BuildSheets(const SheetSpec& sheet) {
    const Look look = LookOf(sheet.family);
    const int innerH = sheet.cellHeight - 2 * kMargin;

    Group text{look.text, TextChars()};
    Group kana{look.kana, KanaChars(look.wideKana)};
    Group marks{look.symbols, SymbolChars(false)};
    Group arrows{look.symbols, SymbolChars(true)};
    const bool shared = look.text.family == look.kana.family && look.text.bold == look.kana.bold;
    if (shared) {
        // One face for letters and katakana: one size and one baseline.
        text.chars += kana.chars;
        FitGroup(text, innerH);
        kana = text;
    } else {
        FitGroup(text, innerH);
        FitGroup(kana, innerH);
    }
    FitGroup(marks, innerH);
    FitGroup(arrows, innerH);

    Sheet own(sheet.cellWidth, sheet.cellHeight);
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const auto c = CharacterOf(code);
        if (!c) continue;
        if (code >= 0xA1)
            PlaceCharacter(own, code, kana, QChar(look.wideKana ? FullWidthKana(*c) : *c));
        else if (code >= 0x80)
            PlaceCharacter(own, code, IsArrow(code) ? arrows : marks, QChar(*c));
        else if (!look.distinctLetters.contains(QChar(*c)))
            PlaceCharacter(own, code, text, QChar(*c));
    }
    if (!look.distinctLetters.isEmpty()) {
        Group distinct{look.distinct, TextChars()};
        FitGroup(distinct, innerH);
        for (QChar c : look.distinctLetters)
            PlaceCharacter(own, c.unicode(), distinct, c);
    }
    const int stroke = StrokeWidth(text);
    for (const auto& [code, shape] : kBoxCells)
        DrawBox(own, code, stroke);

    Sheet alternative = own;
    if (sheet.alternativeCells.empty()) return {own, alternative};

    // The library's shapes come from another face, fitted as a whole set so
    // that they still stand on a common line with their neighbours.
    std::vector<Group> altText, altArrows;
    for (const Face& face : look.alternatives) {
        altText.push_back({face, TextChars() + AlternativeCharacters()});
        FitGroup(altText.back(), innerH);
        altArrows.push_back({face, SymbolChars(true)});
        FitGroup(altArrows.back(), innerH);
    }
    for (int code : sheet.alternativeCells) {
        if (kBoxCells.count(code)) {
            DrawBox(alternative, code, stroke + 2); // heavier, still centred on the same line
            continue;
        }
        const auto other = kAlternativeCharacters.find(code);
        const QChar c(other != kAlternativeCharacters.end() ? other->second : CharacterOf(code).value_or(0));
        if (c.isNull()) Fail(QStringLiteral("%1: no alternative shape for %2").arg(sheet.name, Hex(code)));
        bool done = false;
        for (std::size_t i = 0; i < look.alternatives.size() && !done; ++i) {
            PlaceCharacter(alternative, code, IsArrow(code) ? altArrows[i] : altText[i], c);
            done = !CellsEqual(own, alternative, code, code);
        }
        if (!done) Fail(QStringLiteral("%1: no face gives %2 another shape").arg(sheet.name, Hex(code)));
    }
    return {own, alternative};
}

// ---------------------------------------------------------------- checks

bool CellsEqual(const Sheet& a, const Sheet& b, int codeA, int codeB) {
    for (int y = 0; y < a.cellHeight; ++y)
        for (int x = 0; x < a.cellWidth; ++x)
            if (a.Ink(codeA, x, y) != b.Ink(codeB, x, y)) return false;
    return true;
}

bool HasInk(const Sheet& s, int code) {
    for (int y = 0; y < s.cellHeight; ++y)
        for (int x = 0; x < s.cellWidth; ++x)
            if (s.Ink(code, x, y)) return true;
    return false;
}

bool InkOnBorder(const Sheet& s, int code) {
    for (int y = 0; y < s.cellHeight; ++y)
        for (int x = 0; x < s.cellWidth; ++x)
            if ((x < kMargin || y < kMargin || x >= s.cellWidth - kMargin || y >= s.cellHeight - kMargin) &&
                s.Ink(code, x, y))
                return true;
    return false;
}

// Every character and box cell has ink, every other cell is blank (the
// library's sheets also draw the cells in `extra`).
void CheckContent(const Sheet& s, const QString& what, const std::set<int>& extra = {}) {
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const bool expected = CharacterOf(code).has_value() || kBoxCells.count(code) || extra.count(code);
        if (HasInk(s, code) != expected)
            Fail(QStringLiteral("%1: cell %2 %3").arg(what, Hex(code), expected ? "is blank" : "has ink"));
        if (!kBoxCells.count(code) && InkOnBorder(s, code))
            Fail(QStringLiteral("%1: cell %2 touches its edge").arg(what, Hex(code)));
    }
}

// Two codes that print alike would make a marking ambiguous.
void CheckDistinct(const Sheet& s, const QString& what) {
    std::vector<int> inked;
    for (int code = kFirstCode; code <= kLastCode; ++code)
        if (HasInk(s, code)) inked.push_back(code);
    for (std::size_t i = 0; i < inked.size(); ++i)
        for (std::size_t j = i + 1; j < inked.size(); ++j)
            if (CellsEqual(s, s, inked[i], inked[j]))
                Fail(QStringLiteral("%1: %2 and %3 look the same").arg(what, Hex(inked[i]), Hex(inked[j])));
}

void CheckAlternative(const SheetSpec& sheet, const Sheet& own, const Sheet& alt) {
    const std::set<int> listed(sheet.alternativeCells.begin(), sheet.alternativeCells.end());
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const bool equal = CellsEqual(own, alt, code, code);
        if (listed.count(code) && equal)
            Fail(QStringLiteral("%1: alternative cell %2 looks the same as the own one")
                     .arg(sheet.name, Hex(code)));
        if (!listed.count(code) && !equal)
            Fail(QStringLiteral("%1: cell %2 differs but is not listed").arg(sheet.name, Hex(code)));
    }
}

void Write(const Sheet& sheet, const QString& path) {
    if (!sheet.image.save(path, "PNG")) Fail(QStringLiteral("cannot write %1").arg(path));
    // Read back: the file must come out as the same 1-bit sheet.
    QImage back(path);
    if (back.depth() != 1 || back.size() != sheet.image.size())
        Fail(QStringLiteral("%1 is not a 1-bit sheet of the right size").arg(path));
    const bool inverted = qGray(back.color(0)) > qGray(back.color(1));
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            if ((back.pixelIndex(x, y) == (inverted ? 1 : 0)) != (sheet.image.pixelIndex(x, y) == 0))
                Fail(QStringLiteral("%1 does not read back as written").arg(path));
    if (inverted) Fail(QStringLiteral("%1: palette entry 0 is not the ink").arg(path));
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyphsheets <resources folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const char* sub : {"glyphs", "glyphset"})
        if (!root.mkpath(QLatin1String(sub)))
            Fail(QStringLiteral("cannot create %1/%2").arg(root.path(), QLatin1String(sub)));

    for (Family f : {Family::Nameplate, Family::Tube}) {
        const Look look = LookOf(f);
        RequireFace(look.text, TextChars());
        RequireFace(look.kana, KanaChars(look.wideKana));
        RequireFace(look.symbols, SymbolChars(false) + SymbolChars(true));
        if (!look.distinctLetters.isEmpty()) RequireFace(look.distinct, TextChars());
        for (const Face& face : look.alternatives)
            RequireFace(face, TextChars() + SymbolChars(true) + AlternativeCharacters());
    }

    for (const SheetSpec& sheet : kSheets) {
        const SheetPair pair = BuildSheets(sheet);
        CheckContent(pair.own, QStringLiteral("glyphs/%1").arg(sheet.name));
        std::set<int> extra;
        for (int code : sheet.alternativeCells)
            if (!CharacterOf(code) && !kBoxCells.count(code)) extra.insert(code);
        CheckContent(pair.alternative, QStringLiteral("glyphset/%1").arg(sheet.name), extra);
        CheckAlternative(sheet, pair.own, pair.alternative);
        CheckDistinct(pair.own, QStringLiteral("glyphs/%1").arg(sheet.name));
        CheckDistinct(pair.alternative, QStringLiteral("glyphset/%1").arg(sheet.name));
        Write(pair.own, root.filePath(QStringLiteral("glyphs/%1.png").arg(sheet.name)));
        Write(pair.alternative, root.filePath(QStringLiteral("glyphset/%1.png").arg(sheet.name)));
        std::printf("%s: %dx%d cells\n", sheet.name, sheet.cellWidth, sheet.cellHeight);
    }
    return 0;
}

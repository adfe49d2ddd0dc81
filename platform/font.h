#pragma once
// A font as the documents describe it: a Shift-JIS face name, a height in
// dots, style flags and a colour.
//
// Height follows the Windows rule the stored data relies on: a positive
// height is the cell height (ascent + descent), so "26" is a 26-dot line box;
// a negative height is the em height. Size is in points at 96 dots per inch.
#include "color.h"

#include <QFont>
#include <QStringList>

#include <cstdint>
#include <string>

namespace rk {

enum FontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont {
public:
    std::string Name;       // CP932
    int Height = -12;       // dots; see above
    std::uint8_t Style = 0; // FontStyle flags
    TColor Color = clBlack;

    TFont();

    int Size() const;
    void SetSize(int points);

    // The Qt font that draws and measures this font: the Windows face name
    // mapped onto an installed font, no antialiasing, and a pixel size chosen
    // so that a positive Height is exactly the line box.
    QFont ToQFont() const;

    friend bool operator==(const TFont&, const TFont&) = default;
};

// The installed family that stands for a Windows face name (UTF-16 form).
QString SubstituteFontFamily(const QString& windowsName);
// The Japanese Windows face names that stand for installed families here;
// the font boxes offer them beside the installed families, since the
// suite's files and settings name them.
QStringList SubstitutedFontNames();

// The Qt pixel size whose QFontMetrics::height() equals `cellHeight` for
// `font`, or the largest one below it when no size gives it exactly.
int PixelSizeForCellHeight(const QFont& font, int cellHeight);

// Width of a Shift-JIS text drawn in `font`, in dots.
int TextWidth(const TFont& font, const std::string& text);

// While one is open on a thread, TextWidth there measures each text in each
// font once: a layout asks for the same few lines' widths many times over
// (each line's fit, the widest line, the rebuild that follows). Scopes nest;
// the outermost keeps the widths and forgets them when it closes.
class TextWidthScope {
public:
    TextWidthScope();
    ~TextWidthScope();
    TextWidthScope(const TextWidthScope&) = delete;
    TextWidthScope& operator=(const TextWidthScope&) = delete;

private:
    bool outermost_;
};

} // namespace rk

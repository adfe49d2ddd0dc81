#pragma once
// What the binary import plug-ins share: the measures of the older printers'
// files, the building of the poles a reader hands to the host, their text
// fields, and the record's name, info and release. The readers themselves
// read from a ByteReader and so run without a window, in a plug-in, a test
// or a fuzz target alike.
#include "document/pluginapi.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace rk {

class ByteReader;
class KDat;
class ReadProgress;

namespace import {

// A fraction byte v gives v divided by ten until it is below one: 5 is .5,
// 10 is .1, 25 is .25.
double Fraction(std::uint8_t v);
// A measure in millimetres stored as a whole part and a fraction byte.
double Measure(unsigned whole, std::uint8_t fraction);

// The QN2, RKT and RKL files open with a header of the format's own size
// and layout, then a settings record that keeps the width and the vertical
// flag, and the pitch of QN2 and RKL, in the same places in all three.
struct SettingsRecord {
    static constexpr std::size_t kSize = 31;
    std::array<std::uint8_t, kSize> bytes{};

    // Whole millimetres at 21, the fraction byte at 22.
    double Width() const { return Measure(bytes[21], bytes[22]); }
    // A one-byte whole part at 23, the fraction byte at 24; RKT keeps a
    // two-byte whole part there and reads its pitch itself.
    double Pitch() const { return Measure(bytes[23], bytes[24]); }
    // 'V' at 29: every pole prints vertically.
    std::uint8_t Vertical() const { return bytes[29] == 'V' ? 1 : 0; }
};

// Shows the progress window with its message steady, then reads the header
// (as many bytes as `header` holds) and the settings record behind it. False
// when the file ends before both are read: there are then no width, pitch
// and gaps to build on.
bool ReadOpening(ByteReader& in, ReadProgress* progress, std::span<std::uint8_t> header,
                 SettingsRecord& settings);

// The size of a pole's font from a record's size letter; 0 for a letter the
// format does not know.
struct SizeLetters {
    int S = 0;
    int M = 0;
    int L = 0;
    int Of(unsigned char letter) const {
        return letter == 'S' ? S : letter == 'M' ? M : letter == 'L' ? L : 0;
    }
};

// How the poles of one format start out.
struct PoleStyle {
    double HeightFactor = 1.0;  // the first pole's height is trunc(width * 8 * factor)
    std::uint8_t Cut = 0;       // KDat::Cut of every pole
    bool ClearDividing = false; // set dividing line 0 on every new pole
};

// The pole chain of a record as a reader grows it. The record keeps every
// pole linked at once, so a read that fails half-way leaves its poles for
// FreeImportedPoles.
class PoleChain {
public:
    PoleChain(PluginData& record, PoleStyle style) : record_(record), style_(style) {}

    // A new pole at the end of the chain.
    KDat* Append();
    // A new pole directly behind `after` (which is in the chain), or the head
    // of an empty chain when `after` is null.
    KDat* InsertAfter(KDat* after);
    // The end of the chain. The chain keeps it from pole to pole, as a reader
    // appending thousands of poles must not walk them all each time.
    KDat* Last();
    // The chain's last poles were taken under `group`, which stands in their
    // place at the end of the chain now.
    void GroupedAtEnd(KDat* group) { tail_ = group; }

private:
    KDat* NewPole(const KDat* before);

    PluginData& record_;
    PoleStyle style_;
    KDat* tail_ = nullptr;
};

// The text of a fixed-width field in the older printers' codes: nothing
// when its first byte is 0, else the bytes up to the first NUL (at most the
// field) converted to Shift-JIS.
bool FieldIsEmpty(std::string_view field);
std::string FieldText(std::string_view field);

// Adds the text of a fixed-width field as the pole's line `tag`, in the
// pole's font at `size` dots; an empty field adds nothing.
void AddFieldLine(KDat& pole, std::string_view field, int tag, int size);
// Adds converted text as the pole's line `tag`.
void AddPoleLine(KDat& pole, const std::string& text, int tag, int size);

// Gives the pole its font by name (CP932) and height in dots.
void SetImportFont(KDat& pole, const std::string& name, int size);

// Unlinks and destroys the record's poles (a group pole takes its members
// along) and forgets them.
void FreeImportedPoles(PluginData* record);

// Fills the plug-in's entry; -1 for a null entry.
int FillPluginInfo(ImportInfo* info, std::string_view mask, std::string_view descriptionUtf8);

// The record's document name: the file name without its folder in
// Shift-JIS, cut on a character boundary to fit the field. False, leaving
// the name empty, when Shift-JIS cannot hold the name.
bool SetDocumentName(PluginData& record, const std::filesystem::path& path);

// The poles a document of the host holds: the host's EditMax setting, from
// its settings file beside the program.
int DocumentCapacity();

// The font names of the poles the readers build (CP932).
const std::string& TerminalFontName(); // "端子文字"
const std::string& TubeFontName();     // "チューブ文字"

// Whether the operator has closed the progress window; a reader without a
// window is never stopped.
inline bool Stopped(const ReadProgress* progress);

// Runs an export's body; nothing a reader throws leaves the plug-in.
template <class Body> int Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return -1;
    }
}

} // namespace import
} // namespace rk

#include "components/readprogress.h"

inline bool rk::import::Stopped(const ReadProgress* progress) {
    return progress && !progress->Visible();
}

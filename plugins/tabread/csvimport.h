#pragma once
// The import run: the chosen rows of the CSV grid become a chain of poles in
// the host's record. It builds each pole's size, style and text items; the
// host copies the poles and lays them out again.
#include "csvoptions.h"
#include "document/plugindata.h"

#include <array>
#include <functional>
#include <string>

namespace rk {

class KDat;

// The longest text a pole line takes from a cell, in bytes; a longer cell is
// cut on a character boundary.
inline constexpr std::size_t kCsvLineMax = 255;
// The longest a pole grows to fit its text, in dots (100 mm).
inline constexpr int kCsvMaxPoleWidth = 800;

// Everything the run takes from the two dialogs.
struct CsvImportChoice {
    int WorkType = 0;                           // 0 tube, 1 nameplate, 2 grid label, 3 long label
    double Width = 4;                           // mm
    double Pitch = 20;                          // mm
    std::array<int, 3> LineColumns = {0, 0, 0}; // grid columns of lines 1-3, 0 = none
    bool QuantityFromData = false;
    int QuantityColumn = 0; // 0 = none
    double FixedQuantity = 1;
    int FirstRow = 1; // grid rows, inclusive, in either order
    int LastRow = 1;
    int DividingLine = 0; // 0..5
    bool SpaceDel = false;
    CsvWorkDefaults Style; // of the chosen work type
};

// The grid's cell text (CP932) at a column and row; empty outside the grid.
using CsvCellReader = std::function<std::string(int col, int row)>;
// Called after each row with its grid row.
using CsvProgress = std::function<void(int row)>;

// The pole height of a size code: 0-7 the size classes, 8 automatic (0);
// -1 for any other code, which leaves the pole's own height.
int CsvSizeCodeHeight(int code);
// The heights the host's two bitmap fonts have; other fonts keep theirs.
int SnapGlyphFontHeight(const std::string& fontName, int height);
// The size class for an automatic height: the largest that fits one of
// `lines` lines in a pole `poleHeight` dots high, at least the smallest.
int AutoLineSize(int poleHeight, int lines);

// Fills the record's work properties (work type, size, pitch, gaps).
void FillCsvRecord(const CsvImportChoice& choice, PluginData& record);

// Builds one pole per row from FirstRow to LastRow and links them at
// record.FirstPole; with SpaceDel a row without text gives none. Sets
// record.PoleCount. `columns` is the grid's column count: a column at or
// beyond it reads nothing.
void RunCsvImport(const CsvImportChoice& choice, int columns, const CsvCellReader& cell, PluginData& record,
                  const CsvProgress& progress = {});

} // namespace rk

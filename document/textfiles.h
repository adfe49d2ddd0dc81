#pragma once
// The two plain-text formats that open as a new document and are never
// written: the printer's own text data files (".40T" tube, ".40P" nameplate,
// ".40L" grid label; keyword lines) and the line-text files of ゼフィラ
// (".MT" and a digit, ".MTK", ".MTL"; two lines per pole).
//
// The open command has already set the document's work type from the
// extension. Each reader returns true when the document holds the file;
// false when the file is cut inside a pole, holds a size the printer does not
// have, the document is full, or the operator cancelled. After false the
// document is half filled and must be discarded.
#include "document/editdocument.h"

#include <cstdio>
#include <optional>
#include <string>

namespace rk {

class ReadProgress;

// Longest text line either format holds; longer lines are cut to it.
inline constexpr std::size_t kTextFileLineMax = 255;

// A printer text file, opened in binary mode: lines end with CR LF.
bool ReadPrinterTextFile(std::FILE* file, EditDocument& doc, ReadProgress* progress = nullptr);

// A line-text file, read as text: lines end with LF (a CR before it is
// dropped) and a Ctrl-Z byte ends the file.
bool ReadLineTextFile(std::FILE* file, EditDocument& doc, ReadProgress* progress = nullptr);

// One text line of a printer text file, converted from the old codes. The
// line ends at CR LF, a NUL or a byte 0xFF (none of them kept); a CR without
// a line feed after it stays. Bytes beyond kTextFileLineMax are skipped.
// nullopt when the file ends before the line's end.
std::optional<std::string> ReadTextRecordLine(std::FILE* file);

} // namespace rk

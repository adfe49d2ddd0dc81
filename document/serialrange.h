#pragma once
// Serial numbers without windows. SerialRange splits a start and an end
// value into a common prefix, a counter and a common suffix (AB-001 to
// AB-120), and counts from one to the other in decimal, hexadecimal or
// letters, upward or downward, by a step. FindSerialLine finds the one line
// in which two poles differ, and ExpandSerialRange is the editor's expansion
// command on a document: it inserts one copy of the start pole per value,
// within the capacity, and can be stopped between poles. The RKT import
// uses SerialRange directly, so this library links nothing of the editor.
#include "document/editdocument.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rk {

// The counting modes, the index of the mode list.
enum SerialMode : int { smDecimal = 0, smHexadecimal = 1, smLetters = 2 };

// The range of one expansion: the mode and step it is read with, and the
// parts of the two values. The counters advance as the series is made.
class SerialRange {
public:
    int Mode = smDecimal;
    int Step = 1; // 1..20

    std::string Prefix;
    std::string Suffix;
    std::string StartCounter; // while counting upward, the last value made
    std::string EndCounter;   // while counting downward, the last value made
    std::uint8_t UpperCaseFlag = 0;
    std::uint8_t Ascending = 0;

    // Splits the two values; false when they do not form a range. A failed
    // split leaves no counters behind, so NextSerialValue then gives nothing.
    bool ParseSerialRange(const std::string& start, const std::string& end);
    // The next value with prefix and suffix, or empty at the end of the series.
    std::string NextSerialValue();
    std::string IncrementCounter(const std::string& counter) const;
    // Whether `counter` is a counter of `mode`; sets UpperCaseFlag from it.
    bool CheckCounterText(const std::string& counter, int mode);
    static int CompareCounters(const std::string& a, const std::string& b);
    bool IsCounterChar(char c) const;
    bool SameCounterClass(char a, char b) const;

    // How many values the series makes at most: the distance of the two
    // counters divided by the step, rounded up. Empty when a counter does
    // not fit a 32-bit number; such a range is refused, never wrapped.
    std::optional<int> EstimateCount() const;
    // Whether a value made is the value that ends the series. Hexadecimal
    // digits compare without regard to case: 1f ends a series up to 1F.
    bool IsEndValue(const std::string& value, const std::string& endText) const;

private:
    bool SameCounter(const std::string& a, const std::string& b) const;
    std::string Normalised(std::string counter) const;
    bool Fail();
};

// The line tag of the line list's index: 0-2 first paragraph, 3-5 second.
int SerialLineTag(int index);

// 1-6: the list index + 1 of the only line whose text differs between the
// poles; 0 when none differs; -1 when a pole is missing, their line counts
// differ, a line's font differs, or more than one line differs.
int FindSerialLine(const KDat* a, const KDat* b);

// The line list's items (UTF-8) for a document and its start pole.
std::vector<std::string> SerialLineItems(const EditDocument& doc, const KDat* start);

// The outcome of the expansion command.
enum class SerialResult {
    Done,
    Cancelled,   // stopped by the operator; the poles made stay
    NoRoom,      // "データが多すぎます": the capacity does not allow the series
    NotARange,   // "連番を作成できませんでした": the values do not form a range
    TooManyRows, // "選択データが多すぎます": three or more rows selected
    NotSerial,   // "選択データでは連番は作成できません": the two poles differ in more than one line
};

// The operator's message for a result in UTF-8, empty when none is shown.
const char* SerialResultMessage(SerialResult result);

// One expansion as the command sets it up.
struct SerialExpansion {
    KDat* StartPole = nullptr;
    KDat* EndPole = nullptr; // the next pole when two rows are selected
    int LineTag = tagLine1;
    std::string TopText;  // the start value
    std::string LastText; // the end value
    // Asked before each pole; false stops the expansion (the cancel box
    // was closed). Null: never stopped.
    std::function<bool()> KeepGoing;
};

// Inserts the series after the start pole (Algorithms of the command from
// the parse on). `made` receives the number of poles inserted, `select` the
// pole the editor selects afterwards (null when none). A series that ran
// marks the document changed, also when it made no pole or was stopped; a
// refusal leaves the mark as it was.
SerialResult ExpandSerialRange(EditDocument& doc, SerialRange& range, const SerialExpansion& job, int* made,
                               KDat** select);

} // namespace rk

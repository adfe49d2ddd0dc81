/*
 * Builds serial numbers between two texts that differ only in one counter run, and inserts one
 * pole per value after a start pole. ParseSerialRange splits the start and end texts into a shared
 * Prefix, two counters and a shared Suffix. ExpandSerialRange then uses EstimateCount to check
 * capacity first, and pulls each value from NextSerialValue, which steps one counter by Step
 * through IncrementCounter. The FindSerialLine, SerialLineItems and SerialResultMessage helpers
 * find the differing line, name the selectable lines and give a result's message.
 */
#include "document/serialrange.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace rk {

namespace {

bool Digit(char c) {
    return c >= '0' && c <= '9';
}
bool UpperHex(char c) {
    return Digit(c) || (c >= 'A' && c <= 'F');
}
bool LowerHex(char c) {
    return Digit(c) || (c >= 'a' && c <= 'f');
}
bool Upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool Lower(char c) {
    return c >= 'a' && c <= 'z';
}

std::string ToUpper(std::string s) {
    for (char& c : s)
        if (Lower(c)) c = char(c - 'a' + 'A');
    return s;
}
std::string ToLower(std::string s) {
    for (char& c : s)
        if (Upper(c)) c = char(c - 'A' + 'a');
    return s;
}

// A counter as a 32-bit number in `base`; empty when it does not fit.
std::optional<std::int64_t> CounterValue(const std::string& counter, int base) {
    // from_chars into an int32 refuses values above 2147483647, so a longer counter gives nothing.
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(counter.data(), counter.data() + counter.size(), v, base);
    if (ec != std::errc() || end != counter.data() + counter.size()) return std::nullopt;
    return v;
}

} // namespace

// Hex takes digits of either case, letters any ASCII letter, and any other mode decimal digits
// only.
bool SerialRange::IsCounterChar(char c) const {
    switch (Mode) {
    case smHexadecimal:
        return UpperHex(c) || LowerHex(c);
    case smLetters:
        return Upper(c) || Lower(c);
    default:
        return Digit(c);
    }
}

// Hex splits by case, so 'a' and 'A' start different runs; digits match both hex classes.
bool SerialRange::SameCounterClass(char a, char b) const {
    switch (Mode) {
    case smHexadecimal:
        return (UpperHex(a) && UpperHex(b)) || (LowerHex(a) && LowerHex(b));
    case smLetters:
        return (Upper(a) && Upper(b)) || (Lower(a) && Lower(b));
    default:
        return Digit(a) && Digit(b);
    }
}

// Carries from the right: decimal "199" gives "200", hex "9F" gives "A0", and a full carry
// prepends 1, so "FF" gives "100". Letters mode bumps only the first character.
std::string SerialRange::IncrementCounter(const std::string& counter) const {
    std::string v = counter;
    if (v.empty()) return v;
    if (Mode == smLetters) {
        v[0] = char(v[0] + 1);
        return v;
    }
    const bool hex = Mode == smHexadecimal;
    for (std::size_t i = v.size(); i-- > 0;) {
        char& c = v[i];
        if (!hex && c == '9') {
            c = '0';
        } else if (hex && (c == 'F' || c == 'f')) {
            c = '0';
        } else if (hex && c == '9') {
            // Upper case whatever the counter's case; Normalised sets the case afterwards.
            c = 'A';
            return v;
        } else {
            c = char(c + 1);
            return v;
        }
    }
    return "1" + v;
}

// Hex and letters also record the counter's case in UpperCaseFlag. A mixed-case hex counter such
// as "aF" fails, and letters look only at the first character.
bool SerialRange::CheckCounterText(const std::string& counter, int mode) {
    if (counter.empty()) return false;
    const auto all = [&](bool (*ok)(char)) { return std::all_of(counter.begin(), counter.end(), ok); };
    switch (mode) {
    case smHexadecimal:
        if (all(UpperHex)) {
            UpperCaseFlag = 1;
            return true;
        }
        if (all(LowerHex)) {
            UpperCaseFlag = 0;
            return true;
        }
        return false;
    case smLetters:
        if (Upper(counter[0])) {
            UpperCaseFlag = 1;
            return true;
        }
        if (Lower(counter[0])) {
            UpperCaseFlag = 0;
            return true;
        }
        return false;
    default:
        return all(Digit);
    }
}

// The longer text is larger; equal lengths compare byte by byte after upper-casing, which keeps
// number order because '0'-'9' sort below 'A'-'F'. "9" against "10" gives -1.
int SerialRange::CompareCounters(const std::string& a, const std::string& b) {
    const std::string x = ToUpper(a);
    const std::string y = ToUpper(b);
    if (x == y) return 0;
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i]) return (unsigned char)x[i] < (unsigned char)y[i] ? -1 : 1;
    return 0;
}

// A failed parse leaves no half-split range behind.
bool SerialRange::Fail() {
    Prefix.clear();
    Suffix.clear();
    StartCounter.clear();
    EndCounter.clear();
    return false;
}

// For example, decimal "AB-009" and "AB-012" give Prefix "AB-0", counters "09" and "12", an empty
// Suffix and Ascending 1.
bool SerialRange::ParseSerialRange(const std::string& start, const std::string& end) {
    Prefix.clear();
    Suffix.clear();
    StartCounter.clear();
    EndCounter.clear();
    std::string s = start;
    std::string e = end;
    if (s == e || s.empty() || e.empty()) return Fail();
    if (Mode == smLetters && s.size() != e.size()) return Fail();

    // The first difference (0-based here), or the shorter text's last place.
    const std::size_t shorter = std::min(s.size(), e.size());
    // For "AB-009" and "AB-012", p stops at 4, the '0' against the '1'.
    std::size_t p = 0;
    while (p + 1 < shorter && s[p] == e[p])
        ++p;
    // The prefix ends before the counter run that holds the difference.
    const auto runStart = [&](const std::string& t) -> std::ptrdiff_t {
        // Walks left to where the counter run holding the difference (or ending just before it)
        // begins; the result is the prefix length, -1 when there is no run.
        std::ptrdiff_t j = std::ptrdiff_t(p) + 1; // 1-based
        if (!IsCounterChar(t[p])) --j;
        if (j == 0) return -1;
        while (j > 0 && IsCounterChar(t[std::size_t(j - 1)]))
            --j;
        return j;
    };
    const std::ptrdiff_t j = runStart(s);
    const std::ptrdiff_t k = runStart(e);
    // Both texts must start that run at the same place; "AB-009" and "AB-012" both give 3.
    if (j < 0 || k < 0 || j != k) return Fail();
    std::size_t prefix = std::size_t(j);
    // Zeros at the same place in both texts join the prefix, so "009" and "012" leave "09" and
    // "12".
    if (Mode != smLetters)
        while (prefix < s.size() && prefix < e.size() && s[prefix] == '0' && e[prefix] == '0')
            ++prefix;
    if (prefix > 0) {
        Prefix = s.substr(0, prefix);
        s.erase(0, prefix);
        e.erase(0, prefix);
        if (s.empty() || e.empty()) return Fail();
    }

    std::size_t n = 0;
    // The start counter takes only characters of the end text's first character's class, so both
    // counters share one class and, in hex, one case.
    while (n < s.size() && SameCounterClass(s[n], e[0]))
        ++n;
    if (n == 0) return Fail();
    StartCounter = s.substr(0, n);
    s.erase(0, n);
    n = 0;
    while (n < e.size() && SameCounterClass(e[n], StartCounter[0]))
        ++n;
    EndCounter = e.substr(0, n);
    e.erase(0, n);
    // Whatever follows the two counters must be the same text; it becomes the Suffix.
    if (s != e) return Fail();
    Suffix = s;

    // Equal-width counters give their matching leading characters to the prefix: "109" and "112"
    // leave Prefix "1" and counters "09" and "12".
    if (StartCounter.size() == EndCounter.size()) {
        while (!StartCounter.empty() && StartCounter[0] == EndCounter[0]) {
            Prefix += StartCounter[0];
            StartCounter.erase(0, 1);
            EndCounter.erase(0, 1);
        }
    }
    // The end counter is checked last, so its case is the one NextSerialValue writes.
    if (!CheckCounterText(StartCounter, Mode) || !CheckCounterText(EndCounter, Mode)) return Fail();
    if (Mode != smLetters && StartCounter.size() != EndCounter.size() &&
        (StartCounter[0] == '0' || EndCounter[0] == '0')) {
        // A lone zero may start a longer range; any other leading zero
        // fixes the width and cannot grow into a longer counter.
        const bool loneZero =
            (StartCounter == "0" && EndCounter[0] != '0') || (EndCounter == "0" && StartCounter[0] != '0');
        // For example, "0" to "15" passes, but "08" to "112" fails.
        if (!loneZero) return Fail();
    }
    // Equal counters count as ascending.
    Ascending = CompareCounters(StartCounter, EndCounter) <= 0 ? 1 : 0;
    return true;
}

std::string SerialRange::Normalised(std::string counter) const {
    return UpperCaseFlag ? ToUpper(std::move(counter)) : ToLower(std::move(counter));
}

bool SerialRange::SameCounter(const std::string& a, const std::string& b) const {
    return Mode == smHexadecimal ? ToUpper(a) == ToUpper(b) : a == b;
}

// Moves one counter at least one step toward the other and returns the full text, or empty once
// the counters meet or a step would pass the other. Descending mode raises EndCounter, so start 5
// and end 1 yield 2, 3, 4, 5.
std::string SerialRange::NextSerialValue() {
    if (SameCounter(StartCounter, EndCounter)) return {};
    const int n = std::max(1, Step);
    if (Ascending) {
        std::string v = StartCounter;
        for (int i = 0; i < n; ++i)
            v = IncrementCounter(v);
        // Start 1 and end 6 with Step 2 yield 3 and 5, then stop.
        if (CompareCounters(v, EndCounter) > 0) return {};
        StartCounter = Normalised(std::move(v));
        return Prefix + StartCounter + Suffix;
    }
    std::string v = EndCounter;
    for (int i = 0; i < n; ++i)
        v = IncrementCounter(v);
    if (CompareCounters(StartCounter, v) < 0) return {};
    EndCounter = Normalised(std::move(v));
    return Prefix + EndCounter + Suffix;
}

// Counts the steps, rounded up: decimal "1" to "10" with Step 4 gives (9 + 3) / 4 = 3. Letters use
// the first character's code.
std::optional<int> SerialRange::EstimateCount() const {
    std::int64_t a, b;
    if (Mode == smLetters) {
        if (StartCounter.empty() || EndCounter.empty()) return std::nullopt;
        a = (unsigned char)StartCounter[0];
        b = (unsigned char)EndCounter[0];
    } else {
        const int base = Mode == smHexadecimal ? 16 : 10;
        const auto x = CounterValue(StartCounter, base);
        const auto y = CounterValue(EndCounter, base);
        if (!x || !y) return std::nullopt;
        a = *x;
        b = *y;
    }
    const std::int64_t step = std::max(1, Step);
    const std::int64_t d = a > b ? a - b : b - a;
    return int((d + step - 1) / step);
}

// Hex matches the end text in any case.
bool SerialRange::IsEndValue(const std::string& value, const std::string& endText) const {
    return Mode == smHexadecimal ? ToUpper(value) == ToUpper(endText) : value == endText;
}

// Indexes 0 to 2 map to '1' to '3', and 3 to 5 to 'a' to 'c'.
int SerialLineTag(int index) {
    return index <= 2 ? '1' + index : 'a' + (index - 3);
}

// Gives the 1-based index of the one line whose text differs, or 0 when none does. Different line
// counts, a font difference, a second differing line, or text on a line only one pole has give -1.
int FindSerialLine(const KDat* a, const KDat* b) {
    if (!a || !b || a->Lines != b->Lines) return -1;
    int found = 0;
    for (int i = 0; i < 6; ++i) {
        const talk* x = a->FindItemByTag(SerialLineTag(i));
        const talk* y = b->FindItemByTag(SerialLineTag(i));
        if (x && y) {
            if (x->Font->Name != y->Font->Name || x->Font->Height != y->Font->Height) return -1;
            if (x->Text != y->Text) {
                if (found) return -1;
                found = i + 1;
            }
        } else if (x || y) {
            if (!(x ? x : y)->Text.empty()) return -1;
        }
    }
    return found;
}

std::vector<std::string> SerialLineItems(const EditDocument& doc, const KDat* start) {
    static const char* const areas[] = {"データ１", "データ２", "データ３",
                                        "データ４", "データ５", "データ６"};
    static const char* const lines[] = {"１行目", "２行目", "３行目"};
    static const char* const second[] = {"２段落１行目", "２段落２行目", "２段落３行目"};
    std::vector<std::string> items;
    if (doc.CustomLayout == 1) {
        for (int i = 0; i < std::clamp(doc.CustomAreaCount, 0, 6); ++i)
            items.push_back(areas[i]);
        return items;
    }
    const int para = start ? start->SecondParagraphLines() : 0;
    // With a second paragraph, all three first-paragraph lines are listed; with no start pole, one
    // line is listed.
    const int first = para > 0 ? 3 : start ? int(start->Lines) : 1;
    for (int i = 0; i < first; ++i)
        items.push_back(lines[i]);
    for (int i = 0; i < para; ++i)
        items.push_back(second[i]);
    return items;
}

const char* SerialResultMessage(SerialResult result) {
    switch (result) {
    case SerialResult::NoRoom:
        return kTooManyPoles;
    case SerialResult::NotARange:
        return "連番を作成できませんでした";
    case SerialResult::TooManyRows:
        return "選択データが多すぎます";
    case SerialResult::NotSerial:
        return "選択データでは連番は作成できません";
    default:
        return "";
    }
}

namespace {

// Adds an empty item with the tag when there is none, so the value always has a place.
talk* LineItem(KDat* pole, int tag) {
    talk* item = pole->FindItemByTag(tag);
    if (!item) {
        item = pole->AddPoleText("");
        item->LineTag = tag;
    }
    return item;
}

} // namespace

// Each new pole is a copy of the start pole with the value on job.LineTag. made receives the count
// and select the pole to show.
SerialResult ExpandSerialRange(EditDocument& doc, SerialRange& range, const SerialExpansion& job, int* made,
                               KDat** select) {
    if (made) *made = 0;
    if (select) *select = nullptr;
    KDat* start = job.StartPole;
    if (!start) return SerialResult::NotARange;
    doc.RelayoutPole(start);
    if (!range.ParseSerialRange(job.TopText, job.LastText)) return SerialResult::NotARange;
    const std::optional<int> estimate = range.EstimateCount();
    // With capacity 100 and 95 leaves, an estimate of 6 gives NoRoom before anything is made.
    if (!estimate || doc.PoleCapacity < doc.LeafCount() + *estimate) return SerialResult::NoRoom;

    const bool twoRows = job.EndPole != nullptr;
    std::string endText, value;
    // Ascending, the start text already has its pole, so the next value comes first. Descending on
    // one row, the end text itself is made first; an end row already holds it.
    if (range.Ascending) {
        endText = job.LastText;
        value = range.NextSerialValue();
    } else {
        endText = job.TopText;
        value = twoRows ? range.NextSerialValue() : job.LastText;
    }

    SerialResult result = SerialResult::Done;
    KDat* at = start;
    KDat* first = nullptr;
    KDat* last = nullptr;
    int count = 0;
    while (!value.empty()) {
        if (job.KeepGoing && !job.KeepGoing()) {
            result = SerialResult::Cancelled;
            break;
        }
        // The end value already has a pole on an end row, or as the start pole when descending.
        if (range.IsEndValue(value, endText) && (twoRows || !range.Ascending)) break;
        // The estimate is checked first; a series that still meets the
        // capacity ends here with what it made, the chain whole.
        if (doc.LeafCount() >= doc.PoleCapacity) {
            result = SerialResult::NoRoom;
            break;
        }
        KDat* p = doc.NewPole();
        p->PrevPole = at;
        p->NextPole = at->NextPole;
        if (at->NextPole) at->NextPole->PrevPole = p;
        at->NextPole = p;
        doc.SetPoleCount(doc.PoleCount + 1);
        p->CopyPoleFrom(start);
        p->Color = kPoleColor;
        LineItem(p, job.LineTag)->Text = value;
        doc.RelayoutPole(p);
        ++count;
        if (!first) first = p;
        last = p;
        // Descending poles all go right after the start pole and push earlier ones down, so 5 to 1
        // reads 5, 4, 3, 2, 1.
        if (range.Ascending) at = p;
        value = range.NextSerialValue();
    }
    if (made) *made = count;
    // Marked changed whatever was made: the start pole was laid out again,
    // and its value may have been typed just now.
    doc.Modified = 1;
    // Without an end row, select gets the new pole farthest from the start.
    if (select) {
        if (twoRows)
            *select = job.EndPole;
        else if (count > 0)
            *select = range.Ascending ? last : first;
    }
    return result;
}

} // namespace rk

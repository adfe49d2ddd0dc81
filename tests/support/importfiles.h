#pragma once
// The older printers' binary data files, built field by field for the tests
// and benchmarks of the import plug-ins. Each builder writes only what its
// reader looks at; every other byte is 0.
#include <cstdint>
#include <string>
#include <string_view>

namespace rk::test {

inline void PutBytes(std::string& bytes, std::size_t at, std::string_view value) {
    if (bytes.size() < at + value.size()) bytes.resize(at + value.size(), '\0');
    bytes.replace(at, value.size(), value);
}

inline void PutByte(std::string& bytes, std::size_t at, unsigned value) {
    PutBytes(bytes, at, std::string(1, char(value & 0xFF)));
}

inline void PutU16(std::string& bytes, std::size_t at, unsigned value) {
    PutByte(bytes, at, value);
    PutByte(bytes, at + 1, value >> 8);
}

// A fixed-width text field: the text, NUL-padded, cut to the width.
inline std::string TextField(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, '\0');
    return field;
}

// A measure: whole millimetres and a fraction byte.
struct Mm {
    unsigned whole = 0;
    unsigned fraction = 0;
};

// ".QN2" and ".RKL": header 26, settings 31, records to the end.
struct Qn2File {
    unsigned charGap = 2, lineGap = 2;
    Mm width{6, 0}, pitch{15, 0};
    char vertical = 0; // 'V' for vertical
    char dividing = 0; // '2' solid, '1' dotted
    std::string records;

    // byte1: a line digit or a group marker.
    Qn2File& Add(char size, unsigned byte1, std::string_view l1, std::string_view l2 = {},
                 std::string_view l3 = {}) {
        std::string r(1, size);
        r += char(byte1);
        r += TextField(l1, 9) + TextField(l2, 9) + TextField(l3, 9);
        records += r;
        return *this;
    }
    std::string Bytes() const {
        std::string b(26 + 31, '\0');
        PutByte(b, 8, charGap);
        PutByte(b, 14, lineGap);
        PutByte(b, 26 + 21, width.whole);
        PutByte(b, 26 + 22, width.fraction);
        PutByte(b, 26 + 23, pitch.whole);
        PutByte(b, 26 + 24, pitch.fraction);
        PutByte(b, 26 + 29, unsigned(vertical));
        PutByte(b, 26 + 30, unsigned(dividing));
        return b + records;
    }
};

struct RklFile {
    unsigned charGap = 2, lineGap = 2;
    Mm width{9, 0}, pitch{12, 5};
    char vertical = 0;
    std::string records;

    RklFile& Add(char size, char lines, std::string_view l1, std::string_view l2 = {},
                 std::string_view l3 = {}) {
        std::string r(1, size);
        r += lines;
        r += TextField(l1, 13) + TextField(l2, 13) + TextField(l3, 13);
        r.resize(43, '\0');
        records += r;
        return *this;
    }
    std::string Bytes() const {
        std::string b(26 + 31, '\0');
        PutByte(b, 9, charGap);
        PutByte(b, 16, lineGap);
        PutByte(b, 26 + 21, width.whole);
        PutByte(b, 26 + 22, width.fraction);
        PutByte(b, 26 + 23, pitch.whole);
        PutByte(b, 26 + 24, pitch.fraction);
        PutByte(b, 26 + 29, unsigned(vertical));
        return b + records;
    }
};

// ".RKT": header 24, settings 31, an optional 136-byte block, then as many
// 56-byte records as the header counts.
struct RktFile {
    bool block = false;
    char positionDot = 0; // 'F', 'B'
    char position = 0;    // 'L', 'R'
    unsigned charGap = 2, lineGap = 2;
    Mm width{3, 2};
    unsigned pitchWhole = 15, pitchFraction = 0;
    char vertical = 0;
    int count = -1; // -1: the records added
    std::string records;
    int added = 0;

    RktFile& Add(char size, char lines, std::string_view l1, std::string_view l2 = {}, unsigned quantity = 1,
                 char marker = 0) {
        std::string r(1, size);
        r += lines;
        r += '\0';
        r += TextField(l1, 25) + TextField(l2, 25);
        PutU16(r, 53, quantity);
        PutByte(r, 55, unsigned(marker));
        records += r;
        ++added;
        return *this;
    }
    std::string Bytes() const {
        std::string b(24 + 31, '\0');
        PutByte(b, 0, block ? 1 : 0);
        PutByte(b, 4, unsigned(positionDot));
        PutU16(b, 7, unsigned(count < 0 ? added : count));
        PutByte(b, 10, unsigned(position));
        PutByte(b, 13, charGap);
        PutByte(b, 19, lineGap);
        PutByte(b, 24 + 21, width.whole);
        PutByte(b, 24 + 22, width.fraction);
        PutU16(b, 24 + 23, pitchWhole);
        PutByte(b, 24 + 25, pitchFraction);
        PutByte(b, 24 + 29, unsigned(vertical));
        if (block) b += std::string(136, '\x55');
        return b + records;
    }
};

// ".QNB": header 89, then a marker byte and 23 bytes per record.
struct QnbFile {
    int count = -1; // the header's signed count; -1: the records added
    std::string width = "8.5";
    std::string pitch = "9.25";
    char horizontal = '1';
    char dotted = 0;
    std::string records;
    char end = '\0';       // the marker written after the last record
    bool endMarker = true; // false: the file ends right after the records
    int added = 0;

    QnbFile& Add(char size, unsigned lines, std::string_view l1, std::string_view l2 = {},
                 std::string_view l3 = {}, char marker = 'R') {
        std::string r(1, marker);
        r += size;
        r += char(lines);
        r += TextField(l1, 7) + TextField(l2, 7) + TextField(l3, 7);
        records += r;
        ++added;
        return *this;
    }
    std::string Bytes() const {
        std::string b(89, '\0');
        PutByte(b, 0, unsigned(count < 0 ? added : count));
        PutBytes(b, 48, width);
        PutBytes(b, 56, pitch);
        PutByte(b, 83, unsigned(horizontal));
        PutByte(b, 86, unsigned(dotted));
        b += records;
        if (endMarker) b += end;
        return b;
    }
};

} // namespace rk::test

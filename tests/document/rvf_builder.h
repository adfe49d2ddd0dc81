/*
 * Builds native data files byte by byte for the tests, independently of the program's writer. Rvf
 * appends little-endian integers, fixed-width NUL-padded text and runs of zeros to one string. The
 * record helpers write one header, pole or item record each from a field struct; the struct
 * defaults give a one-pole tube header. NativeFileTest parses such bytes into a fresh document
 * through ReadNativeFile and checks whether the read succeeded.
 */
#pragma once
// A tiny hand builder of native data files for the tests, written from the
// record tables and independent of the program's own writer, and a fixture
// that reads bytes into a fresh document.
#include "document/editdocument.h"
#include "document/nativefile.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"
#include "support/poleitems.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rk::test {

// Every writer returns *this, so a record can be written in one chained expression. b collects the
// file's bytes.
struct Rvf {
    std::string b;

    Rvf& u8(int v) {
        b.push_back(char(v & 0xFF));
        return *this;
    }
    // Low byte first, masked to eight bits: 0x1234 becomes 0x34 0x12.
    Rvf& u16(int v) { return u8(v).u8(v >> 8); }
    // Low half first: 0x00010002 becomes 02 00 01 00.
    Rvf& u32(std::uint32_t v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    // Cuts the text to the field width and pads it with NULs. A text as long as the field gets no
    // terminator; the 15-character id gets one NUL to fill 16 bytes.
    Rvf& text(const std::string& s, std::size_t field) {
        std::string f = s.substr(0, field);
        f.resize(field, '\0');
        b += f;
        return *this;
    }
    Rvf& zeros(std::size_t n) {
        b.append(n, '\0');
        return *this;
    }
};

struct HeaderFields {
    std::string id = "RK_DATAFILE    ";
    std::string version = "RK40Win Ver2.0 ";
    int workType = wtTube;
    // Width and pitch are each written as two single bytes, not as one 16-bit value.
    int width[2] = {4, 0};
    int pitch[2] = {20, 0};
    int poleCount = 1;
    int front[2] = {0, 0};
    int back[2] = {0, 0};
    int infoDividing = 1;
    int elastic = 0;
    int info = 0;
    int page = 0;
    int secondLines = 0;
    int secondFontHeight = 0;
    int defaultLines = 1;
    // Offsets: 32 bytes of id and version, 23 bytes of numbers, so this flag lands at byte 55 and
    // the header is 56 bytes long.
    int laidOut = 1; // byte 55
};

// The three 1 bytes after infoDividing are always written as they are; HeaderFields has no field
// for them.
inline Rvf& Header(Rvf& f, const HeaderFields& h) {
    f.text(h.id, 16).text(h.version, 16);
    f.u8(h.workType).u8(h.width[0]).u8(h.width[1]).u8(h.pitch[0]).u8(h.pitch[1]).zeros(2).u16(h.poleCount);
    f.u8(h.front[0]).u8(h.front[1]).u8(h.back[0]).u8(h.back[1]).u8(h.infoDividing).u8(1).u8(1).u8(1);
    f.u8(h.elastic).u8(h.info).u8(h.page).u8(h.secondLines).u8(h.secondFontHeight).u8(h.defaultLines);
    f.u8(h.laidOut);
    return f;
}

struct PoleFields {
    int pitch[2] = {20, 0};
    int width = 160;
    int quantity = 1;
    int lines = 1;
    int vertical = 0;
    int dividing = 0;
    int cut = 0;
    int position = 1;
    int split = 0;
    int charGap = 2;
    int lineGap = 2;
    int fontHeight = 24;
    int members = 0;
};

// A pole record is 24 bytes: the 0x11 mark, 17 bytes of fields, the member count, then 6 zeros.
inline Rvf& Pole(Rvf& f, const PoleFields& p) {
    f.u8(0x11).u8(p.pitch[0]).u8(p.pitch[1]).u16(p.width).u16(p.quantity).u8(p.lines).u8(p.vertical);
    f.u8(p.dividing).u8(p.cut).u8(p.position).u8(p.split).u8(p.charGap).u8(p.lineGap).u8(p.fontHeight);
    f.u16(p.members).zeros(6);
    return f;
}

struct ItemFields {
    int kind = otText;
    int tag = 0;
    TRect rect{0, 0, 0, 0};
    int style = 0;
    int lineWidth = 1;
    int fill = 1;
    std::string font;
    int fontHeight = 24;
    int angle = 0;
    int vertical = 0;
};

// The 57-byte record up to the block length.
inline Rvf& ItemHead(Rvf& f, const ItemFields& i) {
    // Writes 53 bytes; with the caller's 4-byte block length the head is 57.
    f.u8(0x12).u8(i.kind).u16(i.tag);
    f.u16(i.rect.Left).u16(i.rect.Top).u16(i.rect.Right).u16(i.rect.Bottom);
    f.u8(i.style).u8(i.lineWidth).u8(i.fill).zeros(2).text(i.font, 32).u16(i.fontHeight);
    f.u8(i.angle).u8(i.vertical);
    return f;
}

inline Rvf& TextItem(Rvf& f, const ItemFields& i, const std::string& text) {
    // The block length counts the closing NUL, so "AB" is written with length 3.
    ItemHead(f, i).u32(std::uint32_t(text.size() + 1));
    f.b += text;
    return f.u8(0);
}

// Takes the fields by value, so forcing otImage leaves the caller's fields as they were. The
// caller must pass exactly w*h pixel bytes, one per pixel.
inline Rvf& ImageItem(Rvf& f, ItemFields i, int w, int h, const std::vector<std::uint8_t>& pixels) {
    i.kind = otImage;
    // The length covers the two 4-byte sizes plus the pixels: a 3×2 image gives 8 + 6 = 14.
    ItemHead(f, i).u32(std::uint32_t(w * h + 8)).u32(std::uint32_t(w)).u32(std::uint32_t(h));
    f.b.append(pixels.begin(), pixels.end());
    return f;
}

// A document as the open command makes one, and the read of some bytes into it.
class NativeFileTest : public ::testing::Test {
protected:
    std::unique_ptr<EditDocument> NewDocument() {
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->PreviewWidth = 600;
        doc->PreviewHeight = 200;
        doc->PanelWidth = 600;
        return doc;
    }

    // Returns the document even when the read fails, so a test can inspect what a failed read left
    // behind; expectOk states which outcome is expected.
    std::unique_ptr<EditDocument> Read(const std::string& bytes, NativeReadInfo* info = nullptr,
                                       bool expectOk = true) {
        auto doc = NewDocument();
        ByteReader in(bytes);
        const bool ok = ReadNativeFile(in, *doc, nullptr, info);
        EXPECT_EQ(ok, expectOk);
        return doc;
    }

    static std::vector<const talk*> Items(const KDat& pole) {
        std::vector<const talk*> items;
        for (const talk* t = pole.GetFastTalk(); t; t = t->Next)
            items.push_back(t);
        return items;
    }

    static std::vector<KDat*> Chain(const EditDocument& doc) {
        std::vector<KDat*> poles;
        for (KDat* p = doc.HeadPole; p; p = p->NextPole)
            poles.push_back(p);
        return poles;
    }

    Settings settings;
    GlyphList glyphs;
};

} // namespace rk::test

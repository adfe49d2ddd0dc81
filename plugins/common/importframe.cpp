/*
 * Shared helpers for the import readers: measures from whole and fraction bytes, the opening read
 * of header and settings record, a pole chain grown on a PluginData record, fixed-width fields
 * turned into Shift-JIS lines, and the record's name and plug-in info. A reader reads the opening,
 * builds its poles through one PoleChain and adds lines to them. After a failed read, its record
 * goes to FreeImportedPoles.
 */
#include "plugins/common/importframe.h"

#include "document/kdat.h"
#include "document/nativebytes.h"
#include "document/oldcodes.h"
#include "document/settings.h"
#include "platform/cp932.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rk::import {

// The settings file is read again on every call.
int DocumentCapacity() {
    Settings settings;
    LoadSettings(SettingsFilePath(), settings);
    return settings.EditMax;
}

double Fraction(std::uint8_t v) {
    double f = v;
    // Each division shifts one decimal place: 125 becomes 12.5, 1.25, then .125; 0 stays 0.
    while (f >= 1.0)
        f /= 10.0;
    return f;
}

double Measure(unsigned whole, std::uint8_t fraction) {
    return double(whole) + Fraction(fraction);
}

bool ReadOpening(ByteReader& in, ReadProgress* progress, std::span<std::uint8_t> header,
                 SettingsRecord& settings) {
    if (progress) {
        progress->SetBlinkRate(0);
        progress->Show();
    }
    // The settings record is read only when the header was read in full.
    return in.Read(header.data(), header.size()) && in.Read(settings.bytes.data(), settings.bytes.size());
}

KDat* PoleChain::Last() {
    // A pole linked behind the kept end by other means is followed to.
    if (!tail_) tail_ = record_.FirstPole;
    // Starting from the kept end, the walk passes only the poles linked since, not the whole
    // chain.
    while (tail_ && tail_->NextPole)
        tail_ = tail_->NextPole;
    return tail_;
}

KDat* PoleChain::NewPole(const KDat* before) {
    auto* pole = new KDat;
    if (before) {
        pole->Height = before->Height;
        pole->CharGap = before->CharGap;
        pole->LineGap = before->LineGap;
    } else {
        // The height is truncated: a width of 12.3 with factor 1.0 gives 98.4, so 98.
        pole->Height = int(record_.Width * 8 * style_.HeightFactor);
        pole->CharGap = std::uint8_t(record_.CharGap);
        pole->LineGap = std::uint8_t(record_.LineGap);
    }
    pole->Pitch = record_.Pitch;
    // Every pole takes pitch and width from the record, not from the pole before it; a pitch of
    // 2.5 gives a width of 20.
    pole->Width = int(record_.Pitch * 8);
    pole->SetZoomScale(1);
    pole->Position = 1;
    pole->Quantity = 1;
    pole->SplitLines = 0;
    pole->RotateVertical = 0;
    pole->SetEditEnabledFlg(false);
    pole->Cut = style_.Cut;
    if (style_.ClearDividing) pole->SetDividingLine(dlNone);
    return pole;
}

KDat* PoleChain::Append() {
    KDat* last = Last();
    KDat* pole = NewPole(last);
    // On an empty chain the new pole becomes the record's head.
    if (last) {
        last->NextPole = pole;
        pole->PrevPole = last;
    } else {
        record_.FirstPole = pole;
    }
    tail_ = pole;
    return pole;
}

KDat* PoleChain::InsertAfter(KDat* after) {
    if (!after) {
        // A chain that already has a head gets nothing, and the caller gets null.
        if (record_.FirstPole) return nullptr;
        return tail_ = record_.FirstPole = NewPole(nullptr);
    }
    KDat* pole = NewPole(after);
    pole->NextPole = after->NextPole;
    if (after->NextPole) after->NextPole->PrevPole = pole;
    after->NextPole = pole;
    pole->PrevPole = after;
    // Moving the kept end only when inserting behind it keeps Last from stopping short of the new
    // pole.
    if (after == tail_) tail_ = pole;
    return pole;
}

bool FieldIsEmpty(std::string_view field) {
    return field.empty() || field.front() == '\0';
}

std::string FieldText(std::string_view field) {
    if (FieldIsEmpty(field)) return {};
    // find gives npos when there is no NUL, and min then keeps the whole field.
    return ConvertOldCodes(field.substr(0, std::min(field.find('\0'), field.size())));
}

void SetImportFont(KDat& pole, const std::string& name, int size) {
    pole.Font.Name = name;
    pole.Font.Height = size;
    // FontHeight is one byte, so the size is clamped: 300 gives 255, -5 gives 0.
    pole.FontHeight = std::uint8_t(std::clamp(size, 0, 255));
}

void AddPoleLine(KDat& pole, const std::string& text, int tag, int size) {
    // The host lays every pole out again when it copies it (the record's
    // Relayout): the line is placed there, not measured here.
    talk* item = pole.AddPoleText(text, TRect{});
    item->LineTag = tag;
    item->Font.SetHeight(size);
}

void AddFieldLine(KDat& pole, std::string_view field, int tag, int size) {
    if (FieldIsEmpty(field)) return;
    AddPoleLine(pole, FieldText(field), tag, size);
}

void FreeImportedPoles(PluginData* record) {
    if (!record) return;
    // Each pole is taken off the head and unlinked both ways before it is deleted, so the record
    // never points at a freed pole.
    while (KDat* pole = record->FirstPole) {
        record->FirstPole = pole->NextPole;
        pole->PrevPole = nullptr;
        pole->NextPole = nullptr;
        if (record->FirstPole) record->FirstPole->PrevPole = nullptr;
        delete pole; // takes its group members along
    }
    // The info pole is not in the chain and is freed on its own.
    delete record->InfoPole;
    record->InfoPole = nullptr;
}

namespace {
template <std::size_t N> void FillField(char (&field)[N], std::string_view text) {
    // At most N-1 bytes leave room for the terminating NUL, and the cut never splits a double-byte
    // character: a 4-byte field holds 3 bytes.
    const std::string_view cut = SjisCut(text, N - 1);
    std::memset(field, 0, N);
    if (!cut.empty()) std::memcpy(field, cut.data(), cut.size()); // an empty view may have no data
}
} // namespace

int FillPluginInfo(ImportInfo* info, std::string_view mask, std::string_view descriptionUtf8) {
    if (!info) return -1;
    FillField(info->Mask, mask);
    FillField(info->Description, Cp932(descriptionUtf8));
    info->HasOptions = 0;
    return 0;
}

bool SetDocumentName(PluginData& record, const std::filesystem::path& path) {
    const std::optional<std::string> name = PathToCp932(path.filename());
    // A name Shift-JIS cannot hold leaves the field all zeros.
    FillField(record.Name, name ? std::string_view(*name) : std::string_view());
    return name.has_value();
}

const std::string& TerminalFontName() {
    // Converted once, on first use, and kept for the program's life.
    static const std::string name = Cp932("端子文字");
    return name;
}

const std::string& TubeFontName() {
    static const std::string name = Cp932("チューブ文字");
    return name;
}

} // namespace rk::import

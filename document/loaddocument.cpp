#include "document/loaddocument.h"

#include "platform/font.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace rk {

namespace {

// A picture is copied as one bit per pixel, row by row with the bytes the
// width needs, and keeps the source's palette. The source stays untouched:
// a picture in another form is converted in a copy.
bool CopyPicture(const talk& from, talk& to) {
    if (!from.Image || from.Image->isNull()) return true;
    const QImage source = from.Image->format() == QImage::Format_Mono
                              ? *from.Image
                              : from.Image->convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    const int width = source.width();
    const int height = source.height();
    QImage copy(width, height, QImage::Format_Mono);
    if (copy.isNull()) return false;
    copy.setColorTable(source.colorTable());
    const std::size_t rowBytes = std::size_t(width / 8 + (width % 8 != 0 ? 1 : 0));
    for (int y = 0; y < height; ++y)
        std::memcpy(copy.scanLine(y), source.constScanLine(y), rowBytes);
    *to.Image = std::move(copy);
    return true;
}

bool CopyItem(KDat& target, const talk& from) {
    talk* item = nullptr;
    if (from.ObjType == otImage) {
        item = target.New(otImage);
        if (!CopyPicture(from, *item)) {
            target.Del(item);
            return false;
        }
    } else {
        // Every other kind is made as a pole text and then given its kind;
        // it keeps the source's rectangle, so it is not measured.
        item = target.AddPoleText(from.Text, from.Rect);
        item->Text = from.Text;
        item->ObjType = from.ObjType;
        item->Font.SetName(from.Font->Name);
        item->Font.SetHeight(from.Font->Height);
    }
    item->LineTag = from.LineTag;
    item->Active = 0;
    item->Rect = from.Rect;
    item->LineStyle = from.LineStyle;
    item->LineWidth = from.LineWidth;
    item->Fill = from.Fill;
    item->Vertical = from.Vertical;
    item->Angle = from.Angle;
    return true;
}

// The members a group pole really carries: its count, but never past the
// end of its member chain.
int MemberChainLength(const KDat& pole) {
    int n = 0;
    for (const KDat* m = pole.FirstMember; m && n < pole.MemberCount; m = m->NextPole)
        ++n;
    return n;
}

void Relayout(EditDocument& doc, KDat* pole) {
    const TextWidthScope measureOnce;
    pole->RebuildPole(0);
    doc.RelayoutPole(pole);
}

// Takes the last pole off the chain again: it could not be filled.
void DropLastPole(EditDocument& doc, KDat* pole) {
    if (doc.HeadPole == pole) doc.HeadPole = nullptr;
    if (doc.CurrentPole == pole) doc.CurrentPole = pole->PrevPole ? pole->PrevPole : doc.HeadPole;
    delete pole; // unlinks itself
    doc.SetPoleCount(doc.PoleCount - 1);
}

// Copies the source's members, in order, under the group pole; its
// MemberCount counts those copied.
bool CopyMembers(EditDocument& doc, bool relayout, KDat& group, const KDat& source, int members) {
    KDat* last = nullptr;
    const KDat* from = source.FirstMember;
    for (int i = 0; i < members; ++i, from = from->NextPole) {
        KDat* member = doc.NewPole();
        if (!member) return false;
        if (!CopyLoadedPole(*member, *const_cast<KDat*>(from))) {
            delete member;
            return false;
        }
        if (relayout) Relayout(doc, member);
        if (last) {
            last->NextPole = member;
            member->PrevPole = last;
        } else {
            group.FirstMember = member;
        }
        last = member;
        ++group.MemberCount;
    }
    return true;
}

std::uint8_t Gap(std::int32_t dots) {
    return std::uint8_t(std::clamp<std::int32_t>(dots, 0, 255));
}

} // namespace

bool CopyLoadedPole(KDat& target, KDat& source) {
    target.Width = source.Width;
    target.Height = source.Height;
    target.Pitch = source.Pitch;
    target.RotateVertical = source.RotateVertical;
    target.Font.Name = source.Font.Name;
    target.Font.Height = source.Font.Height;
    target.CopyAttributesFrom(source);

    // The source's generated items replace the target's of the same tag, so
    // that no line or text is there twice when the pole is not laid out again.
    std::vector<std::int32_t> tags;
    for (const talk* t = source.Head; t; t = t->Next)
        if (t->LineTag != 0) tags.push_back(t->LineTag);
    for (talk* t = target.Head; t;) {
        talk* next = t->Next;
        if (std::find(tags.begin(), tags.end(), t->LineTag) != tags.end()) target.Del(t);
        t = next;
    }

    // From the bottom up, so the stacking order stays the source's.
    bool copied = true;
    for (const talk* t = source.Head; t && copied; t = t->Next)
        copied = CopyItem(target, *t);
    target.NotActive();
    return copied;
}

bool LoadDocument(EditDocument& doc, const PluginData& record, bool* full) {
    if (full) *full = false;
    if (record.WorkType > wtLongLabelCentre) return false;
    const auto noRoom = [full] {
        if (full) *full = true;
        return false;
    };
    const LoadingLayout loading(doc);
    const std::size_t nameLength = strnlen(record.Name, sizeof record.Name);
    if (nameLength > 0) doc.Caption.assign(record.Name, nameLength);
    doc.SetWorkType(record.WorkType);
    doc.WorkWidth = record.Width;
    doc.WorkPitch = record.Pitch;
    doc.DefaultCharGap = Gap(record.CharGap);
    doc.DefaultLineGap = Gap(record.LineGap);
    doc.FrontSpace = record.FrontSpace;
    doc.BackSpace = record.BackSpace;
    doc.ElasticPitch = record.ElasticPitch;
    doc.DotPrint = record.PositionDot;
    doc.InfoSize = record.InfoSize;

    // Only a nameplate has an information area, and only with a pole for it.
    if (doc.WorkType == wtPlate && doc.InfoSize > 0 && record.InfoPole) {
        if (!CopyLoadedPole(*doc.InfoPole, *record.InfoPole)) return false;
        doc.InfoPole->Visible = true;
    } else {
        doc.InfoSize = 0;
        doc.InfoPole->Visible = false;
    }

    const bool relayout = record.Relayout == 1;
    for (KDat* source = record.FirstPole; source; source = source->NextPole) {
        const int members = MemberChainLength(*source);
        // Each member keeps a grid row: a group that does not fit whole is
        // not added at all.
        if (members > 1 && doc.LeafCount() + members > doc.PoleCapacity) return noRoom();
        KDat* pole = doc.AppendLastPole(false);
        if (!pole) return noRoom();
        if (!CopyLoadedPole(*pole, *source)) {
            DropLastPole(doc, pole);
            return false;
        }
        if (relayout) Relayout(doc, pole);
        pole->MemberCount = 0;
        if (members > 0) {
            const bool copied = CopyMembers(doc, relayout, *pole, *source, members);
            doc.GroupBuilt(pole->MemberCount);
            if (!copied) return false;
        }
    }

    // The empty pole that waits for input.
    if (KDat* last = doc.AppendLastPole(true)) doc.CurrentPole = last;
    return true;
}

} // namespace rk

/*
 * Holds up to five queued documents in fixed arrays, with slot 0 the job being printed and every
 * slot past the count left null. Add appends at the end, and Advance drops the finished job by
 * shifting the rest down one place. Before that shift, Advance compares the finished job's row
 * with the next one to decide whether the operator must change the work.
 */
#include "printqueue.h"

#include "document/editdocument.h"
#include "document/worktexts.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"

#include <cmath>

namespace rk {

namespace {

const QString& SolverCaption() {
    static const QString& caption = kSolverCaption;
    return caption;
}

} // namespace

PrintQueue::Row PrintQueue::RowFor(const EditDocument& document) {
    return Row{document.Caption, WorkTypeName(document.WorkType), WorkWidthText(document.WorkWidth)};
}

// Bounds are checked against kSlots rather than the count; slots past the count are always null,
// so they give null as well.
EditDocument* PrintQueue::Slot(int i) const {
    return i >= 0 && i < kSlots ? slots_[std::size_t(i)] : nullptr;
}

bool PrintQueue::Contains(const EditDocument* document) const {
    for (int i = 0; i < count_; ++i)
        if (slots_[std::size_t(i)] == document) return true;
    return false;
}

int PrintQueue::Add(EditDocument* document) {
    if (count_ >= kSlots) {
        MessageBox(QStringLiteral("これ以上印字登録できません"), SolverCaption(), MB_OK | MB_ICONERROR);
        return -1;
    }
    // The new job takes the old count as its slot: with two queued it goes into slot 2 and the
    // count becomes 3.
    const int slot = count_++;
    slots_[std::size_t(slot)] = document;
    rows_[std::size_t(slot)] = RowFor(*document);
    return slot;
}

EditDocument* PrintQueue::Advance(QObject* boxOwner) {
    // With no job or only the finished one left, nothing follows, and everything is reset.
    if (count_ <= 1) {
        Clear();
        return nullptr;
    }
    EditDocument* next = slots_[1];
    // Rows 0 and 1 are compared before the shift below overwrites row 0.
    if (NeedsWorkChange(rows_[0], rows_[1], *next))
        MessageBox(FromCp932(WorkChangeMessage(rows_[1], *next)), SolverCaption(), MB_OK | MB_ICONINFORMATION,
                   boxOwner);
    for (int i = 0; i + 1 < kSlots; ++i) {
        slots_[std::size_t(i)] = slots_[std::size_t(i + 1)];
        rows_[std::size_t(i)] = rows_[std::size_t(i + 1)];
    }
    // The freed last slot is cleared so that slots past the count stay null for Slot and Contains.
    slots_[kSlots - 1] = nullptr;
    rows_[kSlots - 1] = Row{};
    --count_;
    return slots_[0];
}

void PrintQueue::Clear() {
    slots_.fill(nullptr);
    rows_.fill(Row{});
    count_ = 0;
}

bool NeedsWorkChange(const PrintQueue::Row& current, const PrintQueue::Row& next,
                     const EditDocument& nextDocument) {
    // Grid labels come on sheets: the same sheet serves the next job.
    const bool sameSheet = current.workType == next.workType && current.width == next.width &&
                           nextDocument.WorkType == wtGridLabel;
    return !sameSheet;
}

std::string WorkChangeMessage(const PrintQueue::Row& next, const EditDocument& nextDocument) {
    std::string text = Cp932("ワークを交換してください - ") + next.workType + ", " + next.width +
                       WidthUnit(nextDocument.WorkType) + " ";
    if (nextDocument.WorkType == wtGridLabel)
        text += "x " + std::to_string(static_cast<long long>(std::trunc(nextDocument.WorkPitch))) + "mm ";
    return text;
}

} // namespace rk

#pragma once
// The print monitor's queue: five document slots, slot 0 the job being
// printed, each with the row the monitor's list shows for it. Refusing a
// sixth job and asking the operator to change the work between two jobs
// go through the message box, so the queue runs without a window.
#include <array>
#include <string>

class QObject;

namespace rk {

class EditDocument;

class PrintQueue {
public:
    static constexpr int kSlots = 5;

    // What the list shows of a job, CP932: the document window's caption, the
    // work-type name and the width with one decimal.
    struct Row {
        std::string caption;
        std::string workType;
        std::string width;
        friend bool operator==(const Row&, const Row&) = default;
    };
    static Row RowFor(const EditDocument& document);

    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // The document of a slot; null for an empty slot or a bad index.
    EditDocument* Slot(int i) const;
    const Row& RowAt(int i) const { return rows_.at(std::size_t(i)); }
    bool Contains(const EditDocument* document) const;

    // Puts the document into the first free slot and returns it. When five
    // jobs are queued the operator is told "これ以上印字登録できません" and
    // the result is -1.
    int Add(EditDocument* document);

    // The queue's half of the end of a job: drops slot 0 and returns the
    // document to start next, null when none is left. When another job
    // follows, the operator is first asked to change the work, unless both
    // are grid labels of the same work name and width; the box stands over
    // `boxOwner` (null: the active window).
    EditDocument* Advance(QObject* boxOwner = nullptr);

    void Clear();

private:
    std::array<EditDocument*, kSlots> slots_{};
    std::array<Row, kSlots> rows_{};
    int count_ = 0;
};

// Whether the work must be changed from the job of row `current` to the next.
bool NeedsWorkChange(const PrintQueue::Row& current, const PrintQueue::Row& next,
                     const EditDocument& nextDocument);

// "ワークを交換してください - マークチューブ, 4.0φ " and, for a grid label,
// "x " + the pitch in whole millimetres + "mm ". CP932.
std::string WorkChangeMessage(const PrintQueue::Row& next, const EditDocument& nextDocument);

} // namespace rk

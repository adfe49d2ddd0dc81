#pragma once
// The poles most recently copied or cut in any editor. The main window
// keeps one clipboard for all its editors, so it outlives the editor that
// filled it; a paste copies its poles again and the clipboard keeps them.
#include "document/kdat.h"

namespace rk {

class PoleClipboard {
public:
    PoleClipboard() = default;
    ~PoleClipboard();
    PoleClipboard(const PoleClipboard&) = delete;
    PoleClipboard& operator=(const PoleClipboard&) = delete;

    // Destroys every stored pole (a group pole with its members).
    void ClearClipboard();
    // Stores a chain linked through NextPole and takes it over. Whatever was
    // stored before is destroyed, so nothing is lost track of.
    void SetClipboardPoles(KDat* first);
    // 1 when poles are stored, else 0.
    int ClipboardState() const { return first_ ? 1 : 0; }

    // The stored chain, null when empty. The poles stay the clipboard's; a
    // paste reads them (copying a pole passes through its selection state).
    KDat* FirstPole() const { return first_; }
    // Stored poles; a group pole counts once.
    int PoleCount() const;
    // What the stored poles take of a document's capacity: each group
    // member counts.
    int LeafCount() const;

private:
    KDat* first_ = nullptr;
};

} // namespace rk

/*
 * Keeps one entry per open data set and moves editors between memory and swap files.
 * RegisterDataSet swaps every other editor out before adding the new one, Step and ActivateCurrent
 * bring their target back through SwapIn, and SwapOutDataSet writes the document and destroys its
 * editor. The pole number, Modified and caption are stored in the entry at swap-out, because the
 * editor clears Modified, and SwapIn puts them back onto the new editor. ReadingSwapFile is set
 * around CreateEditor, so a RegisterDataSet call made meanwhile does nothing.
 */
#include "app/datasets/datasetlist.h"

#include "document/nativefile.h"
#include "platform/tempfile.h"

#include <algorithm>

namespace rk {

namespace {
// Errors are ignored: a file that cannot be removed stays on disk and the caller goes on.
void RemoveFile(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
} // namespace

DataSetList::DataSetList(DataSetEditors& editors, const Settings& settings, const Glyphset* glyphsets,
                         std::filesystem::path swapFolder)
    : editors_(editors), settings_(settings), glyphsets_(glyphsets), swapFolder_(std::move(swapFolder)) {}

DataSetList::~DataSetList() {
    DeleteSwapFiles();
}

int DataSetList::Find(const DataSetEditor* editor) const {
    // Without this check a null editor would match every swapped-out entry, whose Editor is null.
    if (!editor) return -1;
    for (int i = Count() - 1; i >= 0; --i)
        if (DataSets[i].Editor == editor) return i;
    return -1;
}

DataSetEditor* DataSetList::CurrentEditor() const {
    // Empty list (-1) or a swapped-out active entry both give nullptr.
    if (CurrentDataSet < 0 || CurrentDataSet >= Count()) return nullptr;
    return DataSets[CurrentDataSet].Editor;
}

void DataSetList::RegisterDataSet(DataSetEditor* editor) {
    if (!editor || ReadingSwapFile) return;
    // A failed swap-out leaves that editor in memory beside the new one.
    for (auto& entry : DataSets)
        if (entry.Editor) SwapOutDataSet(entry.Editor);
    TmpFileInfo entry;
    entry.Editor = editor;
    DataSets.push_back(std::move(entry));
    CurrentDataSet = Count() - 1;
}

void DataSetList::UnregisterDataSet(DataSetEditor* editor) {
    const int index = Find(editor);
    if (index < 0) return;
    DataSets.erase(DataSets.begin() + index);
    // The index keeps naming the same entry when one before it goes, and the
    // one that followed when the active entry itself goes.
    if (index < CurrentDataSet) --CurrentDataSet;
    // Three entries with entry 2 active and removed: the index is not below 2, so the clamp gives
    // 1; an emptied list gives -1.
    CurrentDataSet = std::min(CurrentDataSet, Count() - 1);
}

bool DataSetList::SwapOutDataSet(DataSetEditor* editor) {
    const int index = Find(editor);
    if (index < 0) return false;
    TmpFileInfo& entry = DataSets[index];
    EditDocument& doc = editor->Document();
    // The editor's own pole: it need not be the one the main window shows.
    entry.PoleNumber = std::max(doc.PoleNumber(doc.CurrentPole), 1);
    entry.Modified = doc.Modified;
    entry.Caption = doc.Caption;
    // The entry is updated even when the editor stays in memory.
    if (!editor->Enabled() || editors_.InUseByPrinter(doc)) return false;

    const auto path = CreateTempFile("RVT", swapFolder_);
    if (path.empty()) return false;
    // A partly written file is removed and the editor stays, so no entry points at a broken file.
    if (WriteDataFile(path, doc, editor->Page()) != 0) {
        RemoveFile(path);
        return false;
    }
    entry.SwapPath = path;
    entry.Editor = nullptr;
    // The real value is already in the entry, and SwapIn restores it.
    doc.Modified = 0;
    editors_.DestroyEditor(editor);
    return true;
}

bool DataSetList::SwapIn(int index) {
    if (index < 0 || index >= Count()) return false;
    if (DataSets[index].Editor) return true;
    if (DataSets[index].SwapPath.empty()) return false;
    // Stays -1 when the file gives no page, and ShowPage is then skipped.
    int page = -1;
    auto doc = ReadTempDataSet(DataSets[index].SwapPath, settings_, glyphsets_, &page);
    if (!doc) return false;
    ReadingSwapFile = 1;
    DataSetEditor* editor = editors_.CreateEditor(std::move(doc));
    ReadingSwapFile = 0;
    // The swap path is kept, so the entry stays swapped out and can be tried again.
    if (!editor) return false;

    TmpFileInfo& entry = DataSets[index];
    entry.Editor = editor;
    EditDocument& back = editor->Document();
    back.Modified = entry.Modified;
    back.Caption = entry.Caption;
    if (page >= 0) editor->ShowPage(page);
    back.JumpToPole(entry.PoleNumber);
    editor->Focus();
    // The file is deleted only once the editor holds its document.
    RemoveFile(entry.SwapPath);
    entry.SwapPath.clear();
    return true;
}

bool DataSetList::Step(int direction, DataSetEditor* active) {
    if (DataSets.empty()) return false;
    if (!active) active = CurrentEditor();
    // Any direction that is not negative counts as +1. With three entries and entry 0 active, -1
    // gives -1, which wraps to 2.
    int target = CurrentDataSet + (direction < 0 ? -1 : 1);
    if (target < 0) target = Count() - 1;
    if (target >= Count()) target = 0;

    // The result is ignored: an editor that must stay remains in memory.
    if (active) SwapOutDataSet(active);
    TmpFileInfo& entry = DataSets[target];
    if (entry.Editor) {
        if (entry.Editor->Enabled()) {
            entry.Editor->Focus();
        } else {
            entry.Editor->Activate();
            editors_.FocusPrintMonitor();
        }
        CurrentDataSet = target;
        return true;
    }
    // CurrentDataSet stays as it was, though the active editor may already be swapped out.
    if (!SwapIn(target)) return false;
    CurrentDataSet = target;
    DataSets[target].Editor->Activate();
    return true;
}

void DataSetList::ActivateCurrent() {
    if (CurrentDataSet < 0 || CurrentDataSet >= Count()) return;
    if (DataSetEditor* editor = DataSets[CurrentDataSet].Editor)
        editor->Focus();
    else if (SwapIn(CurrentDataSet))
        DataSets[CurrentDataSet].Editor->Activate();
}

bool DataSetList::QueryCloseSwappedOut(const std::function<bool(DataSetEditor&)>& askClose,
                                       const std::function<bool(TmpFileInfo&)>& unreadable) {
    for (int i = Count() - 1; i >= 0; --i) {
        // A closed editor leaves the list, so the list can shrink below i.
        if (i >= Count()) continue;
        TmpFileInfo& entry = DataSets[i];
        // Only swapped-out entries with Modified exactly 1, not already given up, need a question.
        if (entry.Editor || entry.Modified != 1 || entry.KeepSwapFile) continue;
        if (!SwapIn(i)) {
            if (!unreadable(entry)) return false;
            // Later passes skip it, and DeleteSwapFiles leaves its file.
            entry.KeepSwapFile = true;
            continue;
        }
        // The entry being asked about is the active one while its question is open.
        CurrentDataSet = i;
        if (!askClose(*DataSets[i].Editor)) return false;
    }
    return true;
}

void DataSetList::DeleteSwapFiles() {
    for (int i = Count() - 1; i >= 0; --i)
        if (!DataSets[i].SwapPath.empty() && !DataSets[i].KeepSwapFile) RemoveFile(DataSets[i].SwapPath);
    // The list is emptied only after the paths are read.
    DataSets.clear();
    CurrentDataSet = -1;
}

} // namespace rk

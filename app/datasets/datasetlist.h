#pragma once
// The list of open data sets. Only the active data set's editor stays in
// memory, with any editor that must not go away (its document is queued or
// printing, or a file is being read into it, or its swap file could not be
// written); every other data set waits in a swap file, a native data file
// named "RVT….tmp" in the temporary folder, and is read back into a new
// editor when it is needed again.
//
// The list knows editors only through DataSetEditor and makes and destroys
// them through DataSetEditors, so it runs without windows.
#include "document/editdocument.h"
#include "document/nativefile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rk {

class DataSetEditor {
public:
    virtual ~DataSetEditor() = default;
    virtual EditDocument& Document() = 0;
    // False while a print job or a reader holds the editor.
    virtual bool Enabled() const = 0;
    virtual void Focus() {}
    // The editor's own activation step (panel, tool buttons).
    virtual void Activate() {}
    // The page the editor shows (npTextPage, npPreviewPage): the swap file
    // keeps it, and the editor read back shows it again.
    virtual int Page() const { return npTextPage; }
    virtual void ShowPage(int /*page*/) {}
};

class DataSetEditors {
public:
    virtual ~DataSetEditors() = default;
    // A new editor showing a document read back from its swap file.
    virtual DataSetEditor* CreateEditor(std::unique_ptr<EditDocument> document) = 0;
    // Destroys an editor without its close query.
    virtual void DestroyEditor(DataSetEditor* editor) = 0;
    // True while the printer has the document queued or is printing it: the
    // printer thread reads it, so it must stay where it is.
    virtual bool InUseByPrinter(const EditDocument& /*document*/) const { return false; }
    // Brings the print monitor to the front with the focus: stepping onto an
    // editor a print job holds leaves the operator at the job.
    virtual void FocusPrintMonitor() {}
};

struct TmpFileInfo {
    std::filesystem::path SwapPath; // empty while the editor is in memory
    int PoleNumber = 1;
    std::uint8_t Modified = 0;
    std::string Caption; // CP932
    DataSetEditor* Editor = nullptr;
    // The swap file holds unsaved changes that could not be read back; it
    // outlives the program so that they are not lost.
    bool KeepSwapFile = false;
};

class DataSetList {
public:
    // Swap files go to `swapFolder`, the temporary folder when empty.
    DataSetList(DataSetEditors& editors, const Settings& settings, const Glyphset* glyphsets,
                std::filesystem::path swapFolder = {});
    // Deletes the swap files that are left (DeleteSwapFiles).
    ~DataSetList();
    DataSetList(const DataSetList&) = delete;
    DataSetList& operator=(const DataSetList&) = delete;

    std::vector<TmpFileInfo> DataSets;
    int CurrentDataSet = -1;
    std::uint8_t ReadingSwapFile = 0;

    // The glyph sets of the documents read back (they are loaded after the
    // list is made).
    void SetGlyphsets(const Glyphset* glyphsets) { glyphsets_ = glyphsets; }

    int Count() const { return static_cast<int>(DataSets.size()); }
    // The entry of an editor, searched from the last; -1 when it has none.
    int Find(const DataSetEditor* editor) const;
    // The active entry's editor when it is in memory.
    DataSetEditor* CurrentEditor() const;

    // A new editor becomes the last and active data set; every other editor
    // in memory is swapped out first. Nothing while a swap file is read back.
    void RegisterDataSet(DataSetEditor* editor);
    // Removes an editor's entry (its editor may close). The active index
    // then names the entry that followed it, or the new last one.
    void UnregisterDataSet(DataSetEditor* editor);
    // Keeps the editor's pole number, Modified and caption in its entry and
    // writes it to a new swap file; then destroys it. An editor that must
    // stay, or whose swap file cannot be written completely, stays in
    // memory. True when the editor was destroyed.
    bool SwapOutDataSet(DataSetEditor* editor);
    // Reads entry `index` back into a new editor with its Modified, caption,
    // page and pole; the swap file is then deleted. False when it cannot be read:
    // the entry stays swapped out with its file.
    bool SwapIn(int index);

    // Previous (-1) or next (+1) data set, wrapping at the ends: the active
    // editor is swapped out and the target brought into memory. False when
    // nothing changed.
    bool Step(int direction, DataSetEditor* active);
    // After the active editor closed: the entry that is now active comes
    // back into memory (or is focused when it is there).
    void ActivateCurrent();

    // The program's close: every swapped-out entry that holds unsaved
    // changes is read back, last entry first, and `askClose` runs the
    // editor's close query (true: the editor has closed and left the list).
    // An entry that cannot be read back goes to `unreadable`: true lets the
    // program close and keeps the swap file. False when the close stops.
    bool QueryCloseSwappedOut(const std::function<bool(DataSetEditor&)>& askClose,
                              const std::function<bool(TmpFileInfo&)>& unreadable);

    // Deletes every swap file that need not be kept and empties the list.
    void DeleteSwapFiles();

private:
    DataSetEditors& editors_;
    const Settings& settings_;
    const Glyphset* glyphsets_;
    std::filesystem::path swapFolder_;
};

} // namespace rk

#pragma once
// An installed import plug-in as the host meets it: loaded from the program
// folder by full path, asked for its info, handed files to read. Every
// record it fills is handed back to its FreeRkPlugin.
#include "document/editdocument.h"
#include "document/kdat.h"
#include "document/loaddocument.h"
#include "document/pluginapi.h"
#include "document/settings.h"
#include "platform/library.h"
#include "platform/messagebox.h"
#include "plugins/common/importframe.h"
#include "support/glyphfixture.h"
#include "support/fakeprompts.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rk::test {

class InstalledPlugin {
public:
    explicit InstalledPlugin(const char* file) {
        EXPECT_TRUE(library_.Open(file)) << library_.Error();
        info = library_.Export<GetPluginInfoFn>(kGetPluginInfo);
        load = library_.Export<LoadRkDataFn>(kLoadRkData);
        free = library_.Export<FreeRkPluginFn>(kFreeRkPlugin);
    }
    void* Symbol(const char* name) { return library_.Symbol(name); }

    GetPluginInfoFn info = nullptr;
    LoadRkDataFn load = nullptr;
    FreeRkPluginFn free = nullptr;

private:
    SharedLibrary library_;
};

// One import: the record with the host's defaults, the result, and the
// record freed by the plug-in at the end.
struct Import {
    Import(InstalledPlugin& plugin, const std::filesystem::path& path) : plugin_(plugin) {
        result = plugin.load(path.c_str(), &record);
    }
    ~Import() {
        EXPECT_EQ(plugin_.free(&record), 0);
        EXPECT_EQ(record.FirstPole, nullptr);
    }
    Import(const Import&) = delete;
    Import& operator=(const Import&) = delete;

    std::vector<const KDat*> Poles() const {
        std::vector<const KDat*> poles;
        for (const KDat* p = record.FirstPole; p; p = p->NextPole)
            poles.push_back(p);
        return poles;
    }

    PluginData record;
    int result = -1;

private:
    InstalledPlugin& plugin_;
};

// A record a reader fills directly, its poles freed at the end.
struct OwnedRecord {
    OwnedRecord() = default;
    OwnedRecord(const OwnedRecord&) = delete;
    OwnedRecord& operator=(const OwnedRecord&) = delete;
    ~OwnedRecord() { import::FreeImportedPoles(&record); }
    PluginData record;
};

// The text of a pole's line, or "<none>" when it has no such item.
inline std::string Line(const KDat* pole, int tag) {
    const talk* item = pole ? pole->FindItemByTag(tag) : nullptr;
    return item ? item->Text : "<none>";
}

// The texts of line 1 along a chain.
inline std::vector<std::string> FirstLines(const KDat* pole) {
    std::vector<std::string> texts;
    for (; pole; pole = pole->NextPole)
        texts.push_back(Line(pole, tagLine1));
    return texts;
}

// The host's side: the record copied into a document and laid out again,
// with the program's glyph cells.
struct HostDocument {
    explicit HostDocument(const PluginData& record) : doc(settings, glyphs.Head()) {
        doc.PreviewWidth = 400;
        doc.PreviewHeight = 200;
        doc.PanelWidth = 400;
        loaded = LoadDocument(doc, record);
    }
    Settings settings;
    GlyphList glyphs;
    EditDocument doc;
    bool loaded = false;
};

// Collects the message boxes a plug-in shows.
class MessageCatcher {
public:
    MessageCatcher() {
        prompts_.message = ([this](const MessageBoxRequest& r) {
            texts.push_back(r.text);
            return r.DefaultAnswer();
        });
    }
    std::vector<QString> texts;

private:
    test::FakePrompts prompts_;
};

// A binary reader's tests: the plug-in installed, a folder for the files it
// is handed (named as that reader's files usually are), and its messages
// caught.
class PluginFileTest : public ::testing::Test {
protected:
    PluginFileTest(const char* pluginFile, std::string fileName)
        : plugin(pluginFile), fileName_(std::move(fileName)) {}

    std::filesystem::path File(const std::string& bytes, const std::string& name = {}) {
        const auto path = dir / (name.empty() ? fileName_ : name);
        WriteAll(path, bytes);
        return path;
    }

    TempDir dir;
    InstalledPlugin plugin;
    MessageCatcher messages;

private:
    std::string fileName_;
};

} // namespace rk::test

// "Open this file": which reader the registry picks for a path, that the
// plug-ins come before the built-in readers (even for an extension a
// built-in reader knows), and what it hands back when nothing reads the file.
#include "document/readerregistry.h"

#include "document/kdat.h"
#include "document/nativefile.h"
#include "document/pluginhost.h"
#include "document/settings.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk {
namespace {

TEST(BuiltinReaderTest, TheExtensionNamesTheReaderAndTheTextFormatsWorkType) {
    const struct {
        const char* name;
        DataReader reader;
        int workType; // -1: the reader takes it from the file
    } cases[] = {
        {"a.RVF", DataReader::Native, -1},
        {"a.rvf", DataReader::Native, -1},
        {"a.Rcx", DataReader::Custom, -1},
        {"a.MT0", DataReader::LineText, wtTube},
        {"a.mt9", DataReader::LineText, wtTube},
        {"a.MTK", DataReader::LineText, wtPlate},
        {"a.mtl", DataReader::LineText, wtGridLabel},
        {"a.40T", DataReader::PrinterText, wtTube},
        {"a.40p", DataReader::PrinterText, wtPlate},
        {"a.40L", DataReader::PrinterText, wtGridLabel},
        {"a.MT", DataReader::None, -1},           // ".MT" alone names no work type
        {"a.MTX", DataReader::None, -1},          // a letter other than K or L
        {"a.MT10", DataReader::LineText, wtTube}, // only the character after ".MT" counts
        {"a.mTk1", DataReader::LineText, wtPlate},
        {"a.MTLX", DataReader::LineText, wtGridLabel},
        {"a.RVFX", DataReader::None, -1}, // the other extensions count whole
        {"a.rc", DataReader::None, -1},
        {"a.40tx", DataReader::None, -1},
        {"a.40", DataReader::None, -1},
        {"a.TST", DataReader::None, -1},
        {"RVF", DataReader::None, -1}, // a name, not an extension
        {"a.rvf.bak", DataReader::None, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltinReader builtin = BuiltinReaderFor(c.name);
        EXPECT_EQ(builtin.reader, c.reader);
        EXPECT_EQ(builtin.workType ? int(*builtin.workType) : -1, c.workType);
    }
}

class ReaderRegistryTest : public ::testing::Test {
protected:
    std::filesystem::path File(const std::string& name, const std::string& content) {
        const auto path = dir / name;
        test::WriteAll(path, content);
        return path;
    }
    // Puts a built test plug-in beside the "program" and scans it.
    void InstallPlugin(const char* built, const std::string& name) {
        std::filesystem::copy_file(built, program / name);
        plugins.ScanPlugins(program.path());
        ASSERT_EQ(plugins.Count(), 1u);
    }
    ReadResult Open(const std::filesystem::path& path) {
        return ReaderRegistry(plugins, settings, glyphs.Head()).Open(path);
    }
    static std::vector<std::string> Texts(const EditDocument& doc) {
        std::vector<std::string> texts;
        for (const KDat* p = doc.HeadPole; p; p = p->NextPole)
            if (EditDocument::PoleHasText(p)) texts.push_back(p->FindItemByTag(tagLine1)->Text);
        return texts;
    }
    std::filesystem::path NativeFile(const std::string& name, const std::string& text) {
        EditDocument doc(settings, glyphs.Head());
        doc.WorkWidth = 4;
        doc.WorkPitch = 20;
        doc.AppendLastPole(false)->AddPoleText(text.c_str())->LineTag = tagLine1;
        const auto path = dir / name;
        EXPECT_EQ(WriteDataFile(path, doc, npPreviewPage), 0);
        return path;
    }

    test::TempDir dir;
    test::TempDir program;
    Settings settings;
    test::GlyphList glyphs;
    PluginList plugins;
};

TEST_F(ReaderRegistryTest, WithoutPluginsTheExtensionPicksTheReader) {
    const auto native = NativeFile("native.rvf", "N1");
    ReadResult r = Open(native);
    EXPECT_EQ(r.reader, DataReader::Native);
    ASSERT_EQ(r.documents.size(), 1u);
    EXPECT_EQ(r.documents[0]->Caption, PathToCp932(native).value());
    EXPECT_EQ(Texts(*r.documents[0]), std::vector<std::string>{"N1"});
    EXPECT_EQ(r.page, npPreviewPage);
    EXPECT_EQ(r.printAfterLoad, std::vector<bool>{false});

    r = Open(File("lines.MTK", "X\n\n"));
    EXPECT_EQ(r.reader, DataReader::LineText);
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(r.documents[0]->WorkType, wtPlate);
    EXPECT_EQ(Texts(*r.documents[0]), std::vector<std::string>{"X"});
    EXPECT_EQ(r.page, -1);

    r = Open(File("printer.40L", ""));
    EXPECT_EQ(r.reader, DataReader::PrinterText);
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(r.documents[0]->WorkType, wtGridLabel);
}

TEST_F(ReaderRegistryTest, WhatNothingReadsComesBackEmptyWithTheFailureText) {
    // An unknown extension, a native file from another program (its reader
    // says why), a file that does not exist and a folder with a reader's
    // extension.
    std::filesystem::create_directory(dir / "folder.RVF");
    const struct {
        std::filesystem::path path;
        DataReader reader;
        std::string failure;
    } cases[] = {
        {File("data.TST", "ok 1"), DataReader::None, kFileReadError},
        {File("other.rvf", std::string(kNativeHeaderSize, '\0')), DataReader::Native, VersionErrorText()},
        {dir / "missing.rvf", DataReader::None, kFileReadError},
        {dir / "folder.RVF", DataReader::None, kFileReadError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const ReadResult r = Open(c.path);
        EXPECT_FALSE(r.Read());
        EXPECT_TRUE(r.documents.empty());
        EXPECT_EQ(r.reader, c.reader);
        EXPECT_EQ(r.failure, c.failure);
    }
}

TEST_F(ReaderRegistryTest, APluginComesBeforeTheBuiltInReaderOfItsExtension) {
    InstallPlugin(RK_TESTPLUGIN_NATIVE, "Native.RKI");
    const auto file = File("data.RVF", "chain 1");
    const ReadResult r = Open(file);
    EXPECT_EQ(r.reader, DataReader::Plugin);
    ASSERT_EQ(r.documents.size(), 2u);
    EXPECT_EQ(r.documents[0]->Caption, PathToCp932(file).value());
    EXPECT_EQ(r.documents[1]->Caption, "data.RVF");
    EXPECT_EQ(r.printAfterLoad, (std::vector<bool>{false, false}));
    EXPECT_EQ(r.page, -1);
}

TEST_F(ReaderRegistryTest, AFileThePluginDoesNotReadGoesToTheBuiltInReader) {
    InstallPlugin(RK_TESTPLUGIN_NATIVE, "Native.RKI");
    // The plug-in does not know a native file's bytes.
    const auto native = NativeFile("native.rvf", "N1");
    const ReadResult r = Open(native);
    EXPECT_EQ(r.reader, DataReader::Native);
    ASSERT_EQ(r.documents.size(), 1u);
    EXPECT_EQ(Texts(*r.documents[0]), std::vector<std::string>{"N1"});
}

TEST_F(ReaderRegistryTest, ARecordThatCannotBeCopiedEndsTheOpenWithoutTheBuiltInReader) {
    InstallPlugin(RK_TESTPLUGIN_NATIVE, "Native.RKI");
    // Read by the plug-in, but in a work type the program does not have: the
    // native reader is not asked after it.
    const ReadResult r = Open(File("bad.rvf", "badtype"));
    EXPECT_EQ(r.reader, DataReader::Plugin);
    EXPECT_FALSE(r.Read());
    EXPECT_TRUE(r.printAfterLoad.empty());
    EXPECT_EQ(r.failure, kFileReadError);
}

// A native file of more poles than a document holds fails with the
// capacity message as its reason; at the capacity it reads.
TEST_F(ReaderRegistryTest, ANativeFileOverTheCapacityFailsWithTheCapacityMessage) {
    EditDocument doc(settings, glyphs.Head());
    doc.WorkWidth = 4;
    doc.WorkPitch = 20;
    for (const char* text : {"N1", "N2", "N3"})
        doc.AppendLastPole(false)->AddPoleText(text)->LineTag = tagLine1;
    const auto path = dir / "three.rvf";
    ASSERT_EQ(WriteDataFile(path, doc, npPreviewPage), 0);

    settings.EditMax = 2;
    ReadResult r = Open(path);
    EXPECT_FALSE(r.Read());
    EXPECT_EQ(r.failure, Cp932(kTooManyPoles));

    settings.EditMax = 3;
    r = Open(path);
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(Texts(*r.documents[0]), (std::vector<std::string>{"N1", "N2", "N3"}));
}

TEST_F(ReaderRegistryTest, ThePrintFlagOfEachRecordComesBack) {
    InstallPlugin(RK_TESTPLUGIN_MAIN, "Test.RKI");
    const ReadResult r = Open(File("data.tst", "print"));
    EXPECT_EQ(r.reader, DataReader::Plugin);
    ASSERT_EQ(r.documents.size(), 1u);
    EXPECT_EQ(r.documents[0]->Caption, "NAMED");
    EXPECT_EQ(r.printAfterLoad, std::vector<bool>{true});
}

} // namespace
} // namespace rk

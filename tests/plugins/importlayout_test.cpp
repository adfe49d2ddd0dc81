// What an editor holds after the open command read a file, item by item:
// every pole's place on the strip, size and marks, every item's rectangle,
// text, tag and font, and the bytes a save would write. One file of each
// kind the program reads with a layout of its own (the five plug-ins, the
// native file laid out again, a line-text file), compared against its
// golden in tests/data/import, so that a faster load is seen to give the
// same document to the pixel and the byte.
#include "app/editor/editframe.h"
#include "app/mainwindow.h"
#include "document/editdocument.h"
#include "document/nativefile.h"
#include "platform/cp932.h"
#include "platform/programdir.h"
#include "support/csvdialoganswer.h"
#include "support/fakeprompts.h"
#include "support/golden.h"
#include "support/importfiles.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>

namespace rk::test {
namespace {

std::string Hex(std::string_view bytes) {
    std::ostringstream out;
    out << std::hex << std::setfill('0');
    for (const unsigned char c : bytes)
        out << std::setw(2) << unsigned(c);
    return out.str();
}

std::string Rect(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

void PrintPole(std::ostream& out, const std::string& name, const KDat& p, int depth = 0) {
    const std::string indent(std::size_t(depth) * 2, ' ');
    out << indent << name << " at " << p.StripPos.x << "," << p.StripPos.y << " size " << p.Width << "x"
        << p.Height << " pitch " << p.Pitch << " visible " << p.Visible << " lines " << int(p.Lines)
        << " fontheight " << int(p.FontHeight) << " font " << Hex(p.Font.Name) << "/" << p.Font.Height
        << " quantity " << p.Quantity << " cut " << int(p.Cut) << " position " << int(p.Position)
        << " dividing " << int(p.DividingLine) << " split " << int(p.SplitLines) << " vertical "
        << int(p.Vertical) << "/" << int(p.RotateVertical) << " gaps " << int(p.CharGap) << "/"
        << int(p.LineGap) << " members " << p.MemberCount << "\n";
    for (const talk* t = p.Head; t; t = t->Next) {
        out << indent << "  item " << int(t->ObjType) << " tag " << t->LineTag << " rect " << Rect(t->Rect)
            << " line " << int(t->LineStyle) << "/" << t->LineWidth << " fill " << int(t->Fill) << " turn "
            << int(t->Vertical) << "/" << int(t->Angle) << " active " << int(t->Active);
        out << " font " << Hex(t->Font->Name) << "/" << t->Font->Height;
        out << " text " << Hex(t->Text) << "\n";
    }
    int n = 1;
    for (const KDat* m = p.FirstMember; m; m = m->NextPole)
        PrintPole(out, "member " + std::to_string(n++), *m, depth + 1);
}

// The document as the editor shows it, then the bytes of its save.
std::string Transcript(EditDocument& doc) {
    std::ostringstream out;
    out << "work " << int(doc.WorkType) << " " << doc.WorkWidth << "x" << doc.WorkPitch << " poles "
        << doc.PoleCount << " rows " << doc.GridRows << " elastic " << int(doc.ElasticPitch) << " scroll "
        << doc.ScrollPos << "/" << doc.ScrollMax << " preview " << doc.PreviewWidth << "x"
        << doc.PreviewHeight << "\n";
    PrintPole(out, "info", *doc.InfoPole);
    PrintPole(out, "front", *doc.FrontMarginPole);
    PrintPole(out, "back", *doc.BackMarginPole);
    int n = 1;
    for (const KDat* p = doc.HeadPole; p; p = p->NextPole)
        PrintPole(out, "pole " + std::to_string(n++) + (p == doc.CurrentPole ? " current" : ""), *p);
    const std::string saved = NativeFileBytes(doc);
    // The save's first bytes carry nothing of the layout; the rest, pole by
    // pole, is kept whole.
    out << "native " << saved.size() << "\n";
    for (std::size_t at = 0; at < saved.size(); at += 64)
        out << Hex(std::string_view(saved).substr(at, 64)) << "\n";
    return out.str();
}

std::string Numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

class ImportLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* plugin : {RK_PLUGIN_QN2READ, RK_PLUGIN_RKTREAD, RK_PLUGIN_RKLREAD, RK_PLUGIN_QNBREAD,
                                   RK_TABREAD_PLUGIN}) {
            const std::filesystem::path from(plugin);
            std::filesystem::copy_file(from, program / from.filename().string());
        }
        SetProgramDirForTesting(program.path());
        window = std::make_unique<TMainForm>(dir / "RK40Win.INI");
        window->resize(1000, 700);
        window->show();
        prompts.message = [this](const MessageBoxRequest& r) {
            ADD_FAILURE() << "a message: " << r.text.toStdString();
            return r.DefaultAnswer();
        };
    }
    void TearDown() override {
        window.reset();
        SetProgramDirForTesting({});
    }

    // Opens `bytes` as `name` through the open command; the editor's
    // document, or null when none opened.
    EditDocument* Open(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        WriteAll(path, bytes);
        prompts.openPath = [path](const FileChoice&) { return std::optional(path); };
        window->ActionFileOpenExecute();
        QCoreApplication::processEvents();
        TEditFrm* editor = window->ActiveEditor();
        if (!editor || editor->Document().Caption.find(name) == std::string::npos) return nullptr;
        return &editor->Document();
    }

    void ExpectGolden(const std::string& name, const std::string& bytes) {
        EditDocument* doc = Open(name, bytes);
        ASSERT_NE(doc, nullptr) << name << " did not open";
        EXPECT_TRUE(MatchesTranscriptGolden("import/" + name, Transcript(*doc)));
    }

    TempDir dir;
    TempDir program;
    FakePrompts prompts;
    std::unique_ptr<TMainForm> window;
};

// Nameplates with a group run, split over three lines and vertical.
TEST_F(ImportLayoutTest, Qn2PlatesWithGroups) {
    Qn2File file;
    file.vertical = 'V';
    file.dividing = '1';
    for (int i = 0; i < 30; ++i) {
        const unsigned marker = i % 10 == 3 ? 0xA8 : i % 10 == 5 ? 0x9A : unsigned('1' + i % 3);
        file.Add(i % 2 ? 'M' : 'S', marker, Numbered("TB", i), "AC200V", Numbered("R", i % 7));
    }
    ExpectGolden("plates.QN2", file.Bytes());
}

// Tubes with elastic pitch: texts of every length, serial ranges counted
// up and down, and lines in three sizes.
TEST_F(ImportLayoutTest, RktTubesWithRanges) {
    RktFile file;
    file.position = 'L';
    file.positionDot = 'F';
    for (int i = 0; i < 20; ++i)
        file.Add("SML"[i % 3], i % 2 ? '2' : '1', std::string(std::size_t(1 + i % 9), char('A' + i)),
                 Numbered("W", i * 37), 1 + i % 4);
    file.Add('M', '2', "S-1", "UP", 1, 'n').Add('M', '2', "S-12", "UP", 1, 'N');
    file.Add('S', '1', "X9", "", 2, 'x').Add('S', '1', "X3", "", 2, 'X');
    file.Add('L', '1', Cp932("端子台ＴＢ１"), "", 1);
    ExpectGolden("tubes.RKT", file.Bytes());
}

TEST_F(ImportLayoutTest, RklGridLabels) {
    RklFile file;
    for (int i = 0; i < 25; ++i)
        file.Add("SML"[i % 3], char('1' + i % 3), Numbered("GRID", i), Numbered("AC", i * 11), "R");
    ExpectGolden("grid.RKL", file.Bytes());
}

TEST_F(ImportLayoutTest, QnbPlates) {
    QnbFile file;
    for (int i = 0; i < 25; ++i)
        file.Add(i % 2 ? 'M' : 'S', unsigned(1 + i % 3), Numbered("P", i), "AC}V", i % 5 ? "R" : "");
    ExpectGolden("old.QNB", file.Bytes());
}

// Tube poles widened to their texts: three line columns and a quantity.
TEST_F(ImportLayoutTest, CsvTubes) {
    prompts.dialog = CsvImportDialogAnswer(0);
    std::string csv;
    for (int i = 0; i < 25; ++i)
        csv += Numbered("TB", i * 13) + "," + Cp932("端子") + std::string(std::size_t(i % 6), 'W') + "," +
               (i % 4 ? Numbered("R", i) : std::string()) + "," + std::to_string(1 + i % 3) + "\r\n";
    ExpectGolden("terminals.CSV", csv);
}

// A native file that asks to be laid out again (byte 55 of its header 0),
// made from the tubes' save.
TEST_F(ImportLayoutTest, NativeFileLaidOutAgain) {
    RktFile tubes;
    for (int i = 0; i < 20; ++i)
        tubes.Add("SML"[i % 3], i % 2 ? '2' : '1', std::string(std::size_t(1 + i % 7), char('K' + i)), "Q",
                  1);
    EditDocument* imported = Open("source.RKT", tubes.Bytes());
    ASSERT_NE(imported, nullptr);
    std::string native = NativeFileBytes(*imported);
    ASSERT_GT(native.size(), 56u);
    native[55] = 0;
    ExpectGolden("relayout.rvf", native);
}

// The other program's tube list: elastic pitch, one line and a quantity.
TEST_F(ImportLayoutTest, LineTextTubes) {
    std::string text;
    for (int i = 0; i < 25; ++i)
        text +=
            std::string(std::size_t(1 + i % 11), char('a' + i)) + "\r\n" + std::to_string(1 + i % 5) + "\r\n";
    ExpectGolden("list.MT1", text);
}

} // namespace
} // namespace rk::test

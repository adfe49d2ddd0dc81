// The custom layout editor: six data areas placed with the mouse and a
// background drawn, saved as a layout file and read back, then used for a
// new document whose lines print in the areas, the same dots as the file
// opened as a document. Also the file name rule, a damaged file that
// changes nothing, a failed save that is reported, and the property
// button's refusals.
#include "app/editor/logic/previewrender.h"
#include "app/newdata/customlayoutpage.h"
#include "app/newdata/neweditform.h"
#include "app/newdata/propertyform.h"
#include "app/properties/fontsizedialog.h"
#include "components/widgets/floatedit.h"
#include "components/widgets/rectobjview.h"
#include "document/customfile.h"
#include "platform/messagebox.h"
#include "support/fakeprompts.h"
#include "support/fifowatchdog.h"
#include "support/glyphfixture.h"
#include "support/tempdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace rk::test {
namespace {

// Fixture: the new-data form is built and shown at a fixed 900 x 700, set to work type index 1 at
// 12 mm by 30 mm with the custom layout on and its sheet showing. page borrows the form's custom
// page, and the helpers drag in template dots and read back the areas and the background.
class CustomLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every message box is answered IDYES and its text kept in messages, so overwrite
        // questions go ahead and tests can compare exact texts. Tests clear messages themselves
        // between cases.
        prompts_.message = ([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return IDYES;
        });
        form = std::make_unique<TNewEditForm>(settings);
        form->Glyphsets = glyphs.Head();
        form->resize(900, 700);
        form->setFixedSize(900, 700);
        form->show();
        // A failed ASSERT in SetUp skips the test body, so no mouse event is sent to a window that
        // never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        page = form->CustomPage;
        // A nameplate 12 mm wide at a pitch of 30 mm: 96 x 240 dots.
        form->WorkEdit->setCurrentIndex(1);
        form->HabaEdit->SetValue(12);
        form->PitchEdit->SetValue(30);
        form->CBoxCustom->click();
        // The custom sheet is shown last, after the size is set. TemplateFollowsTheWorkSize checks
        // that the template picks up size changes made on the size sheet once this sheet is shown
        // again.
        form->PageCtl->setCurrentWidget(form->CustomSheet);
    }
    // Resetting the form here destroys it while prompts_ and messages still exist; they are
    // declared after form and so would otherwise be destroyed before it.
    void TearDown() override { form.reset(); }
    QWidget* View() const { return page->TemplateView; }
    // Template dots become view pixels by multiplying by the zoom: at zoom 2, dot (30, 10) is
    // pixel (60, 20). Drag halves in dots, before this scaling.
    QPoint At(int x, int y) const { return QPoint(x, y) * page->Template->Zoom(); }
    // Press, one move at the midpoint, one at the end, then release, so the view sees movement
    // between press and release. Dragging (1, 1) to (238, 94) passes (119, 47).
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(View(), Qt::LeftButton, {}, At(from.x(), from.y()));
        QTest::mouseMove(View(), At((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        QTest::mouseMove(View(), At(to.x(), to.y()));
        QTest::mouseRelease(View(), Qt::LeftButton, {}, At(to.x(), to.y()));
    }
    // Area k's target sits in a two-column grid, 120 dots apart across and 30 down, with Right and
    // Bottom 79 and 19 past Left and Top. k = 1 gives (5, 5, 84, 24), k = 2 gives (125, 5, 204,
    // 24), and k = 6 gives (125, 65, 204, 84).
    static TRect AreaPlace(int k) {
        const int x = 5 + ((k - 1) % 2) * 120;
        const int y = 5 + ((k - 1) / 2) * 30;
        return {x, y, x + 79, y + 19};
    }
    // Six areas placed by dragging each from the top-left corner, and a
    // background frame and line drawn.
    void Design() {
        page->BackgroundMode();
        page->BGRectBtn->click();
        Drag({1, 1}, {238, 94});
        page->BGLineBtn->click();
        Drag({120, 2}, {120, 93});
        // For data placing, count index 5 shows all six areas (index 2 shows three, as
        // AreaCountShowsItsButtons checks). The change handler is called directly after setting
        // the index.
        page->SpeedDataPosBtn->click();
        page->CstDataLines->setCurrentIndex(5);
        page->CstDataLinesChange();
        for (int k = 1; k <= 6; ++k) {
            page->DataPosBtn[std::size_t(k - 1)]->click();
            const TRect target = AreaPlace(k);
            const TRect now = page->DataAreas[std::size_t(k - 1)]->Rect;
            // Grabbing at the same offset (30, 10) inside both the current and the target
            // rectangle moves the area's top-left corner exactly onto the target, which the ASSERT
            // then compares whole.
            Drag({now.Left + 30, now.Top + 10}, {target.Left + 30, target.Top + 10});
            // A failed ASSERT here returns from Design only; the calling test carries on with the
            // failure recorded.
            ASSERT_EQ(page->DataAreas[std::size_t(k - 1)]->Rect, target) << k;
        }
    }
    // The six area rectangles in DataAreas order, compared as a whole with == after loads and
    // failed loads.
    std::vector<TRect> Areas() const {
        std::vector<TRect> out;
        for (const talk* a : page->DataAreas)
            out.push_back(a->Rect);
        return out;
    }
    // Counts the template objects that are not data areas, i.e. the drawn background. Design
    // leaves 2: its frame and its line.
    int Background() const {
        int n = 0;
        for (const talk* t = page->Template->Head; t; t = t->Next)
            n += std::find(page->DataAreas.begin(), page->DataAreas.end(), t) == page->DataAreas.end();
        return n;
    }

    TempDir dir;
    Settings settings;
    GlyphList glyphs;
    std::unique_ptr<TNewEditForm> form;
    // Borrowed from form; it dangles once TearDown resets form.
    TCustomLayoutPage* page = nullptr;
    test::FakePrompts prompts_;
    std::vector<QString> messages;
};

TEST(CustomLayoutPathTest, ExtensionBecomesRcx) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/d/layout", "/d/layout.RCX"},     {"/d/layout.txt", "/d/layout.RCX"},
        {"/d/layout.rcx", "/d/layout.rcx"}, {"/d/layout.Rcx", "/d/layout.Rcx"},
        {"/d/a.b.txt", "/d/a.b.RCX"},
    };
    for (const auto& [chosen, expected] : cases)
        EXPECT_EQ(TCustomLayoutPage::LayoutPath(chosen), std::filesystem::path(expected)) << chosen;
}

// 12 mm by 30 mm at 8 dots per mm is 96 by 240 dots, shown at zoom 2. A 4 mm tube is 32 dots;
// times 1.5 that gives 48, and a 20 mm pitch gives 160.
TEST_F(CustomLayoutTest, TemplateFollowsTheWorkSize) {
    EXPECT_EQ(page->Template->Zoom(), 2);
    EXPECT_EQ(page->Template->Width, 240 * 2);
    EXPECT_EQ(page->Template->Height, 96 * 2);
    form->PageCtl->setCurrentWidget(form->SizeSheet);
    form->WorkEdit->setCurrentIndex(0);
    form->HabaEdit->SetValue(4.0);
    form->PitchEdit->SetValue(20);
    form->PageCtl->setCurrentWidget(form->CustomSheet);
    EXPECT_EQ(page->Template->Height, 48 * 2); // a tube: 1.5 times its width
    EXPECT_EQ(page->Template->Width, 160 * 2);
}

TEST_F(CustomLayoutTest, AreaCountShowsItsButtons) {
    page->CstDataLines->setCurrentIndex(2);
    page->CstDataLinesChange();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(!page->DataPosBtn[std::size_t(i)]->isHidden(), i < 3) << i;
        EXPECT_EQ(!page->DataFontBtn[std::size_t(i)]->isHidden(), i < 3) << i;
    }
    // Areas beyond the count are frameless and empty; the chosen one solid.
    page->DataPosBtnClick(2);
    EXPECT_EQ(page->DataAreas[1]->LineStyle, psSolid);
    EXPECT_EQ(page->DataAreas[1]->LineTag, 0);
    EXPECT_EQ(page->DataAreas[0]->LineStyle, psDot);
    EXPECT_EQ(page->DataAreas[0]->Text, " Data1 ");
    EXPECT_EQ(page->DataAreas[4]->LineStyle, psClear);
    EXPECT_EQ(page->DataAreas[4]->Text, "");
}

// After Design the frame spans (1, 1) to (238, 94). The drag starts at (200, 90), below the lowest
// area's bottom of 84 but inside the frame, and in data mode it must leave the frame where it was.
TEST_F(CustomLayoutTest, BackgroundIsUntouchableWhilePlacingData) {
    Design();
    // Background mode: the frame can be selected; data mode: it cannot.
    page->DataPosBtn[0]->click();
    talk* frame = nullptr;
    for (talk* t = page->Template->Head; t; t = t->Next)
        if (t->ObjType == otRect && t->LineTag == kCustomBackgroundTag) frame = t;
    ASSERT_NE(frame, nullptr);
    const TRect before = frame->Rect;
    Drag({200, 90}, {210, 92}); // on the frame's edge area, away from the areas
    EXPECT_EQ(frame->Rect, before);
}

// Saves the layout, spoils the page's state, loads it back, then builds a document two ways from
// the same layout and compares their printed images dot for dot.
TEST_F(CustomLayoutTest, SavedReadBackAndUsedForANewDocument) {
    Design();
    const std::vector<TRect> designed = Areas();
    const int background = Background();
    EXPECT_EQ(background, 2);

    // The chosen name has no extension, so LayoutPath saves to layout.RCX. The file is new, so no
    // overwrite question and no message appear.
    prompts_.savePath = [&](const FileChoice&) { return std::optional(dir / "layout"); };
    page->SpeedSaveBtn->click();
    const auto file = dir / "layout.RCX";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(messages.empty());

    // Changed after saving, then read back.
    page->DeleteAll();
    page->DataAreas[0]->Rect = {0, 0, 10, 10};
    page->CstDataLines->setCurrentIndex(0);
    prompts_.openPath = [&](const FileChoice&) { return std::optional(file); };
    page->SpeedLoadBtn->click();
    EXPECT_EQ(Areas(), designed);
    EXPECT_EQ(Background(), background);
    EXPECT_EQ(page->AreaCount(), 6);
    // After loading, the work type choice is still index 1 from SetUp.
    EXPECT_EQ(form->WorkEdit->currentIndex(), 1);

    // OK: the template at true size, areas tagged 1-6, background 10.
    form->OKBtnClick();
    ASSERT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(page->Template->Zoom(), 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(page->DataAreas[std::size_t(i)]->LineTag, i + 1);
    // The wizard result carries the custom flag and the six areas into FillNewDocument below.
    const WizardResult r = form->Result();
    ASSERT_TRUE(r.Custom);
    EXPECT_EQ(r.AreaCount, 6);

    // A document from the wizard, and the same file opened as a document.
    const auto fill = [](EditDocument& doc) {
        doc.PreviewWidth = 600;
        doc.PreviewHeight = 200;
        doc.PanelWidth = 600;
        for (KDat* p = doc.HeadPole; p; p = p->NextPole) {
            int line = 0;
            for (const int tag : PoleTags) {
                talk* t = p->FindItemByTag(tag);
                if (!t) {
                    t = p->AddPoleText("");
                    t->LineTag = tag;
                }
                t->Text = "L" + std::to_string(++line);
            }
            doc.RelayoutPole(p);
        }
        // As New and the file reader leave them: laid out, the first pole current.
        doc.EditPnlResize();
        doc.SelectPole(doc.HeadPole);
    };
    EditDocument made(settings, glyphs.Head());
    KDat* first = FillNewDocument(made, r);
    ASSERT_NE(first, nullptr);
    // Both documents get the same AppendLastPole(false) call before filling, so their pole lists
    // match.
    made.AppendLastPole(false);
    EXPECT_EQ(made.CustomLayout, 1);
    EXPECT_EQ(made.CustomAreaCount, 6);
    EXPECT_EQ(made.SecondLines, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(made.CustomAreaRects[std::size_t(i)], designed[std::size_t(i)]) << i;
    fill(made);
    // Each line's text must sit inside its designed area. PoleTags[i] pairs with designed[i], and
    // the bounds are inclusive.
    for (KDat* p = made.HeadPole; p; p = p->NextPole)
        for (std::size_t i = 0; i < PoleTags.size(); ++i) {
            const talk* t = p->FindItemByTag(PoleTags[i]);
            ASSERT_NE(t, nullptr);
            const TRect& area = designed[i];
            EXPECT_GE(t->Rect.Left, area.Left) << i;
            EXPECT_LE(t->Rect.Right, area.Right) << i;
            EXPECT_GE(t->Rect.Top, area.Top) << i;
            EXPECT_LE(t->Rect.Bottom, area.Bottom) << i;
        }

    EditDocument opened(settings, glyphs.Head());
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // ReadCustomFile takes the saved layout file straight into a document, without the wizard.
    ASSERT_TRUE(ReadCustomFile(f, opened));
    std::fclose(f);
    opened.AppendLastPole(false);
    fill(opened);

    // QImage == compares size, format and every pixel, so the two documents must print the same
    // dots.
    const PreviewPicture a = RenderPreview(made);
    const PreviewPicture b = RenderPreview(opened);
    ASSERT_FALSE(a.Image.isNull());
    ASSERT_EQ(a.Image.size(), b.Image.size());
    EXPECT_TRUE(a.Image == b.Image) << "the wizard's document prints other dots than the file's";
    // The lines are there: the areas hold dots.
    int dots = 0;
    // A pixel is a black dot when its RGB part, with alpha masked off by 0xFFFFFF, is 0. More than
    // 100 such dots shows the lines were drawn, so the equality above is not between two blank
    // images.
    for (int y = 0; y < a.Image.height(); ++y)
        for (int x = 0; x < a.Image.width(); ++x)
            dots += (a.Image.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(dots, 100);
}

// Area 3's font button opens the font size dialog, which the lambda answers with size index 4 and
// OK, reporting whether it was accepted. Only that area's font height changes: its place, its tag
// and the other areas' 26 dots stay.
TEST_F(CustomLayoutTest, AreaFontFromTheFontSizeDialog) {
    Design();
    talk* area = page->DataAreas[2];
    const TRect bounds = area->Rect;
    prompts_.AnswerDialog<TFontSizeDialog>([](TFontSizeDialog& dialog) {
        dialog.FSizeEdit->setCurrentIndex(4); // 2L: 42 dots
        dialog.OKBtnClick();
        return dialog.result() == QDialog::Accepted;
    });
    page->DataFontBtn[2]->click();
    EXPECT_EQ(area->Font->Height, 42);
    EXPECT_EQ(area->Rect, bounds);
    EXPECT_EQ(area->LineTag, 3);
    EXPECT_EQ(page->DataAreas[1]->Font->Height, 26); // the others keep theirs
}

// Tries four choices of picture file in turn. Each click asks once, with the bitmap filter and no
// caption, returns to the select tool, and adds an object only for the real picture.
TEST_F(CustomLayoutTest, PictureFromTheFileChoiceIsCentred) {
    page->BackgroundMode();
    // A 40 x 20 picture, black but for a white corner.
    const auto bmp = dir / "mark.bmp";
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(bmp.string()), "BMP"));
    const auto text = dir / "notes.bmp";
    // A text file given a .bmp name: it is found but cannot be read as an image.
    std::ofstream(text) << "not a picture";
    // A file that cannot be read is told as the editor's own 図形 tells it.
    struct Case {
        const char* what;
        std::optional<std::filesystem::path> chosen;
        int added;
        const char* reason; // null: no message
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, 0, nullptr},
        {"not a picture", text, 0, "画像の形式が正しくありません"},
        {"no such file", dir / "gone.bmp", 0, "ファイルまたはフォルダが見つかりません"},
        {"a picture", bmp, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FileChoice> asked;
        // c is captured by reference, so each iteration's hook returns that case's choice. asked
        // records every request, to check there was exactly one.
        prompts_.openPath = [&](const FileChoice& choice) {
            asked.push_back(choice);
            return c.chosen;
        };
        // Counted per case, so each case checks only its own addition.
        const int before = Background();
        page->BGImgBtn->click();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].filter, QStringLiteral("ビットマップ (*.bmp *.BMP)"));
        EXPECT_TRUE(asked[0].caption.isEmpty());
        EXPECT_EQ(Background(), before + c.added);
        EXPECT_TRUE(page->BGSelBtn->isChecked()) << "the tool goes back to selecting";
        std::vector<std::string> expected, shown;
        if (c.reason)
            expected.push_back("ファイル \"" + c.chosen->string() + "\" を読み込めませんでした。\n理由：" +
                               c.reason);
        for (const QString& m : messages)
            shown.push_back(m.toStdString());
        EXPECT_EQ(shown, expected);
        messages.clear();
    }
    // The only image is the one added by the last case. Centred in 240 by 96 dots, a 40 by 20
    // picture gets Left (240 - 40) / 2 = 100 and Top (96 - 20) / 2 = 38.
    const talk* added = nullptr;
    for (const talk* t = page->Template->Head; t; t = t->Next)
        if (t->ObjType == otImage) added = t;
    ASSERT_NE(added, nullptr);
    // 240 x 96 dots at zoom 2: the middle of the template.
    EXPECT_EQ(added->Rect, (TRect{100, 38, 140, 58}));
}

// A short file that is not a layout fails LoadLayout and leaves the designed areas as they were.
TEST_F(CustomLayoutTest, DamagedFileChangesNothing) {
    Design();
    const std::vector<TRect> designed = Areas();
    const auto bad = dir / "bad.RCX";
    {
        std::ofstream out(bad, std::ios::binary);
        out << std::string("\x01\x0c\x00\x1e\x00\x00\x05\x00\x7f", 9);
    }
    EXPECT_FALSE(page->LoadLayout(bad));
    EXPECT_EQ(Areas(), designed);
    // A FIFO in a layout file's place is refused at once.
    const auto fifo = dir / "fifo.RCX";
    // Opening a FIFO for reading blocks until a writer opens it. By the test's message, the
    // watchdog's Fired() reports that the load waited for one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoWatchdog watchdog(fifo, 5);
    EXPECT_FALSE(page->LoadLayout(fifo));
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the layout waited for a writer";
    EXPECT_EQ(Areas(), designed);
    // After both failures, the background, the area count and the areas still match Design.
    EXPECT_EQ(Background(), 2);
    EXPECT_EQ(page->AreaCount(), 6);
}

// 設定読込 of a file that cannot be read, or is no layout, tells the
// operator which file and why, and changes nothing.
TEST_F(CustomLayoutTest, ALayoutThatCannotBeLoadedIsReported) {
    // Three failures: a missing file, a directory with a layout name and a two-byte file. Each
    // must give exactly one message naming the file and its reason, and the design must survive
    // each; messages is cleared per case.
    Design();
    const std::vector<TRect> designed = Areas();
    WriteAll(dir / "bad.RCX", std::string("\x01\x0c", 2));
    std::filesystem::create_directory(dir / "folder.RCX");
    const struct {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {
        {dir / "missing.RCX", "ファイルまたはフォルダが見つかりません"},
        {dir / "folder.RCX", "ファイルではなくフォルダです"},
        {dir / "bad.RCX", "カスタム印字設定データではありません"},
    };
    for (const auto& c : cases) {
        messages.clear();
        prompts_.openPath = [&](const FileChoice&) { return std::optional(c.file); };
        page->SpeedLoadBtn->click();
        ASSERT_EQ(messages.size(), 1u) << c.file;
        EXPECT_EQ(messages[0].toStdString(),
                  "ファイル \"" + c.file.string() + "\" を読み込めませんでした。\n理由：" + c.reason);
        EXPECT_EQ(Areas(), designed) << c.file;
        EXPECT_EQ(Background(), 2) << c.file;
    }
}

// The page's own message, with the file and why beneath it.
TEST_F(CustomLayoutTest, FailedSaveIsReportedAndOverwriteAsked) {
    WriteAll(dir / "readonly.RCX", "OLD");
    // The file is owner-read-only, so writing fails with the access reason. Because the file
    // exists, the overwrite question comes first and is answered yes, which is why only the last
    // message is compared.
    std::filesystem::permissions(dir / "readonly.RCX", std::filesystem::perms::owner_read);
    const struct {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {
        {dir / "missing" / "layout.RCX", "ファイルまたはフォルダが見つかりません"},
        {dir / "readonly.RCX", "アクセスが許可されていません"}, // asked first, and answered yes
    };
    // A save into a folder that does not exist fails with the not-found reason.
    for (const auto& c : cases) {
        messages.clear();
        prompts_.savePath = [&](const FileChoice&) { return std::optional(c.file); };
        page->SpeedSaveBtn->click();
        ASSERT_FALSE(messages.empty()) << c.file;
        EXPECT_EQ(messages.back().toStdString(), "設定内容をファイルに保存できませんでした\nファイル \"" +
                                                     c.file.string() + "\" に書き込めませんでした。\n理由：" +
                                                     c.reason);
    }
    // The failed overwrite left the old content in place.
    EXPECT_EQ(ReadAll(dir / "readonly.RCX"), "OLD");
    messages.clear();
    // again.rcx keeps its lower-case extension. The first save creates it with no message; the
    // second finds it existing and asks only the overwrite question.
    prompts_.savePath = [&](const FileChoice&) { return std::optional(dir / "again.rcx"); };
    page->SpeedSaveBtn->click();
    EXPECT_TRUE(messages.empty());
    page->SpeedSaveBtn->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("ファイルは既に存在します．上書きしてもよろしいですか？"));
}

// With nothing selected, and with two objects selected, the property button only shows a message.
// With one selected it opens the dialog, whose handler checks that it edits the page's template
// and then cancels.
TEST_F(CustomLayoutTest, PropertyButtonNeedsExactlyOneItem) {
    page->BackgroundMode();
    int shown = 0;
    prompts_.AnswerDialog<TPropertyForm>([&](TPropertyForm& form) {
        ++shown;
        EXPECT_EQ(form.TargetCanvas, page->Template.get());
        return false;
    });
    page->BGPropertyBtn->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("オブジェクトを選択してください"));
    page->BGRectBtn->click();
    Drag({10, 10}, {50, 40});
    page->BGRectBtn->click();
    Drag({60, 10}, {100, 40});
    // All objects are deactivated, then every one with tag 0, the two drawn rectangles among them,
    // is made active, so more than one is selected.
    page->Template->SetAllActiveObj(false);
    for (talk* t = page->Template->Head; t; t = t->Next)
        if (t->LineTag == 0) TRectObj::SetActtiveInfo(t, true);
    page->BGPropertyBtn->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], QStringLiteral("一度に変更できるオブジェクトは一つです"));
    EXPECT_EQ(shown, 0);
    // A press and release at one point inside the first rectangle selects that rectangle alone.
    Drag({30, 25}, {30, 25}); // a click on one rectangle
    page->BGPropertyBtn->click();
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace rk::test

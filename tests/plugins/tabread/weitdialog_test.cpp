// The progress window of the CSV import while the poles are built: it is
// drawn, message and gauge, though the run takes no input and cannot be
// cancelled.
#include "plugins/tabread/csvimportrun.h"
#include "plugins/tabread/csvreadform.h"
#include "plugins/tabread/weitdialog.h"

#include "platform/programdir.h"
#include "plugins/common/importframe.h"
#include "support/fakeprompts.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QEvent>
#include <QProgressBar>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace rk {
namespace {

// Counts the paint events of the progress window's message and gauge that
// arrive while the window is shown, and whether the first came before any
// pole was built.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const PluginData& record) : record_(record) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window()->objectName() == QLatin1String("WeitDialog") &&
                widget->window()->isVisible()) {
                if (message + gauge == 0) beforeThePoles = record_.FirstPole == nullptr;
                if (watched->objectName() == QLatin1String("WeitMsg")) ++message;
                if (watched->objectName() == QLatin1String("Gauge")) ++gauge;
            }
        }
        return false;
    }
    int message = 0;
    int gauge = 0;
    bool beforeThePoles = false;

private:
    const PluginData& record_;
};

TEST(WeitDialogTest, TheWindowIsDrawnWhileThePolesAreBuilt) {
    test::TempDir program;
    test::TempDir dir;
    SetProgramDirForTesting(program.path());
    test::FakePrompts prompts;
    prompts.AnswerDialog<TCSVreadForm>([](TCSVreadForm& form) {
        form.show(); // the default range, every row
        form.LineColumns[0] = 1;
        form.OkBtnClick();
        form.hide();
        return form.result() == QDialog::Accepted;
    });
    std::string csv;
    for (int i = 0; i < 300; ++i)
        csv += "P-" + std::to_string(i) + "\r\n";
    test::WriteAll(dir / "list.csv", csv);

    PluginData record;
    PaintCounter painted(record);
    qApp->installEventFilter(&painted);
    const int result = ImportCsvFile(dir / "list.csv", record);
    qApp->removeEventFilter(&painted);
    SetProgramDirForTesting({});

    EXPECT_EQ(result, 0);
    EXPECT_EQ(record.PoleCount, 301);
    EXPECT_GT(painted.message, 0);
    EXPECT_GT(painted.gauge, 0);
    // The first pole may take a while (the fonts are looked up for it): the
    // window is drawn before it.
    EXPECT_TRUE(painted.beforeThePoles);
    import::FreeImportedPoles(&record);
}

// The gauge repaints whenever its value changes: over a long run it is moved
// no more often than the window's events are let through (every 20 ms), not
// once a row or once a percent.
TEST(WeitDialogTest, TheGaugeIsRedrawnAtMostOncePerEventStep) {
    TWeitDialog weit;
    weit.SetRange(1, 5000);
    PluginData record;
    PaintCounter painted(record);
    qApp->installEventFilter(&painted);
    weit.ShowAndDraw();
    const int before = painted.gauge;
    QElapsedTimer run;
    run.start();
    for (int row = 1; row <= 5000; ++row)
        weit.ShowRow(row);
    const qint64 ms = run.elapsed();
    qApp->removeEventFilter(&painted);
    EXPECT_EQ(weit.Gauge->value(), 5000);
    EXPECT_LE(painted.gauge - before, ms / 20 + 3) << "in " << ms << " ms";
}

} // namespace
} // namespace rk

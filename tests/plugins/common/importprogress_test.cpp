// The progress window of the QN2, RKT and RKL plug-ins as a reader uses it:
// once per pole it asks to let the window events through, and they pass at
// once after the window is shown, then at most once an interval.
#include "plugins/common/importprogress.h"

#include "components/widgets/eventpump.h"
#include "support/eventpasses.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

TEST(ImportProgressFormTest, EventsPassAtOnceThenAtMostOnceAnInterval) {
    TImportProgressForm form;
    form.Show();
    const auto run = test::CountEventPasses([&form] { form.ProcessEvents(); }, 500);
    EXPECT_GE(run.passes, 1);
    EXPECT_LE(run.passes, run.elapsedMs / EventPump::kInterval.count() + 1);

    // Shown again, the first call lets them through at once.
    form.Hide();
    form.Show();
    const auto again = test::CountEventPasses([&form] { form.ProcessEvents(); }, 1);
    EXPECT_EQ(again.passes, 1);
}

} // namespace
} // namespace rk

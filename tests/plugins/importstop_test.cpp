// The progress window of the QN2, RKT and RKL readers: it is shown steady
// while they read and hidden when they are done, and once the operator has
// closed it the reading ends with success and the poles read so far.
#include "pluginfixture.h"
#include "support/importfiles.h"

#include "components/readprogress.h"
#include "document/nativebytes.h"
#include "plugins/qn2/qn2reader.h"
#include "plugins/rkl/rklreader.h"
#include "plugins/rkt/rktreader.h"

#include <functional>

namespace rk::test {
namespace {

// A window the operator closes after `events` rounds of window events, or
// (for the readers that let no events through) after `visibleTests` tests
// of its visibility.
class ClosingWindow : public ReadProgress {
public:
    ClosingWindow(int events, int visibleTests) : events_(events), tests_(visibleTests) {}
    void SetCaption(const QString&) override {}
    void SetMessage(const QString&) override {}
    void SetBlinkRate(int rate) override { blinkRate = rate; }
    void Show() override {
        shown = true;
        ++shows;
    }
    void Hide() override {
        shown = false;
        ++hides;
    }
    bool Visible() const override {
        if (tests_-- == 0) shown = false;
        return shown;
    }
    void ProcessEvents() override {
        if (events_-- == 0) shown = false;
    }
    int blinkRate = -1;
    int shows = 0;
    int hides = 0;
    mutable bool shown = false;

private:
    int events_;
    mutable int tests_;
};

using Reader = std::function<int(ByteReader&, PluginData&, ReadProgress*)>;

struct Format {
    const char* name;
    std::string bytes; // five poles
    Reader read;
};

std::vector<Format> Formats() {
    test::Qn2File qn2;
    test::RklFile rkl;
    test::RktFile rkt;
    for (const char* text : {"P1", "P2", "P3", "P4", "P5"}) {
        qn2.Add('S', '1', text);
        rkl.Add('S', '1', text);
        rkt.Add('S', '1', text);
    }
    return {
        {"QN2", qn2.Bytes(),
         [](ByteReader& in, PluginData& r, ReadProgress* p) { return ReadQn2File(in, r, p); }},
        {"RKL", rkl.Bytes(), ReadRklFile},
        {"RKT", rkt.Bytes(),
         [](ByteReader& in, PluginData& r, ReadProgress* p) { return ReadRktFile(in, r, p, 2000); }},
    };
}

TEST(ImportStopTest, TheWindowIsShownSteadyWhileReadingAndHiddenAfter) {
    for (const Format& f : Formats()) {
        SCOPED_TRACE(f.name);
        ClosingWindow window(1000, 1000);
        OwnedRecord owned;
        ByteReader in(f.bytes);
        EXPECT_EQ(f.read(in, owned.record, &window), 0);
        EXPECT_EQ(window.blinkRate, 0);
        EXPECT_EQ(window.shows, 1);
        EXPECT_EQ(window.hides, 1);
        EXPECT_FALSE(window.shown);
        EXPECT_EQ(FirstLines(owned.record.FirstPole).size(), 5u);
    }
}

TEST(ImportStopTest, ClosingTheWindowEndsTheReadingWithThePolesSoFar) {
    for (const Format& f : Formats()) {
        SCOPED_TRACE(f.name);
        // Closed after the second pole: the third test of the window finds
        // it hidden.
        ClosingWindow window(2, 2);
        OwnedRecord owned;
        ByteReader in(f.bytes);
        EXPECT_EQ(f.read(in, owned.record, &window), 0);
        EXPECT_EQ(FirstLines(owned.record.FirstPole), (std::vector<std::string>{"P1", "P2"}));
    }
}

TEST(ImportStopTest, ClosingTheWindowStopsASerialRange) {
    test::RktFile rkt;
    rkt.Add('S', '1', "A1", "", 1, 'n').Add('S', '1', "A9", "", 1, 'N');
    ClosingWindow window(3, 1000); // closed while the second generated pole is made
    OwnedRecord owned;
    const std::string bytes = rkt.Bytes();
    ByteReader in(bytes);
    EXPECT_EQ(ReadRktFile(in, owned.record, &window, 2000), 0);
    EXPECT_EQ(FirstLines(owned.record.FirstPole), (std::vector<std::string>{"A1", "A2", "A3", "A9"}));
}

} // namespace
} // namespace rk::test

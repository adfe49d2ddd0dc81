// The operator's guide as the build places it beside the program: every
// section the program opens is there, every link inside it leads somewhere,
// every message the printer side can show is explained, and the help window
// shows it at the section asked for.
#include "app/dialogs/helpwindow.h"
#include "app/mainwindow.h"
#include "platform/cp932.h"
#include "platform/help.h"
#include "printer/printerport.h"
#include "printer/printerstatus.h"
#include "support/tempdir.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace rk::test {
namespace {

const std::filesystem::path kGuide = std::filesystem::path(RK_PROGRAM_FOLDER) / kHelpFileName;

QString GuideText() {
    std::ifstream in(kGuide, std::ios::binary);
    return QString::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::set<QString> Captures(const QString& text, const QString& pattern) {
    std::set<QString> found;
    for (const auto& m : QRegularExpression(pattern).globalMatch(text))
        found.insert(m.captured(1));
    return found;
}

std::set<QString> Anchors(const QString& html) {
    return Captures(html, QStringLiteral(R"re((?:name|id)="([^"]+)")re"));
}

// The text as the operator reads it: tags gone, entities back.
QString ReadableText(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

TEST(HelpGuideTest, TheGuideIsBesideTheProgramWithEverySectionAndLinkTarget) {
    const QString html = GuideText();
    ASSERT_FALSE(html.isEmpty()) << kGuide;
    const std::set<QString> anchors = Anchors(html);
    for (const HelpTopic& topic : kHelpTopics)
        EXPECT_TRUE(anchors.count(QString::fromUtf8(topic.Section.data(), qsizetype(topic.Section.size()))))
            << topic.Topic;
    const std::set<QString> links = Captures(html, QStringLiteral(R"re(href="#([^"]+)")re"));
    EXPECT_FALSE(links.empty());
    for (const QString& link : links)
        EXPECT_TRUE(anchors.count(link)) << link.toStdString();
    // Nothing to fetch: the help window shows the guide on its own.
    EXPECT_FALSE(html.contains(QStringLiteral("src="))) << "the guide refers to other files";
}

TEST(HelpGuideTest, EveryPrinterMessageIsInTheGuide) {
    const QString text = ReadableText(GuideText());
    ASSERT_FALSE(text.isEmpty());
    int statuses = 0;
    for (int code = -100; code <= 100; ++code) {
        const QString status = PrinterStatusText(code);
        if (status.isEmpty()) continue;
        ++statuses;
        EXPECT_TRUE(text.contains(status)) << code << " " << status.toStdString();
    }
    EXPECT_EQ(statuses, psComplete - psOtherError + 1);
    // The port's errors at start-up: the ones that carry a reason.
    for (int code = -100; code <= 100; ++code) {
        const QString message = FromCp932(PortOpenErrorText(code));
        if (message.endsWith(QLatin1Char(':'))) continue;
        EXPECT_TRUE(text.contains(message)) << code << " " << message.toStdString();
    }
}

// The window opens at the start, at a section, and at the start again; a
// guide that is not there opens nothing.
TEST(HelpGuideTest, TheHelpWindowShowsTheSectionAskedFor) {
    THelpWindow window;
    ASSERT_TRUE(window.Open(kGuide, {}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Browser->verticalScrollBar()->value(), 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("RK40Win 操作ガイド"));

    const auto topLine = [&] {
        return window.Browser->cursorForPosition(QPoint(10, 10)).block().text().trimmed().toStdString();
    };
    ASSERT_TRUE(window.Open(kGuide, HelpSectionOf(kHelpTopicSizes)));
    EXPECT_GT(window.Browser->verticalScrollBar()->value(), 0);
    EXPECT_EQ(topLine(), "3. 文字サイズ");

    ASSERT_TRUE(window.Open(kGuide, {}));
    EXPECT_EQ(window.Browser->verticalScrollBar()->value(), 0);

    TempDir dir;
    THelpWindow missing;
    EXPECT_FALSE(missing.Open(dir.path() / "RK40Win.html", {}));
    EXPECT_FALSE(missing.isVisible());
}

} // namespace
} // namespace rk::test

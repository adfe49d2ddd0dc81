#include "helpwindow.h"

#include "platform/regularfile.h"

#include <QFile>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cerrno>
#include <utility>

namespace rk {

namespace {

constexpr std::uint64_t kLargestGuide = 4u << 20;

} // namespace

THelpWindow::THelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("ヘルプ"));
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // The guide's own links move within it; nothing is fetched from outside.
    Browser->setOpenLinks(true);
    Browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser);
    resize(820, 680);
}

bool THelpWindow::Open(const std::filesystem::path& file, std::string_view section, int* error) {
    const auto fail = [error](int why) {
        if (error) *error = why;
        return false;
    };
    if (file != shown_) {
        std::uint64_t size = 0;
        UniqueFd fd = OpenRegularFile(file, &size);
        if (!fd) return fail(errno);
        if (size > kLargestGuide) return fail(EFBIG);
        QFile in;
        if (!in.open(fd.Get(), QIODevice::ReadOnly)) return fail(EIO);
        const QByteArray html = in.readAll();
        if (in.error() != QFileDevice::NoError) return fail(EIO);
        in.close();
        Browser->setHtml(QString::fromUtf8(html));
        if (!Browser->documentTitle().isEmpty()) setWindowTitle(Browser->documentTitle());
        shown_ = file;
    }
    // Asked from a window kept on top (the new-data wizard), the guide joins
    // its layer: below it, it would be hidden behind the very window that
    // asked. As that window's child it also takes input while the window
    // runs modally.
    const bool onTop =
        parentWidget() && parentWidget()->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (!std::exchange(placed_, true) && parentWidget()) {
        // Over the window that asked, not wherever the desktop puts it.
        QRect frame = frameGeometry();
        frame.moveCenter(parentWidget()->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    showNormal();
    raise();
    activateWindow();
    if (section.empty())
        Browser->verticalScrollBar()->setValue(0);
    else
        Browser->scrollToAnchor(QString::fromUtf8(section.data(), qsizetype(section.size())));
    return true;
}

} // namespace rk

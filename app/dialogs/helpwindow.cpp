#include "helpwindow.h"

#include "platform/regularfile.h"

#include <QFile>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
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

bool THelpWindow::Open(const std::filesystem::path& file, std::string_view section) {
    error_.clear();
    if (file != shown_) {
        std::uint64_t size = 0;
        UniqueFd fd = OpenRegularFile(file, &size);
        if (!fd) {
            error_ = errno == EINVAL ? QStringLiteral("not a regular file")
                                     : QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (size > kLargestGuide) {
            error_ = QStringLiteral("larger than %1 bytes").arg(kLargestGuide);
            return false;
        }
        QFile in;
        if (!in.open(fd.Get(), QIODevice::ReadOnly)) {
            error_ = in.errorString();
            return false;
        }
        const QByteArray html = in.readAll();
        if (in.error() != QFileDevice::NoError) {
            error_ = in.errorString();
            return false;
        }
        in.close();
        Browser->setHtml(QString::fromUtf8(html));
        if (!Browser->documentTitle().isEmpty()) setWindowTitle(Browser->documentTitle());
        shown_ = file;
    }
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

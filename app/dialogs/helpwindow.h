#pragma once
// The program's help window: the HTML guide beside the program in a browser
// pane of the program's own. A desktop browser reached through xdg-open
// drops the section of a file address, so the character-size help would
// open at the top; here every section opens where it is, and a machine
// without a browser shows the guide too.
#include <QString>
#include <QWidget>

#include <filesystem>
#include <string_view>

class QTextBrowser;

namespace rk {

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* owner = nullptr);

    QTextBrowser* Browser;

    // Reads `file` and shows it at the anchor `section` (empty: the start),
    // in front. False, and the window left as it was, when the file cannot
    // be read; Error() then says why.
    bool Open(const std::filesystem::path& file, std::string_view section);
    const QString& Error() const { return error_; }

private:
    QString error_;
    std::filesystem::path shown_;
    bool placed_ = false;
};

} // namespace rk

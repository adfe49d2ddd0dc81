#pragma once
// Every message box of the suite goes through MessageBox, so that tests can
// answer it. The programs install a handler that shows a real dialog; with
// no handler the message goes to stderr and the default button is taken.
#include <QString>

#include <functional>

namespace rk {

// Buttons and icons, with the values of the Windows message-box flags.
enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};

enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned flags = MB_OK;

    unsigned Buttons() const { return flags & 0xF; }
    // The answer a box gives when Enter is pressed at once.
    int DefaultAnswer() const;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs a handler and returns the one it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

int MessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);

} // namespace rk

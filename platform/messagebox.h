#pragma once
// Every message box of the suite goes through MessageBox, which asks the
// installed prompts (platform/prompts.h): a real dialog in the programs, a
// fake in the tests; with none installed the message goes to stderr and the
// default button is taken.
#include <QString>

class QObject;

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
    // The window the box stands over (a widget); null: the active window.
    QObject* owner = nullptr;

    unsigned Buttons() const { return flags & 0xF; }
    // The answer a box gives when Enter is pressed at once.
    int DefaultAnswer() const;
};

int MessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK, QObject* owner = nullptr);

} // namespace rk

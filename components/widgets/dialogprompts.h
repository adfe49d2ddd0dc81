#pragma once
// The prompts of a program with a screen: message boxes, file dialogs and the
// programs' own dialogs, shown modally over the active window. Each program
// installs one (or its own kind of it) at start. Without a screen to show
// them on (the offscreen platform) messages keep going to stderr with the
// default answer. A box or dialog asked while another window stays on top
// (the splash while the program starts) stays on top too, so that it never
// opens behind that window.
#include "platform/prompts.h"

class QWidget;

namespace rk {

// The window a message box stands over: the request's owner's window, else
// the active window (null: none).
QWidget* MessageBoxParent(const MessageBoxRequest& request);

class DialogPrompts : public Prompts {
public:
    int Message(const MessageBoxRequest& request) override;
    std::optional<std::filesystem::path> OpenPath(const FileChoice& choice) override;
    std::optional<std::filesystem::path> SavePath(const FileChoice& choice) override;
    bool RunDialog(QDialog& dialog) override;

    // The message box itself, on any platform: the answer of the button
    // pressed.
    static int ShowMessage(const MessageBoxRequest& request);
};

} // namespace rk

#pragma once
// Every question the programs put to the operator goes through one Prompts
// object: message boxes, file choices and the programs' own dialogs.
// The programs install one that shows the real dialogs; a test installs a
// fake that answers every kind of question and keeps what was asked. With
// none installed each question gets its default answer: a message goes to
// stderr and gets the button Enter would press, a file choice or a dialog
// counts as cancelled.
//
// One virtual method per kind of question, its request and answer in plain
// types (or the dialog itself, where the dialog's controls are the
// question). The kinds are those every program has; a program's own
// question is one of its dialogs, filled in and run through RunDialog.
// Windows call CurrentPrompts() and never show a modal dialog of their own.
#include "platform/messagebox.h"

#include <QString>

#include <filesystem>
#include <optional>

class QDialog;

namespace rk {

// What a file dialog opens with.
struct FileChoice {
    QString caption;                   // empty: the dialog's own title
    std::filesystem::path startFolder; // empty: the dialog's own choice
    QString filter;                    // in Qt's form: "desc (*.a *.b);;desc (*.c)"
    // A save dialog asks before it replaces a file, unless the caller puts
    // its own question afterwards.
    bool confirmOverwrite = true;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // A message box: the answer (IDOK, IDYES ...).
    virtual int Message(const MessageBoxRequest& request);
    // A file to read, or to write to; nothing when cancelled.
    virtual std::optional<std::filesystem::path> OpenPath(const FileChoice& choice);
    virtual std::optional<std::filesystem::path> SavePath(const FileChoice& choice);
    // One of the programs' dialogs whose own controls are the question (the
    // font-size dialog, the editor's jump and search), filled in and shown
    // modally: true when the operator confirmed it.
    virtual bool RunDialog(QDialog& dialog);
};

// Installs the prompts the program's questions go to (nullptr: the default
// answers) and returns the ones it replaces. The object must live until it
// is replaced. Questions are put on the GUI thread only: the prompts show
// windows, and neither they nor the tests' fakes guard what they keep
// against other threads. A worker thread hands its question to the GUI
// thread (platform/guicall.h). Installing them may happen on any thread.
Prompts* SetPrompts(Prompts* prompts);
Prompts& CurrentPrompts();

} // namespace rk

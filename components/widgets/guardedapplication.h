#pragma once
// The application object of each program of the suite: an exception that
// escapes an event handler is shown to the operator under the program's
// title instead of ending the program unseen, in the suite's words
// (platform/failuretext.h). Made at the start of main, it also sets up the
// process the same way for every program.
#include "platform/failuretext.h"
#include "platform/filesizesignal.h"
#include "platform/messagebox.h"

#include <QApplication>

#include <exception>

namespace rk {

class GuardedApplication : public QApplication {
public:
    // With `quitOnException` the program ends after the message, as one that
    // reaches main would; otherwise it goes on.
    GuardedApplication(int& argc, char** argv, QString caption, bool quitOnException = false)
        : QApplication(argc, argv), caption_(std::move(caption)), quitOnException_(quitOnException) {
        // A save beyond the file-size limit fails with its message instead
        // of ending the program.
        IgnoreFileSizeSignal();
    }

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            MessageBox(ExceptionText(e), caption_, MB_ICONERROR);
            if (quitOnException_) QCoreApplication::exit(1);
        }
        return false;
    }

private:
    QString caption_;
    bool quitOnException_;
};

} // namespace rk

#include "mainwindow.h"

#include "platform/terminating.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Long waits on any thread (a serial write waiting for room) give up
    // once the program is quitting.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { rk::SetApplicationTerminated(true); });
    rk::MainWindow window;
    window.show();
    return app.exec();
}

#pragma once
// Answers a dialog that a plug-in shows modally: as soon as a visible
// top-level window of the given object name is there, `act` runs on it
// once. The plug-in's own classes are hidden in it, so the answer works
// through object names and the suite's shared widget types.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace rk::test {

class DialogAnswer {
public:
    DialogAnswer(QString name, std::function<void(QWidget&)> act)
        : name_(std::move(name)), act_(std::move(act)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == name_ && w->isVisible()) {
                    timer_.stop();
                    answered_ = true;
                    act_(*w);
                    return;
                }
        });
        timer_.start();
    }
    bool Answered() const { return answered_; }

private:
    QString name_;
    std::function<void(QWidget&)> act_;
    QTimer timer_;
    bool answered_ = false;
};

} // namespace rk::test

/*
 * A Qt message handler is installed for the object's lifetime, and each message is appended as
 * "category: text" to a list guarded by a mutex. The list and mutex are statics, so every instance
 * shares them. The destructor puts back the handler it replaced, resets the filter rules and
 * empties the list.
 */
#pragma once
// Collects what the program logs, "category: text" a line, while it lives;
// `rules` (QT_LOGGING_RULES' syntax) are in force meanwhile.
#include <QLoggingCategory>
#include <QString>

#include <mutex>
#include <string>
#include <vector>

namespace rk::test {

class LogCapture {
public:
    explicit LogCapture(const QString& rules = {}) {
        QLoggingCategory::setFilterRules(rules);
        // Collect does not pass messages on to the handler it replaces; previous_ is kept only to
        // be reinstalled.
        previous_ = qInstallMessageHandler(&LogCapture::Collect);
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules({});
        std::lock_guard lock(Mutex());
        Lines().clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Taken() const {
        std::lock_guard lock(Mutex());
        return Lines();
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Collect(QtMsgType, const QMessageLogContext& context, const QString& text) {
        std::lock_guard lock(Mutex());
        // A message with no category is stored as ": text".
        Lines().push_back(std::string(context.category ? context.category : "") + ": " + text.toStdString());
    }

    QtMessageHandler previous_ = nullptr;
};

} // namespace rk::test

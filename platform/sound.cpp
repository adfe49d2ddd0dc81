#include "sound.h"

#include "beep.h"
#include "programdir.h"

#include <QProcess>
#include <QStandardPaths>

#include <glob.h>
#include <memory>

namespace rk {

namespace {

bool HasPlaybackDevice() {
    glob_t found{};
    const bool any = glob("/dev/snd/pcmC*D*p", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

class AplayOutput : public SoundOutput {
public:
    AplayOutput()
        : player_(QStandardPaths::findExecutable(QStringLiteral("aplay"))),
          available_(!player_.isEmpty() && HasPlaybackDevice()) {}

    bool Available() const override { return available_; }

    void Play(const std::filesystem::path& file, bool loop, bool /*synchronous*/) override {
        Stop();
        if (!available_) return;
        const QStringList args{QStringLiteral("-q"), QString::fromStdString(file.string())};
        process_ = std::make_unique<QProcess>();
        if (loop) {
            QObject::connect(process_.get(), &QProcess::finished, process_.get(),
                             [p = process_.get(), this, args] { p->start(player_, args); });
        }
        process_->start(player_, args);
    }

    void Stop() override {
        if (!process_) return;
        process_->disconnect();
        process_->kill();
        process_->waitForFinished(1000);
        process_.reset();
    }

    void Tone(int /*frequency*/, int /*milliseconds*/) override {
        // No tone generator of our own: the desktop's beep. Its length is the
        // desktop's; waiting out the length asked for would freeze the
        // calling thread (the monitor's display of an error, the printer's
        // job) for as long.
        Beep();
    }

private:
    QString player_;
    bool available_;
    std::unique_ptr<QProcess> process_;
};

} // namespace

SoundOutput& SystemSound() {
    static AplayOutput output;
    return output;
}

std::filesystem::path FindSoundFile(const std::string& name) {
    std::error_code ec;
    // Only a regular file: the player would wait on a FIFO for ever.
    const auto here = FindInFolder(std::filesystem::current_path(ec), name);
    if (std::filesystem::is_regular_file(here, ec)) return here;
    const auto beside = FindBesideProgram(name);
    if (std::filesystem::is_regular_file(beside, ec)) return beside;
    return {};
}

} // namespace rk

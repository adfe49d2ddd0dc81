#pragma once
// The printer's alarm sounds: which kind a display code calls for, and how
// each kind plays ("alarm00.wav" to "alarm08.wav"), with the beep when the
// system has no sound.
#include "platform/sound.h"

#include <atomic>
#include <functional>
#include <string>

namespace rk {

// The alarm kind for a newly shown display code, -1 for none.
int AlarmTypeFor(int code);

struct AlarmSound {
    std::string file; // bare file name
    bool loop = false;
    bool synchronous = false;
    bool defaultSound = false; // a missing file sounds the system's default
};

// How kind 0 to 8 plays; kinds 5 to 8 become 2 when their file is not there.
AlarmSound AlarmFor(int kind, const std::function<bool(const std::string&)>& fileExists);

class AlarmPlayer {
public:
    explicit AlarmPlayer(SoundOutput& output = SystemSound()) : output_(output) {}

    // The monitor's buzzer button: while it is down nothing sounds.
    std::function<bool()> BuzzerDown;
    // Where sound files are looked for; tests replace it.
    std::function<std::filesystem::path(const std::string&)> Find = FindSoundFile;

    bool SoundAvailable() const { return output_.Available(); }
    void Play(int kind);
    // The kind last asked for, also while the buzzer button was down: what
    // releasing the button plays again.
    int AlarmType() const { return alarmType_.load(); }
    void Stop() { output_.Stop(); }

private:
    SoundOutput& output_;
    std::atomic<int> alarmType_{0};
};

} // namespace rk

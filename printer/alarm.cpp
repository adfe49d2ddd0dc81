/*
 * Maps a newly shown display code to an alarm kind, turns a kind into its sound file and playing
 * mode, and plays it through the SoundOutput. AlarmPlayer::Play records the kind first, then gives
 * way to the buzzer button, beeps when there is no sound output, and uses Find both to pick the
 * kind and to locate the file it plays.
 */
#include "alarm.h"

#include "printer/printerstatus.h"

namespace rk {

// Negative codes not listed here give kind 2; unlisted non-negative codes give -1, so no alarm
// sounds.
int AlarmTypeFor(int code) {
    switch (code) {
    case psWorkJam:
        return 8;
    case psSetHead:
        return 5;
    case psWorkOut:
        return 7;
    case psRibbonOut:
        return 6;
    case psPrinting:
        return 3;
    case psPaused:
        return 4;
    case psSending:
        return 0;
    case psReady:
    case psCreatingData:
    case psComplete:
        return -1;
    default:
        return code < 0 ? 2 : -1;
    }
}

AlarmSound AlarmFor(int kind, const std::function<bool(const std::string&)>& fileExists) {
    const auto name = [](int k) { return "alarm0" + std::to_string(k) + ".wav"; };
    // For example, kind 6 whose "alarm06.wav" is missing becomes kind 2, which plays "alarm02.wav"
    // looped with defaultSound set.
    if (kind >= 5 && kind <= 8 && !fileExists(name(kind))) kind = 2;
    AlarmSound s;
    s.file = name(kind);
    s.synchronous = kind == 0;
    s.loop = kind >= 2;
    s.defaultSound = kind == 1 || kind == 2;
    return s;
}

void AlarmPlayer::Play(int kind) {
    // This is stored before the buzzer check, so that a press of the button still leaves the kind
    // to play again.
    alarmType_ = kind;
    if (BuzzerDown && BuzzerDown()) return;
    if (!output_.Available()) {
        output_.Tone(1888, 1000);
        return;
    }
    const AlarmSound sound = AlarmFor(kind, [this](const std::string& f) { return !Find(f).empty(); });
    const auto file = Find(sound.file);
    // With no file found, the sound that is playing stops, and only kinds 1 and 2 beep briefly.
    if (file.empty()) {
        output_.Stop();
        if (sound.defaultSound) output_.Tone(1888, 200);
        return;
    }
    output_.Play(file, sound.loop, sound.synchronous);
}

} // namespace rk

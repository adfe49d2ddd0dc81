#pragma once
// Wave sounds with a beep as fallback. A sound is played by a player
// program on the desktop's audio output; without an output device (or a
// player) the system has no sound and callers beep instead.
#include <filesystem>
#include <string>

namespace rk {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // There is a device to play on.
    virtual bool Available() const = 0;
    // Replaces the sound that plays and returns at once. A synchronous sound
    // is one the caller would have waited for; no caller waits here, since
    // an alarm must never hold up the printer or the monitor, so it plays
    // once, like any sound that does not loop.
    virtual void Play(const std::filesystem::path& file, bool loop, bool synchronous) = 0;
    virtual void Stop() = 0;
    // A tone of the given frequency and length; without sound, the beep.
    // Returns at once, whatever the length.
    virtual void Tone(int frequency, int milliseconds) = 0;
};

// The desktop's output: `aplay` on an ALSA playback device.
SoundOutput& SystemSound();

// A sound file by bare name: the current directory first, then the program
// folder (any letter case). Empty when it is in neither.
std::filesystem::path FindSoundFile(const std::string& name);

} // namespace rk

#pragma once
// A sound output for tests: plays nothing, remembers what it was asked to
// play, stop and sound, from any thread.
#include "platform/sound.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rk::test {

// A sound output that plays nothing and remembers what it was asked.
class FakeSound : public SoundOutput {
public:
    struct Sound {
        std::string file; // bare file name
        bool loop = false;
        bool synchronous = false;
    };

    std::atomic<bool> available{true};

    bool Available() const override { return available.load(); }
    void Play(const std::filesystem::path& file, bool loop, bool synchronous) override {
        std::lock_guard lock(mutex_);
        played_.push_back({file.filename().string(), loop, synchronous});
        playing_ = loop;
    }
    void Stop() override {
        std::lock_guard lock(mutex_);
        ++stops_;
        playing_ = false;
    }
    void Tone(int frequency, int milliseconds) override {
        std::lock_guard lock(mutex_);
        tones_.push_back({frequency, milliseconds});
    }

    std::vector<Sound> Played() const {
        std::lock_guard lock(mutex_);
        return played_;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const Sound& s : Played())
            files.push_back(s.file);
        return files;
    }
    std::vector<std::pair<int, int>> Tones() const {
        std::lock_guard lock(mutex_);
        return tones_;
    }
    int Stops() const {
        std::lock_guard lock(mutex_);
        return stops_;
    }
    // A looping sound was started and not stopped since.
    bool Looping() const {
        std::lock_guard lock(mutex_);
        return playing_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        played_.clear();
        tones_.clear();
        stops_ = 0;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Sound> played_;
    std::vector<std::pair<int, int>> tones_;
    int stops_ = 0;
    bool playing_ = false;
};

} // namespace rk::test

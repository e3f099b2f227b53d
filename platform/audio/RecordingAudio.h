#pragma once

#include "platform/audio/Audio.h"

#include <string>
#include <vector>

namespace Platform {

/// Audio for tests: remembers every clip played, in order. Voices it neither renders nor keeps:
/// a test steers a voice and reads it, or renders it, itself.
class RecordingAudio : public Audio {
public:
    struct Played {
        std::string name;
        float volume = 0.0f;
    };

    void Play(const SoundClip& clip, float volume) override;
    void StartVoice(SynthVoice&) override {}
    void StopVoice(const SynthVoice&) override {}

    /// Every clip played since construction or the last Clear, oldest first.
    const std::vector<Played>& GetPlayed() const { return played; }
    /// How many clips named `name` were played.
    int Count(const std::string& name) const;
    void Clear() { played.clear(); }

private:
    std::vector<Played> played;
};

}  // namespace Platform

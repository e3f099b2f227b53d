#pragma once

#include "platform/audio/Audio.h"

#include <string>
#include <vector>

namespace Platform {

/// Audio for tests: remembers every clip played, in order, and the hum's latest setting.
class RecordingAudio : public Audio {
public:
    struct Played {
        std::string name;
        float volume = 0.0f;
    };

    void Play(const SoundClip& clip, float volume) override;
    void SetHum(float frequency, float volume) override;

    /// Every clip played since construction or the last Clear, oldest first.
    const std::vector<Played>& GetPlayed() const { return played; }
    /// How many clips named `name` were played.
    int Count(const std::string& name) const;
    /// The hum's last requested pitch (Hz) and loudness.
    float GetHumFrequency() const { return humFrequency; }
    float GetHumVolume() const { return humVolume; }
    void Clear() { played.clear(); }

private:
    std::vector<Played> played;
    float humFrequency = 0.0f;
    float humVolume = 0.0f;
};

}  // namespace Platform

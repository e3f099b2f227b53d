#pragma once

#include "platform/audio/Audio.h"
#include "platform/audio/Mixer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

/// The game's sounds through SDL's audio: one mono output stream fed by our Mixer from SDL's
/// audio thread; every call from the game's thread holds the device's lock while it reaches the
/// mixer. Where no output device opens (a machine without sound, a virtual X server) it
/// writes one warning line and stays silent; the game runs the same.
class SdlAudio : public Audio {
public:
    SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    void Play(const SoundClip& clip, float volume) override;
    void StartVoice(SynthVoice& voice) override;
    void StopVoice(const SynthVoice& voice) override;

    /// Whether an output device is open and playing.
    bool IsOpen() const { return device != 0; }
    /// SDL's name of the audio driver in use, empty without a device.
    std::string GetDriverName() const;
    /// Clips still sounding, as the audio thread left them; 0 without a device.
    int GetPlayingCount() const;
    /// Whether `voice` is started on the device; never without one.
    bool IsPlaying(const SynthVoice& voice) const;

private:
    static void Fill(void* self, std::uint8_t* stream, int bytes);

    std::unique_ptr<Mixer> mixer;
    std::uint32_t device = 0;
    bool subsystemStarted = false;
};

}  // namespace Platform

/*
 * Opens SDL's default playback device as mono float and lets SDL pull samples out of the Mixer
 * through Fill. The device id doubles as the state: while it is 0 the calls return before they
 * touch the mixer, which may not even exist, so a failed start leaves a silent object. SDL does
 * not run the callback while the device is locked, so a call from the game never changes the mixer
 * in the middle of a render.
 */
#include "platform/sdl/SdlAudio.h"

#include "platform/engine/Log.h"
#include "platform/sdl/LibraryNoise.h"

#include <SDL.h>

namespace Platform {

namespace {

constexpr int kSampleRate = 44100;
// About 12 ms a buffer: short enough that a coin sounds with its sparkle.
constexpr int kBufferFrames = 512;

}  // namespace

SdlAudio::SdlAudio() {
    // With no sound card the audio libraries print lines of their own; the warning below says it once.
    LibraryNoise quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound: SDL's audio did not start: ") + SDL_GetError());
        return;
    }
    // Recorded before a device is tried, so the destructor shuts the subsystem down even when no
    // device opens.
    subsystemStarted = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = &SdlAudio::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The mixer must exist before the device can call back into it.
    mixer = std::make_unique<Mixer>(kSampleRate);
    // Only the frequency may differ from what was asked; SDL converts format and channels itself,
    // so Fill can count on mono floats.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        Log::Warning(std::string("No sound: no audio output device opened: ") + SDL_GetError());
        return;
    }
    // A device may run at 48000, say; samples made for 44100 would then play too fast and too
    // high, so the mixer is built again for the real rate.
    if (have.freq != kSampleRate) {
        SDL_LockAudioDevice(device);
        mixer = std::make_unique<Mixer>(have.freq);
        SDL_UnlockAudioDevice(device);
    }
    // SDL opens devices paused; sound starts only here, once the mixer has its final rate.
    SDL_PauseAudioDevice(device, 0);
}

SdlAudio::~SdlAudio() {
    // Closing the device ends the callbacks, which must happen before the mixer they use is
    // destroyed with the members.
    if (device != 0) SDL_CloseAudioDevice(device);
    if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    // SDL counts in bytes: with one channel of 4-byte floats, a buffer of 2048 bytes is 512
    // samples.
    audio->mixer->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SdlAudio::Play(const SoundClip& clip, float volume) {
    if (device == 0) return;
    SDL_LockAudioDevice(device);
    mixer->Play(clip, volume);
    SDL_UnlockAudioDevice(device);
}

void SdlAudio::StartVoice(SynthVoice& voice) {
    if (device == 0) return;
    SDL_LockAudioDevice(device);
    mixer->StartVoice(voice);
    SDL_UnlockAudioDevice(device);
}

void SdlAudio::StopVoice(const SynthVoice& voice) {
    if (device == 0) return;
    SDL_LockAudioDevice(device);
    mixer->StopVoice(voice);
    SDL_UnlockAudioDevice(device);
}

int SdlAudio::GetPlayingCount() const {
    if (device == 0) return 0;
    SDL_LockAudioDevice(device);
    const int playing = mixer->GetPlayingCount();
    SDL_UnlockAudioDevice(device);
    return playing;
}

bool SdlAudio::IsPlaying(const SynthVoice& voice) const {
    if (device == 0) return false;
    SDL_LockAudioDevice(device);
    const bool playing = mixer->IsPlaying(voice);
    SDL_UnlockAudioDevice(device);
    return playing;
}

std::string SdlAudio::GetDriverName() const {
    if (device == 0) return {};
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

}  // namespace Platform

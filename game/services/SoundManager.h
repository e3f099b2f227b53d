#pragma once

#include "game/services/WheelHum.h"

#include "framework/core/Base.h"

#include "platform/audio/SoundClip.h"

#include <string_view>

namespace Velomire {

class Character;

/// Gives the game its sounds: a beat on each countdown number and a brighter one on "Go!", a
/// chime per coin, a thump on landings after a long flight, a fanfare on a win, a falling phrase
/// on a loss, a click on button presses, and under the race a rolling hum whose pitch rises with
/// the player's wheel's speed and falls as the wheel grows. Every clip is synthesised at start-up.
/// Like the haptics it listens to the game's events and never needs to be called. The switch
/// lives only in the settings store under "sound" (1 = on; anything else = off; no value = on,
/// so a first launch has sound) and is read at every sound.
class SoundManager : public Quarnix::Core::Base {
public:
    /// Key of the switch in the settings store.
    static constexpr std::string_view SoundKey = "sound";

    /// The clips, by the moments they sound at.
    struct Clips {
        Platform::SoundClip countdownBeat;
        Platform::SoundClip go;
        Platform::SoundClip coin;
        Platform::SoundClip landing;
        Platform::SoundClip win;
        Platform::SoundClip loss;
        Platform::SoundClip click;
    };

    /// Whether sound is on: the stored "sound" value (1 when absent) is 1.
    static bool IsSoundEnabled();
    /// Stores 0 when sound is on, 1 when off, then raises RequestRigidVibration as every button
    /// does, so switching on confirms itself with a click and switching off is silent.
    static void ToggleSound();
    /// The game's clips, made once for the whole run (they outlive every audio device).
    static const Clips& GetClips();
    /// The race's hum, one for the whole run like the clips: whoever opens an audio device starts
    /// it there (Platform::Audio::StartVoice), and this manager steers it.
    static WheelHum& GetHum();
    /// Silences the hum, as a fresh start would find it.
    static void ResetForTests();
    /// The hum's pitch in Hz for a wheel of `radius` metres rolling at `speed` m/s: about 50 Hz
    /// standing, rising with the wheel's turning rate, so a small fast wheel sings highest.
    static float HumFrequency(float speed, float radius);
    /// The hum's loudness 0..1 for that speed, on the ground or in the air.
    static float HumVolume(float speed, bool grounded);

protected:
    /// Subscribes to the countdown, race, result, coin and button events.
    void OnCreate() override;
    /// Unsubscribes and silences the hum.
    void OnDestroy() override;
    /// Follows the player's wheel: its landings and the hum.
    void OnUpdate() override;

private:
    void Play(const Platform::SoundClip& clip, float volume);
    void Follow(Character* player);

    void OnCountdownStarted();
    void OnCountdownTick();
    void OnGameStarted();
    void OnCoinPickUp(Quarnix::Core::Base* coin);
    void OnGameSucceed();
    void OnGameLosed();
    void OnButton();
    void OnPaused();
    void OnPlayerLanded(float flyTime);

    Character* followed = nullptr;
    /// Ticks heard since the countdown started; -1 outside the countdown.
    int countdownTicks = -1;
    /// Frame of the last click, so a press that asks twice in one frame clicks once.
    long long lastClickFrame = -1;
};

}  // namespace Velomire

#pragma once
// Audio clips and sources without a sound device: silent records that keep the state a sound
// system would (what plays, where in the clip, how loud), so game code that drives audio runs
// and can be tested on the desktop host.
//
// A source's playing position advances with unscaled time times its pitch while it plays; a
// non-looping clip stops at its end, a looping one wraps. One-shots (`PlayOneShot`) play alongside
// the clip and count for `isPlaying` until their own end. Disabling the source stops it.
// Main thread only.
#include <string>
#include <vector>

#include "stage/asset_object.h"
#include "stage/behaviour.h"

namespace stage {

// Plain consecutive values, in declaration order. Nothing is decoded or mixed here, so the load
// kind is recorded as given and a clip's data always counts as loaded.
enum class AudioClipLoadType { DecompressOnLoad, CompressedInMemory, Streaming };
enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };
// How loudness falls with distance, and when the source's velocity is sampled: recorded for
// game code that sets them; a silent record has no listener to apply them to.
enum class AudioRolloffMode { Logarithmic, Linear, Custom };
enum class AudioVelocityUpdateMode { Auto, Fixed, Dynamic };

class AudioClip : public AssetObject {
    STAGE_OBJECT(AudioClip, AssetObject)
public:
    // Samples per channel, channel count and samples per second; non-positive values are
    // refused (std::invalid_argument).
    AudioClip(std::string name, int lengthSamples, int channels, int frequency);

    int samples() const { return sampleCount; }
    int channels() const { return channelCount; }
    int frequency() const { return sampleRate; }
    // Seconds.
    float length() const { return static_cast<float>(sampleCount) / static_cast<float>(sampleRate); }
    AudioClipLoadType loadType = AudioClipLoadType::DecompressOnLoad;
    AudioDataLoadState loadState() const { return AudioDataLoadState::Loaded; }

private:
    int sampleCount;
    int channelCount;
    int sampleRate;
};

class AudioSource final : public Behaviour {
    STAGE_COMPONENT(AudioSource, Behaviour)
public:
    AudioSource() = default;

    AudioClip* clip() const { return clipRef.Get(); }
    // Changing the clip stops the source.
    void SetClip(AudioClip* clip);
    float volume() const { return volumeValue; }
    void SetVolume(float value); // clamped to 0 ... 1
    float pitch() const { return pitchValue; }
    void SetPitch(float value);  // clamped to 0 ... 3 (0 holds the position)
    bool loop = false;
    bool mute = false;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    AudioVelocityUpdateMode velocityUpdateMode = AudioVelocityUpdateMode::Auto;

    bool isPlaying() const;
    // Seconds into the clip (0 when stopped).
    float time() const;
    void SetTime(float seconds);

    // Starts the clip from the beginning (or from the paused position after Pause).
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

    void CopyFrom(const Component& source) override;

protected:
    void OnBecameInactive() override { Stop(); }

private:
    // Brings the position up to now; ends a non-looping clip at its end.
    void Advance() const;

    Ref<AudioClip> clipRef;
    float volumeValue = 1.0f;
    float pitchValue = 1.0f;
    mutable bool playing = false;
    bool paused = false;
    mutable float position = 0;      // seconds into the clip
    mutable double lastUpdate = 0;   // unscaled time of the last Advance
    std::vector<double> oneShotEnds; // unscaled end times of the one-shots
};

} // namespace stage

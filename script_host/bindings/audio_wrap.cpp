// The binding tables of "Stage.AudioSource" and "Stage.AudioClip": silent records (no sound
// device), see stage/audio.h.
#include "script_host/bindings/stage_system_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::AudioClip;
using stage::AudioSource;

// Builds the tables of the audio source and of the clip it plays, each once on first use. A script
// makes or receives a clip, assigns it to a source and drives playback with the methods, or passes
// a clip to PlayOneShot. Values with a permitted range go through setters, while the simple
// switches are plain fields.
const ClassDef& AudioSourceWrap::Def()
{
    // Nullable belongs to clip, the entry just before it, and lets scripts assign none. Keep such
    // modifiers directly after their entry. PlayOneShot has two forms, and without a scale the
    // call leaves the volume scale to AudioSource.
    static const ClassDef def =
        ClassBinding<AudioSource>("Stage", "AudioSource")
            .Base("Behaviour")
            .Doc("Plays clips silently: position, volume and state as a sound system would keep them.")
            .Ctor<CtorArgs<>>()
            .Property<&AudioSource::clip, &AudioSource::SetClip>("clip")
                .Nullable()
            .Property<&AudioSource::volume, &AudioSource::SetVolume>("volume")
                .Doc("0 ... 1 (clamped).")
            .Property<&AudioSource::pitch, &AudioSource::SetPitch>("pitch")
                .Doc("0 ... 3 (clamped); the rate the position advances at.")
            .Field<&AudioSource::loop>("loop")
            .Field<&AudioSource::mute>("mute")
            .Field<&AudioSource::rolloffMode>("rolloffMode")
            .Field<&AudioSource::velocityUpdateMode>("velocityUpdateMode")
            .Getter<&AudioSource::isPlaying>("isPlaying")
            .Property<&AudioSource::time, &AudioSource::SetTime>("time")
                .Doc("Seconds into the clip (0 when stopped).")
            .Method<&AudioSource::Play>("Play")
            .Method<&AudioSource::Pause>("Pause")
            .Method<&AudioSource::UnPause>("UnPause")
            .Method<&AudioSource::Stop>("Stop")
            .Method<[](AudioSource& s, AudioClip* clip) { s.PlayOneShot(clip); },
                    [](AudioSource& s, AudioClip* clip, float volumeScale) { s.PlayOneShot(clip, volumeScale); }>(
                "PlayOneShot")
                .Args("clip")
                .Args("clip", "volumeScale")
            .Build();
    return def;
}

// A clip's sizes are fixed at construction as far as scripts go: length, samples, channels and
// frequency have getters only, and loadType is the one writable member.
const ClassDef& AudioClipWrap::Def()
{
    static const ClassDef def =
        ClassBinding<AudioClip>("Stage", "AudioClip")
            .Base("BaseObject")
            .Ctor<CtorFn<[](std::string name, std::int32_t lengthSamples, std::int32_t channels, std::int32_t frequency) {
                // The three numbers are all 32-bit integers, so swapping them would still compile;
                // keep this order in step with the Args names below.
                return stage::MakeRef<AudioClip>(std::move(name), lengthSamples, channels, frequency);
            }>>()
                .Args("name", "lengthSamples", "channels", "frequency")
            .Getter<&AudioClip::length>("length")
                .Doc("Seconds.")
            .Getter<&AudioClip::samples>("samples")
            .Getter<&AudioClip::channels>("channels")
            .Getter<&AudioClip::frequency>("frequency")
            .Field<&AudioClip::loadType>("loadType")
            .Getter<&AudioClip::loadState>("loadState")
            .Build();
    return def;
}

} // namespace game

/*
 * Simulates playback by arithmetic on the unscaled clock instead of producing sound. No per-frame
 * update is needed: Advance() moves the position forward from lastUpdate when the state is read or
 * about to change. One-shots are kept apart as a list of end times, which pausing does not touch
 * but Stop() clears.
 */
#include "stage/audio.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "stage/time.h"

namespace stage {

namespace {
double Now() { return static_cast<double>(Time::unscaledTime()); }
} // namespace

AudioClip::AudioClip(std::string clipName, int lengthSamples, int channels, int frequency)
    : AssetObject(std::move(clipName)), sampleCount(lengthSamples), channelCount(channels), sampleRate(frequency)
{
    if (lengthSamples <= 0 || channels <= 0 || frequency <= 0)
        throw std::invalid_argument("AudioClip needs positive length, channels and frequency (got " +
                                    std::to_string(lengthSamples) + ", " + std::to_string(channels) + ", " +
                                    std::to_string(frequency) + ")");
}

void AudioSource::SetClip(AudioClip* newClip)
{
    // Setting the clip already held returns early, so it neither stops playback nor drops running
    // one-shots.
    if (newClip == clipRef.Get())
        return;
    Stop();
    clipRef = Ref<AudioClip>(newClip);
}

// std::clamp would let NaN through, hence the separate test.
void AudioSource::SetVolume(float value) { volumeValue = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void AudioSource::SetPitch(float value)
{
    Advance(); // the time played so far ran at the old pitch
    pitchValue = std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 3.0f);
}

void AudioSource::Advance() const
{
    double now = Now();
    if (playing && !paused) {
        AudioClip* c = clipRef.Get();
        if (c == nullptr) {
            playing = false;
            position = 0;
        } else {
            // With a 2 s clip at 1.5 s, 1 s elapsed at pitch 1 gives 2.5 s: a looping source wraps
            // to 0.5 s, any other stops and returns to 0. fmod also covers a gap spanning several
            // loops.
            double pos = position + (now - lastUpdate) * pitchValue;
            double length = c->length();
            if (pos >= length) {
                if (loop) {
                    pos = std::fmod(pos, length);
                } else {
                    playing = false;
                    pos = 0;
                }
            }
            position = static_cast<float>(pos);
        }
    }
    // Moves on even while paused or stopped, so idle time is not added to the position later.
    lastUpdate = now;
}

bool AudioSource::isPlaying() const
{
    Advance();
    if (playing && !paused)
        return true;
    double now = Now();
    return std::any_of(oneShotEnds.begin(), oneShotEnds.end(), [now](double end) { return end > now; });
}

float AudioSource::time() const
{
    Advance();
    return playing ? position : 0.0f;
}

void AudioSource::SetTime(float seconds)
{
    Advance();
    AudioClip* c = clipRef.Get();
    if (c == nullptr || std::isnan(seconds))
        return;
    position = std::clamp(seconds, 0.0f, c->length());
}

void AudioSource::Play()
{
    if (clipRef.Get() == nullptr || !isActiveAndEnabled())
        return;
    // Only a paused clip keeps its position; Play on one that is already running restarts it at 0.
    if (!(playing && paused))
        position = 0;
    playing = true;
    paused = false;
    lastUpdate = Now();
}

void AudioSource::Pause()
{
    // Must come before the flag is set: Advance() skips a paused source, so the time played since
    // the last update would be lost.
    Advance();
    if (playing)
        paused = true;
}

void AudioSource::UnPause()
{
    if (playing && paused) {
        paused = false;
        lastUpdate = Now();
    }
}

void AudioSource::Stop()
{
    playing = false;
    paused = false;
    position = 0;
    oneShotEnds.clear();
}

void AudioSource::PlayOneShot(AudioClip* shot, float volumeScale)
{
    (void)volumeScale; // nothing is mixed: the scale only matters to a sound device
    if (shot == nullptr || !isActiveAndEnabled() || pitchValue <= 0.0f)
        return;
    double now = Now();
    // Ended one-shots are dropped here, which keeps the list from growing with every shot played.
    std::erase_if(oneShotEnds, [now](double end) { return end <= now; });
    // The end is fixed at the current pitch: a 2 s clip at pitch 2 ends after 1 s, and a later
    // SetPitch does not move it. The pitch test above rules out dividing by zero.
    oneShotEnds.push_back(now + shot->length() / pitchValue);
}

// Copies settings only; whether this source plays, its position and its one-shots are left as they
// are.
void AudioSource::CopyFrom(const Component& source)
{
    Behaviour::CopyFrom(source);
    const auto& other = static_cast<const AudioSource&>(source);
    clipRef = other.clipRef;
    volumeValue = other.volumeValue;
    pitchValue = other.pitchValue;
    loop = other.loop;
    mute = other.mute;
    rolloffMode = other.rolloffMode;
    velocityUpdateMode = other.velocityUpdateMode;
}

} // namespace stage

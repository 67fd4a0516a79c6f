// Silent audio: a source's position and playing state follow unscaled time and pitch, clips end
// or loop, pause holds the position, one-shots count while they last, and bad clips are refused.
#include "engine_fixture.h"

#include "stage/audio.h"
#include "stage/time.h"

#include <stdexcept>

namespace stage::testing {
namespace {

class AudioTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        node = Scenode::Create("speaker");
        source = node->AddComponent<AudioSource>();
        clip = MakeRef<AudioClip>("beep", 44100, 2, 44100); // one second
    }
    Ref<Scenode> node;
    Ref<AudioSource> source;
    Ref<AudioClip> clip;
};

TEST_F(AudioTest, AClipDescribesItsLengthAndBadShapesAreRefused)
{
    EXPECT_FLOAT_EQ(MakeRef<AudioClip>("c", 22050, 1, 11025)->length(), 2.0f);
    EXPECT_THROW(AudioClip("c", 0, 1, 44100), std::invalid_argument);
    EXPECT_THROW(AudioClip("c", 10, 0, 44100), std::invalid_argument);
    EXPECT_THROW(AudioClip("c", 10, 1, -1), std::invalid_argument);
}

TEST_F(AudioTest, PlayingAdvancesWithUnscaledTimeAndPitchAndStopsAtTheEnd)
{
    source->SetClip(clip.Get());
    Time::SetTimeScale(0.25f); // game time scale does not slow audio
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Player::Frame(0.25f);
    EXPECT_NEAR(source->time(), 0.25f, 1e-5);
    source->SetPitch(2.0f);
    Player::Frame(0.25f);
    EXPECT_NEAR(source->time(), 0.75f, 1e-5);
    Player::Frame(0.25f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioTest, ALoopingClipWrapsAndPauseHoldsThePosition)
{
    source->SetClip(clip.Get());
    source->loop = true;
    source->Play();
    Player::Frame(0.75f);
    Player::Frame(0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-5);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Player::Frame(0.5f);
    EXPECT_NEAR(source->time(), 0.25f, 1e-5);
    source->Play(); // after a pause Play resumes
    Player::Frame(0.25f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-5);
    source->Pause();
    source->UnPause();
    Player::Frame(0.25f);
    EXPECT_NEAR(source->time(), 0.75f, 1e-5);
    source->Play(); // while playing, Play starts again from the beginning
    EXPECT_EQ(source->time(), 0.0f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsCountWhileTheyLastAndDisablingStopsEverything)
{
    auto shot = MakeRef<AudioClip>("shot", 4410, 1, 44100); // 0.1 s
    source->PlayOneShot(shot.Get(), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    Player::Frame(0.2f);
    EXPECT_FALSE(source->isPlaying());

    source->SetClip(clip.Get());
    source->Play();
    source->PlayOneShot(shot.Get());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play(); // a disabled source does not start
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);
    source->Play();
    source->SetClip(nullptr); // changing the clip stops the source
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, VolumeAndPitchAreClamped)
{
    source->SetVolume(3.0f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->volume(), 0.0f);
    source->SetPitch(10.0f);
    EXPECT_EQ(source->pitch(), 3.0f);
    source->SetPitch(std::nanf(""));
    EXPECT_EQ(source->pitch(), 1.0f);
}

} // namespace
} // namespace stage::testing

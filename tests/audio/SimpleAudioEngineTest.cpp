/*
 * Plays sounds through SimpleAudioEngine and through the sound engine and buffer manager beneath
 * it, then checks what they answer and what reaches the wave-file back end. A test that listens
 * writes a tone fixture, plays it, runs frames for some real time and takes recordedOutput(),
 * which ends both engines so the device closes and its file is complete. It then measures pitch,
 * level or silence in those samples. The other tests compare ids, states and refusal codes while
 * the engine is up. The engine is one shared instance, so TearDown ends it and the next test's
 * getInstance() starts from fresh settings.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include "audio/AudioEngine.h"
#include "audio/AudioLogCapture.h"
#include "audio/AudioTestSupport.h"
#include "audio/CDAudioManager.h"
#include "audio/CDBufferManager.h"
#include "audio/CDLongAudioSource.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "audio/OpenALDevice.h"
#include "audio/SimpleAudioEngine.h"
#include "base/NotificationCenter.h"
#include "platform/ApplicationProtocol.h"
#include "scene/Director.h"

using namespace audio_test;
using LegacyAudio::CDAudioManager;
using LegacyAudio::CDBufferManager;
using LegacyAudio::CDSoundEngine;
using LegacyAudio::SimpleAudioEngine;

namespace {

// Keeps tests apart: whatever a test leaves playing, paused or disabled goes when TearDown ends
// the engines.
class SimpleAudioEngineTest : public ::testing::Test {
protected:
    // The director comes first because runFrames drives scheduler passes.
    void SetUp() override { engine::Director::getInstance(); }
    void TearDown() override
    {
        // Both engines share the one device, so both are ended here, even in tests that used just
        // one of them. After recordedOutput() this is a second end() in a row.
        SimpleAudioEngine::end();
        engine::experimental::AudioEngine::end();
    }

    // Ends both engines before reading, because readDeviceOutput needs the device closed. Engine
    // pointers a test took earlier must not be used after this call. The silence before the first
    // sample above 0.01 is dropped, so times given to slice() count from the start of the sound
    // and not from the opening of the device.
    static std::vector<float> recordedOutput(int* sampleRate)
    {
        SimpleAudioEngine::end();
        engine::experimental::AudioEngine::end();
        return fromFirstSound(readDeviceOutput(sampleRate));
    }
};

// One row of the table below: what is asked of playEffect and what must be measured in the output.
struct EffectCase {
    const char* name;
    // A factor on the playing speed, so it scales the tone's frequency: 440 Hz at 2.0 is heard as
    // 880 Hz, and the 1 s fixture lasts 0.5 s.
    float pitch;
    float effectsVolume;
    double frequency;
    // The fixture's amplitude times the effects volume times 0.707, the share one channel gets at
    // centre pan: 0.5 x 0.5 x 0.707 is about 0.177 for the half-volume row.
    double amplitude;
};

// Adds the table parameter to the fixture, so the parameterized test keeps the same SetUp,
// TearDown and recordedOutput().
class EffectOutput : public SimpleAudioEngineTest, public ::testing::WithParamInterface<EffectCase> {};

}  // namespace

TEST_P(EffectOutput, an_effect_sounds_at_its_pitch_and_the_effects_volume)
{
    const EffectCase& c = GetParam();
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    // Set before the effect starts, so the whole recording is at one level.
    audio->setEffectsVolume(c.effectsVolume);
    const std::uint32_t soundId =
        audio->playEffect(toneFixture("effect-440.wav", 440.0, 1.0).c_str(), false, c.pitch);
    // playEffect answers refusals in the same integer as source ids, so both codes have to be
    // ruled out before the output is worth measuring.
    ASSERT_NE(soundId, SimpleAudioEngine::kRefusedNotPlayable);
    ASSERT_NE(soundId, CDSoundEngine::kRefusedNoSource);
    // At pitch 2.0 this uses up 0.7 s of the 1 s tone, so the effect is still sounding when the
    // engines are ended, and the measured stretch up to 0.3 s holds no end of sound.
    runFrames(0.35);

    int rate = 0;
    const std::vector<float> playing = slice(recordedOutput(&rate), rate, 0.05, 0.3);
    EXPECT_NEAR(zeroCrossingFrequency(playing, rate), c.frequency, c.frequency * 0.02);
    // The tolerance of 0.06 is narrower than the gap between full volume (about 0.354) and half
    // volume (about 0.177), so an ignored effects volume fails.
    EXPECT_NEAR(toneAmplitude(playing, rate, c.frequency), c.amplitude, 0.06);
}

// The row names become the test name suffixes, which is why they are made of letters and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    PitchAndVolume, EffectOutput,
    ::testing::Values(EffectCase{"plain", 1.0f, 1.0f, 440.0, 0.5 * 0.707},
                      EffectCase{"octave_up", 2.0f, 1.0f, 880.0, 0.5 * 0.707},
                      EffectCase{"half_volume", 1.0f, 0.5f, 440.0, 0.25 * 0.707}),
    [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

// Lays down about 0.3 s of tone, 0.3 s of pause and 0.3 s of tone again, then looks for the three
// parts in the recording.
TEST_F(SimpleAudioEngineTest, background_music_pauses_and_resumes)
{
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    audio->playBackgroundMusic(toneFixture("music-440.wav", 440.0, 3.0).c_str(), true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    runFrames(0.3);
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    runFrames(0.3);
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    runFrames(0.3);

    int rate = 0;
    const std::vector<float> output = recordedOutput(&rate);
    EXPECT_NEAR(zeroCrossingFrequency(slice(output, rate, 0.05, 0.25), rate), 440.0, 9.0);
    // Frames run in real time, so the pause does not sit at an exact sample. Windows of 0.1 s are
    // tried every 0.05 s from 0.25 s on, and one that is wholly silent is enough; with a pause
    // from 0.3 s to 0.6 s, the one from 0.35 s to 0.45 s qualifies.
    bool silentStretch = false;
    for (double from = 0.25; from < 0.8; from += 0.05) {
        if (peak(slice(output, rate, from, from + 0.1)) < 0.001f) silentStretch = true;
    }
    EXPECT_TRUE(silentStretch);
    // Sound must be back late in the recording, which shows that resume reached the device and not
    // just the playing flag.
    EXPECT_GT(peak(slice(output, rate, 0.75, 1.0)), 0.1f);
}

// Gives each engine a tone of its own frequency, so that both can be told apart in the one mixed
// recording.
TEST_F(SimpleAudioEngineTest, both_engines_play_together_on_the_one_device)
{
    namespace experimental = engine::experimental;
    const int newer = experimental::AudioEngine::play2d(toneFixture("both-440.wav", 440.0, 1.0), false, 0.5f);
    ASSERT_NE(newer, experimental::AudioEngine::INVALID_AUDIO_ID);
    const std::uint32_t older = SimpleAudioEngine::getInstance()->playEffect(
        toneFixture("both-660.wav", 660.0, 1.0).c_str(), false, 1.0f, 0.0f, 0.5f);
    // A single comparison rules out kRefusedNotPlayable and whatever lies above it.
    ASSERT_LT(older, CDSoundEngine::kRefusedNotPlayable);
    runFrames(0.4);

    int rate = 0;
    const std::vector<float> output = recordedOutput(&rate);
    // The helper answers the weaker tone's level in the best window, so a missing tone pulls the
    // result towards 0. The older engine's tone alone should reach about 0.5 x 0.5 x 0.707 =
    // 0.177, well over the limit.
    EXPECT_GT(jointToneAmplitude(output, rate, 440.0, 660.0), 0.1);
}

TEST_F(SimpleAudioEngineTest, the_older_engine_opens_the_device_at_the_mixer_rate_set_before_it_starts)
{
    // The rate has to be set before getInstance() below, which opens the device. It is a static
    // setting that outlives end(), hence the reset at the end of the test.
    CDSoundEngine::setMixerSampleRate(22050.0f);
    ASSERT_TRUE(SimpleAudioEngine::getInstance()->soundEngine()->functioning());
    EXPECT_EQ(engine::OpenALDevice::mixingRate(), 22050);
    SimpleAudioEngine::end();
    CDSoundEngine::setMixerSampleRate(44100.0f);  // the default, for the tests that follow
}

// Sends the application's notifications instead of calling the manager, so the manager's
// subscription to them is tested along with the pause and the return.
TEST_F(SimpleAudioEngineTest, music_stops_when_the_application_resigns_and_plays_on_when_it_returns)
{
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    CDAudioManager* manager = audio->audioManager();
    // The behaviour is chosen before the music starts and before the notification arrives, since
    // it decides what resigning does to the music.
    manager->setResignBehavior(CDAudioManager::kAMRBStopPlay, true);
    audio->playBackgroundMusic(toneFixture("resign-440.wav", 440.0, 3.0).c_str(), true);
    runFrames(0.3);

    auto* notifications = engine::__NotificationCenter::getInstance();
    notifications->postNotification(engine::ApplicationProtocol::kWillResignActiveNotification);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager->backgroundMusic()->systemPaused);
    // The position is read while the music is paused, so it can be compared with the position
    // after the return.
    const double pausedAt = manager->backgroundMusic()->systemPauseLocation;
    EXPECT_GT(pausedAt, 0.1);

    notifications->postNotification(engine::ApplicationProtocol::kDidBecomeActiveNotification);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Playing on means starting from the saved place: with a pause near 0.3 s, a restart from 0
    // would miss by more than 0.15 s.
    EXPECT_NEAR(manager->backgroundMusic()->currentTime(), pausedAt, 0.15);
}

TEST_F(SimpleAudioEngineTest, refuses_effects_it_cannot_load_and_clamps_volumes)
{
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    // 500 equal bytes hold no wave header, so this file exists but cannot be decoded. The missing
    // file is simply never written.
    writeBytes(fixtureDirectory() + "/legacy-corrupt.wav", std::string(500, '\x7f'));
    const char* names[] = {"legacy-missing.wav", "legacy-corrupt.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Created anew for each name, so the count below covers this one refusal: a refused effect
        // is logged once, with its file name.
        AudioLogCapture logs;
        EXPECT_EQ(audio->playEffect((fixtureDirectory() + "/" + name).c_str()),
                  SimpleAudioEngine::kRefusedNotPlayable);
        EXPECT_EQ(logs.countContaining(name), 1);
    }
    // Volumes are held to 0..1: 1.7 reads back as 1.0 and -1.0 as 0.0. Both limits are exact
    // values, so plain equality is enough.
    audio->setBackgroundMusicVolume(1.7f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    audio->setEffectsVolume(-1.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);

    // Nothing loaded on the music channel: pause marks it, resume clears the mark silently.
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// Follows the ids through a chain of loads and releases; each expectation depends on the calls
// before it, so their order matters.
TEST_F(SimpleAudioEngineTest, the_buffer_manager_reuses_the_ids_of_failed_and_unloaded_files)
{
    CDSoundEngine* sounds = SimpleAudioEngine::getInstance()->soundEngine();
    // A manager of the test's own over the engine's buffers. As a local it is gone before TearDown
    // ends the engine it was given.
    CDBufferManager buffers(sounds);
    const std::string first = toneFixture("buffer-a.wav", 440.0, 0.1);
    const std::string second = toneFixture("buffer-b.wav", 550.0, 0.1);
    const std::string third = toneFixture("buffer-c.wav", 660.0, 0.1);

    EXPECT_EQ(buffers.bufferForFile(fixtureDirectory() + "/buffer-none.wav", true), -1);
    EXPECT_EQ(buffers.bufferForFile(first, true), 0);   // the failed id is taken again
    // Asking again for a loaded file gives the id it already has and takes no new one.
    EXPECT_EQ(buffers.bufferForFile(first, true), 0);
    EXPECT_EQ(buffers.bufferForFile(second, true), 1);
    // The manager's ids are the engine's buffer ids, so the engine can be asked about id 1
    // directly.
    EXPECT_NEAR(sounds->bufferDurationInSeconds(1), 0.1f, 0.001f);
    // Releasing a file that was never loaded must leave the ids in use alone.
    buffers.releaseBufferForFile(fixtureDirectory() + "/never-loaded.wav");
    buffers.releaseBufferForFile(first);
    EXPECT_FALSE(sounds->validateBufferId(0));
    // Id 0 became free with the release of the first file, so the third file gets 0 and not 2.
    EXPECT_EQ(buffers.bufferForFile(third, true), 0);
    // The first file is no longer loaded, and with false the manager may not load it, so the
    // answer is -1.
    EXPECT_EQ(buffers.bufferForFile(first, false), -1);
}

TEST_F(SimpleAudioEngineTest, source_groups_hand_out_sources_round_robin_and_honour_their_switches)
{
    CDSoundEngine* sounds = SimpleAudioEngine::getInstance()->soundEngine();
    ASSERT_TRUE(sounds->functioning());
    ASSERT_TRUE(sounds->loadBuffer(0, toneFixture("group-440.wav", 440.0, 2.0)));
    // Group 0 gets two sources and group 1 gets one.
    ASSERT_TRUE(sounds->defineSourceGroups({2, 1}));
    // A group larger than kMaxSources is refused. The groups are defined again afterwards, so the
    // rest does not depend on what the refused call left behind.
    EXPECT_FALSE(sounds->defineSourceGroups({CDSoundEngine::kMaxSources + 1}));
    ASSERT_TRUE(sounds->defineSourceGroups({2, 1}));

    // The 2 s tone is still playing during the calls that follow, so both sources of group 0 are
    // busy from the second call on. The gain of 0.01 just keeps them quiet.
    const std::uint32_t a = sounds->playSound(0, 0, 1.0f, 0.0f, 0.01f, false);
    const std::uint32_t b = sounds->playSound(0, 0, 1.0f, 0.0f, 0.01f, false);
    EXPECT_NE(a, b);
    EXPECT_EQ(sounds->playSound(0, 0, 1.0f, 0.0f, 0.01f, false), a);   // cuts the first off

    // With both sources busy and no cutting off allowed, the group has nothing to give, where a
    // moment ago it handed out the first source again.
    sounds->setSourceGroupNonInterruptible(0, true);
    EXPECT_EQ(sounds->playSound(0, 0, 1.0f, 0.0f, 0.01f, false), CDSoundEngine::kRefusedNoSource);
    sounds->setSourceGroupEnabled(1, true);
    EXPECT_TRUE(sounds->sourceGroupEnabled(1));
    EXPECT_EQ(sounds->playSound(0, 1, 1.0f, 0.0f, 0.01f, false), CDSoundEngine::kRefusedNotPlayable);
    // The two refusals differ: a group that was not defined has no source to offer, while a sound
    // id with no buffer loaded is not playable.
    EXPECT_EQ(sounds->playSound(0, 7, 1.0f, 0.0f, 0.01f, false), CDSoundEngine::kRefusedNoSource);
    EXPECT_EQ(sounds->playSound(5, 0, 1.0f, 0.0f, 0.01f, false), CDSoundEngine::kRefusedNotPlayable);
    // An id past the end of the buffer table makes the table grow, here to 80 entries, more than
    // the 71 that id 70 needs.
    EXPECT_TRUE(sounds->loadBuffer(70, toneFixture("group-far.wav", 440.0, 0.1)));
    EXPECT_EQ(sounds->bufferTotal(), 80);
}

// OpenAL rejects a negative AL_GAIN and leaves the source's old value in place, so a gain passed
// on unclamped would sound at the level of the previous effect.
TEST_F(SimpleAudioEngineTest, an_effect_given_a_negative_gain_plays_silent_not_at_its_sources_last_gain)
{
    CDSoundEngine* sounds = SimpleAudioEngine::getInstance()->soundEngine();
    ASSERT_TRUE(sounds->loadBuffer(0, toneFixture("gain-440.wav", 440.0, 1.0)));
    ASSERT_TRUE(sounds->defineSourceGroups({1}));   // every effect on the one source
    struct Case {
        const char* name;
        float effectGain;
        float masterGain;
        // The effect gain times the master gain, not below 0: 0.8 x 0.5 = 0.4, while -0.5 x 1.0
        // and 0.8 x -1.0 both become 0.
        float applied;
    };
    const Case cases[] = {
        {"in range", 0.8f, 0.5f, 0.4f},
        {"negative effect gain", -0.5f, 1.0f, 0.0f},
        {"negative master gain", 0.8f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the single source at a gain of 1.0 first, so a kept old gain would read 1.0 and
        // could not pass for any expected value.
        sounds->setMasterGain(1.0f);
        ASSERT_NE(sounds->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), CDSoundEngine::kRefusedNoSource);
        sounds->setMasterGain(c.masterGain);
        const std::uint32_t source = sounds->playSound(0, 0, 1.0f, 0.0f, c.effectGain, false);
        ASSERT_NE(source, CDSoundEngine::kRefusedNoSource);
        // The start value of -1 is no valid gain, so a query that writes nothing fails the
        // comparison. The id from playSound is the OpenAL source name and can be queried as it is.
        ALfloat gain = -1.0f;
        alGetSourcef(source, AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, c.applied);
    }
}

TEST_F(SimpleAudioEngineTest, a_music_completion_listener_may_end_the_engine)
{
    // The closing tune's end shuts the sound down; the listener goes on with its own state.
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    const std::string next = "the credits, after the closing tune";
    std::string heard;
    // The listener holds its own copy of the text and reads it after end(). That works only if the
    // running listener stays alive while the engine that stored it is taken down.
    audio->audioManager()->setBackgroundMusicCompletionListener([next, &heard] {
        SimpleAudioEngine::end();
        heard = next;
    });
    audio->playBackgroundMusic(toneFixture("closing-tune.wav", 440.0, 0.1).c_str(), false);
    runFrames(2.0, [&] { return !heard.empty(); });
    EXPECT_EQ(heard, next);
}

TEST_F(SimpleAudioEngineTest, music_played_again_on_the_loaded_file_loops_as_the_last_play_asks)
{
    // The file is already on the music channel (preloaded or played before) when it is played
    // with the loop flag under test; the short tone has ended several times over at the check.
    struct Case {
        const char* name;
        // Puts the file on the music channel. The lambdas below capture nothing, so they convert
        // to plain function pointers.
        void (*before)(SimpleAudioEngine*, const char*);
        bool loop;
    };
    const Case cases[] = {
        {"preloaded_then_looped", [](SimpleAudioEngine* audio, const char* path) { audio->preloadBackgroundMusic(path); },
         true},
        {"played_once_then_looped",
         [](SimpleAudioEngine* audio, const char* path) { audio->playBackgroundMusic(path, false); }, true},
        {"looped_then_played_once",
         [](SimpleAudioEngine* audio, const char* path) { audio->playBackgroundMusic(path, true); }, false},
    };
    const std::string path = toneFixture("music-again-440.wav", 440.0, 0.4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
        c.before(audio, path.c_str());
        audio->playBackgroundMusic(path.c_str(), c.loop);
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        // Nearly four lengths of the 0.4 s tone: a looping play is still going, and a single one
        // ended long ago.
        runFrames(1.5);
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), c.loop);
        // Ends the engine between cases, so the file is on the channel only through the next
        // case's own first step.
        SimpleAudioEngine::end();
    }
}

// Moving the position must not give back a loop that has already been used.
TEST_F(SimpleAudioEngineTest, music_moved_in_its_last_play_does_not_play_again)
{
    // Played twice (one loop); moved on in the second play, it ends at the end of that play.
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    LegacyAudio::CDLongAudioSource* music = audio->audioManager()->backgroundMusic();
    bool ended = false;
    audio->audioManager()->setBackgroundMusicCompletionListener([&] { ended = true; });
    music->load(toneFixture("music-moved-440.wav", 440.0, 0.6));
    music->setNumberOfLoops(1);
    music->play();
    // Leaves 0.05 s of the first play, so the second begins almost at once.
    music->setCurrentTime(0.55);
    runFrames(1.0, [&] { return music->currentTime() < 0.3; });   // the second play began
    // Tells a real wrap to the start from a wait that just ran out of time.
    ASSERT_LT(music->currentTime(), 0.3);
    // Leaves 0.1 s of the last play. A wrongly added play would last 0.6 s more and end after
    // about 0.7 s, beyond the 0.45 s allowed below.
    music->setCurrentTime(0.5);
    runFrames(0.45, [&] { return ended; });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// Switching off must hold from each of the three states, both at once and after more frames have
// run.
TEST_F(SimpleAudioEngineTest, disabling_the_engine_silences_the_music_whatever_it_was_doing)
{
    struct Case {
        const char* name;
        void (*before)(SimpleAudioEngine*);
    };
    const Case cases[] = {
        {"playing", [](SimpleAudioEngine*) {}},
        {"paused", [](SimpleAudioEngine* audio) { audio->pauseBackgroundMusic(); }},
        {"stopped", [](SimpleAudioEngine* audio) { audio->stopBackgroundMusic(); }},
    };
    const std::string path = toneFixture("music-disabled-440.wav", 440.0, 2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
        audio->playBackgroundMusic(path.c_str(), true);
        runFrames(0.1);
        c.before(audio);
        audio->setEnabled(false);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        // Gives a delayed start or resume the time to show itself.
        runFrames(0.2);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        SimpleAudioEngine::end();
    }
}

// OpenAL does not accept a new buffer on a source that is playing or paused, so the engine has to
// stop a paused source before giving it another sound. Both ways to reach that are tried.
TEST_F(SimpleAudioEngineTest, a_paused_source_takes_the_next_sound_it_is_given)
{
    CDSoundEngine* sounds = SimpleAudioEngine::getInstance()->soundEngine();
    ASSERT_TRUE(sounds->loadBuffer(0, toneFixture("paused-440.wav", 440.0, 2.0)));
    ASSERT_TRUE(sounds->loadBuffer(1, toneFixture("paused-660.wav", 660.0, 0.5)));
    ASSERT_TRUE(sounds->defineSourceGroups({1}));   // one source: the next sound takes the paused one

    // A kept source, paused, given another sound.
    {
        std::unique_ptr<LegacyAudio::CDSoundSource> kept = sounds->soundSourceForSound(0, 0);
        ASSERT_NE(kept, nullptr);
        ASSERT_TRUE(kept->play());
        ASSERT_TRUE(kept->pause());
        EXPECT_TRUE(kept->setSoundId(1));
        // The block's end destroys the kept source, which frees the group's one source for
        // playSound below.
        kept->stop();
    }

    // A paused effect whose source the next effect takes.
    const std::uint32_t first = sounds->playSound(0, 0, 1.0f, 0.0f, 0.5f, false);
    ASSERT_LT(first, CDSoundEngine::kRefusedNotPlayable);
    runFrames(0.1);
    sounds->pauseSound(first);
    // The same id as before proves that the paused source itself was taken.
    EXPECT_EQ(sounds->playSound(1, 0, 1.0f, 0.0f, 0.5f, false), first);
    runFrames(0.3);
    int rate = 0;
    const std::vector<float> output = recordedOutput(&rate);
    // The level is taken over the whole recording, which also holds the short 440 Hz part, so it
    // falls below the full 0.5 x 0.5 x 0.707 = 0.177; the limit of 0.05 leaves room for that.
    EXPECT_GT(toneAmplitude(output, rate, 660.0), 0.05);
}

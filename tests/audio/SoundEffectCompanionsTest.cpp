// The companions of the older engine's sound-effect player: sound sources a caller keeps, the
// interpolator and property modifiers, interrupt-target groups and the asynchronous loader.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/AudioEngine.h"
#include "audio/AudioTestSupport.h"
#include "audio/CDAsynchBufferLoader.h"
#include "audio/CDAudioManager.h"
#include "audio/CDAudioInterruptTargetGroup.h"
#include "audio/CDFloatInterpolator.h"
#include "audio/CDLongAudioSource.h"
#include "audio/CDPropertyModifier.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "audio/SimpleAudioEngine.h"
#include "base/NotificationCenter.h"
#include "scene/Director.h"

using namespace audio_test;
using namespace LegacyAudio;

namespace {

// Runs each test on the sound engine that SimpleAudioEngine owns. A failed assertion in SetUp
// keeps the test body from running, so the tests can use _sounds without a check.
class SoundEffectCompanionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance();
        _sounds = SimpleAudioEngine::getInstance()->soundEngine();
        ASSERT_TRUE(_sounds->functioning());
    }
    void TearDown() override
    {
        SimpleAudioEngine::end();
        engine::experimental::AudioEngine::end();
    }

    // Borrowed from the engine instance and not valid after SimpleAudioEngine::end().
    CDSoundEngine* _sounds = nullptr;
};

// A curve type, its two ends, a position t along it and the value expected there.
struct InterpolationCase {
    int type;
    float start, end, t, expected;
};

// The S-curve values fit t x t x (3 - 2t): at 0.25 that is 0.0625 x 2.5 = 0.15625. The rising
// exponential fits 2^(10(t - 1)) - 0.001, which gives 0.03125 - 0.001 at 0.5, and the falling one
// 2^(-10t), which gives 0.5 at 0.1. At t = 0 the rising formula would miss 0 by more than the
// tolerance, so the start value itself is expected there. From t = 1 on the end value holds, even
// for 3.0.
TEST(CDFloatInterpolator, follows_its_curve_and_lands_on_the_end_value)
{
    const InterpolationCase cases[] = {
        {CDFloatInterpolator::kIT_Linear, 0.0f, 1.0f, 0.25f, 0.25f},
        {CDFloatInterpolator::kIT_Linear, 1.0f, 0.0f, 0.25f, 0.75f},
        {CDFloatInterpolator::kIT_SCurve, 0.0f, 1.0f, 0.25f, 0.15625f},
        {CDFloatInterpolator::kIT_SCurve, 2.0f, 4.0f, 0.5f, 3.0f},
        {CDFloatInterpolator::kIT_Exponential, 0.0f, 1.0f, 0.0f, 0.0f},
        {CDFloatInterpolator::kIT_Exponential, 0.0f, 1.0f, 0.5f, 0.03125f - 0.001f},
        {CDFloatInterpolator::kIT_Exponential, 1.0f, 0.0f, 0.1f, 0.5f},
        {CDFloatInterpolator::kIT_Exponential, 1.0f, 0.0f, 0.0f, 1.0f},
        {CDFloatInterpolator::kIT_Linear, 0.2f, 0.8f, 1.0f, 0.8f},
        {CDFloatInterpolator::kIT_SCurve, 0.2f, 0.8f, 3.0f, 0.8f},
        {7, 0.2f, 0.8f, 0.5f, 0.0f},   // unknown curve
        {7, 0.2f, 0.8f, 1.0f, 0.8f},   // ... but the end still holds
    };
    for (const InterpolationCase& c : cases) {
        const CDFloatInterpolator curve(c.type, c.start, c.end);
        EXPECT_NEAR(curve.interpolate(c.t), c.expected, 1e-5f)
            << "type " << c.type << " from " << c.start << " to " << c.end << " at " << c.t;
    }
}

TEST_F(SoundEffectCompanionsTest, a_kept_sound_source_is_locked_away_from_play_until_it_is_destroyed)
{
    ASSERT_TRUE(_sounds->loadBuffer(0, toneFixture("kept-440.wav", 440.0, 2.0)));
    // One source in each group, so keeping group 0's source leaves that group with none, while
    // group 1 shows that the rest of the engine still plays.
    ASSERT_TRUE(_sounds->defineSourceGroups({1, 1}));

    std::unique_ptr<CDSoundSource> kept = _sounds->soundSourceForSound(0, 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->soundId(), 0);
    EXPECT_FLOAT_EQ(kept->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(kept->gain(), 1.0f);
    EXPECT_FALSE(kept->looping());
    EXPECT_NEAR(kept->durationInSeconds(), 2.0f, 0.001f);
    // A kept source is out of reach even while it is silent: neither playSound nor a second
    // soundSourceForSound may have it.
    EXPECT_EQ(_sounds->playSound(0, 0, 1.0f, 0.0f, 0.01f, false), CDSoundEngine::kRefusedNoSource);
    EXPECT_EQ(_sounds->soundSourceForSound(0, 0), nullptr);
    EXPECT_NE(_sounds->playSound(0, 1, 1.0f, 0.0f, 0.01f, false), CDSoundEngine::kRefusedNoSource);

    // Read before the reset, which destroys the object. The same name coming back from playSound
    // shows that the source was unlocked and not replaced.
    const std::uint32_t keptName = kept->sourceId();
    kept.reset();
    EXPECT_EQ(_sounds->playSound(0, 0, 1.0f, 0.0f, 0.01f, false), keptName);

    // A sound that cannot be attached gives no source and leaves the source free.
    EXPECT_EQ(_sounds->soundSourceForSound(CDSoundEngine::kInitialBufferTotal + 5, 0), nullptr);
    EXPECT_EQ(_sounds->playSound(0, 0, 1.0f, 0.0f, 0.01f, false), keptName);
}

// While muted, gain() still answers the caller's value and not the silent level in force, so
// unmuting can restore it.
TEST_F(SoundEffectCompanionsTest, a_sound_source_remembers_its_gain_while_muted_and_refuses_to_play_disabled)
{
    ASSERT_TRUE(_sounds->loadBuffer(0, toneFixture("muted-440.wav", 440.0, 2.0)));
    std::unique_ptr<CDSoundSource> source = _sounds->soundSourceForSound(0, 0);
    ASSERT_TRUE(source);
    source->setGain(0.4f);
    source->setPan(-0.5f);
    source->setLooping(true);
    EXPECT_FLOAT_EQ(source->pan(), -0.5f);
    EXPECT_TRUE(source->looping());

    source->setMute(true);
    EXPECT_FLOAT_EQ(source->gain(), 0.4f);
    source->setGain(0.6f);   // only remembered while muted
    source->setMute(false);
    // The value set during the mute wins over the 0.4 from before it.
    EXPECT_FLOAT_EQ(source->gain(), 0.6f);

    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    // Disabling stops a playing source and makes play() answer false until the source is enabled
    // again.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());
    source->setEnabled(true);
    EXPECT_FALSE(source->setSoundId(-1));
    // The refused sound id leaves no error recorded on the source.
    EXPECT_EQ(source->lastError(), 0);
}

TEST_F(SoundEffectCompanionsTest, a_sound_source_plays_at_its_pitch_and_gain_under_the_master_gain)
{
    ASSERT_TRUE(_sounds->loadBuffer(0, toneFixture("source-440.wav", 440.0, 1.0)));
    _sounds->setMasterGain(0.5f);
    std::unique_ptr<CDSoundSource> source = _sounds->soundSourceForSound(0, 0);
    ASSERT_TRUE(source);
    // Pitch 1.5 turns 440 Hz into 660 Hz and shortens the 1 s tone to about 0.67 s, still longer
    // than the 0.35 s that are run.
    source->setPitch(1.5f);
    source->setGain(0.8f);
    ASSERT_TRUE(source->play());
    runFrames(0.35);
    // The source belongs to the engine, so it is given back before the engine ends.
    source.reset();

    int rate = 0;
    // Both engines have to end before the output is read, because the file is complete only once
    // the device is closed.
    SimpleAudioEngine::end();
    engine::experimental::AudioEngine::end();
    const std::vector<float> output = fromFirstSound(readDeviceOutput(&rate));
    const std::vector<float> part = slice(output, rate, 0.05, 0.3);
    // An empty slice has nothing to measure, so it is ruled out first.
    ASSERT_FALSE(part.empty());
    EXPECT_NEAR(zeroCrossingFrequency(part, rate), 660.0, 660.0 * 0.02);
    // Tone amplitude x source gain x master gain x the centre pan of one channel.
    EXPECT_NEAR(toneAmplitude(part, rate, 660.0), 0.5 * 0.8 * 0.5 * 0.707, 0.03);
}

// Lets one test body drive modifiers with different targets: both functions receive all three
// possible targets and use the one that suits them.
struct ModifierCase {
    const char* name;
    std::function<std::unique_ptr<CDPropertyModifier>(CDSoundEngine*, CDSoundSource*, CDLongAudioSource*)> make;
    // Reads the property back from the target itself, to compare with what the modifier says it
    // set.
    std::function<float(CDSoundEngine*, CDSoundSource*, CDLongAudioSource*)> read;
};

// Each case takes its property from 1 towards 0, changes the end value on the way and finishes,
// with a second source and the music playing alongside to show what else gets stopped.
TEST_F(SoundEffectCompanionsTest, each_property_modifier_moves_its_property_and_stops_its_target_at_the_end)
{
    ASSERT_TRUE(_sounds->loadBuffer(0, toneFixture("modified-440.wav", 440.0, 2.0)));
    ASSERT_TRUE(_sounds->defineSourceGroups({1, 1}));
    CDLongAudioSource* music = CDAudioManager::sharedManager()->backgroundMusic();
    const int linear = CDFloatInterpolator::kIT_Linear;
    const ModifierCase cases[] = {
        {"source fader",
         [&](CDSoundEngine*, CDSoundSource* s, CDLongAudioSource*) {
             return std::make_unique<CDSoundSourceFader>(s, linear, 1.0f, 0.0f);
         },
         [](CDSoundEngine*, CDSoundSource* s, CDLongAudioSource*) { return s->gain(); }},
        {"source panner",
         [&](CDSoundEngine*, CDSoundSource* s, CDLongAudioSource*) {
             return std::make_unique<CDSoundSourcePanner>(s, linear, 1.0f, 0.0f);
         },
         [](CDSoundEngine*, CDSoundSource* s, CDLongAudioSource*) { return s->pan(); }},
        {"pitch bender",
         [&](CDSoundEngine*, CDSoundSource* s, CDLongAudioSource*) {
             return std::make_unique<CDSoundSourcePitchBender>(s, linear, 1.0f, 0.0f);
         },
         [](CDSoundEngine*, CDSoundSource* s, CDLongAudioSource*) { return s->pitch(); }},
        {"engine fader",
         [&](CDSoundEngine* e, CDSoundSource*, CDLongAudioSource*) {
             return std::make_unique<CDSoundEngineFader>(e, linear, 1.0f, 0.0f);
         },
         [](CDSoundEngine* e, CDSoundSource*, CDLongAudioSource*) { return e->masterGain(); }},
        {"long-audio fader",
         [&](CDSoundEngine*, CDSoundSource*, CDLongAudioSource* l) {
             return std::make_unique<CDLongAudioSourceFader>(l, linear, 1.0f, 0.0f);
         },
         [](CDSoundEngine*, CDSoundSource*, CDLongAudioSource* l) { return l->volume(); }},
    };
    // The kept sources are released at the end of each pass, which lets the next pass take them
    // again. The modifier is declared after the source it points to, so it is destroyed first.
    for (const ModifierCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDSoundSource> source = _sounds->soundSourceForSound(0, 0);
        ASSERT_TRUE(source);
        ASSERT_TRUE(source->play());
        std::unique_ptr<CDSoundSource> other = _sounds->soundSourceForSound(0, 1);
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->play());
        music->play();
        std::unique_ptr<CDPropertyModifier> modifier = c.make(_sounds, source.get(), music);
        // Set before the final step, since that step is what stops the target.
        modifier->stopTargetWhenComplete = true;

        modifier->modify(0.25f);
        EXPECT_NEAR(c.read(_sounds, source.get(), music), 0.75f, 1e-5f);
        EXPECT_NEAR(modifier->targetProperty(), 0.75f, 1e-5f);
        // The curve now runs from 1 to 0.5, so the halfway point is 1 - 0.5 x 0.5 = 0.75, the same
        // value as before, and the end is 0.5.
        modifier->setEndValue(0.5f);
        modifier->modify(0.5f);
        EXPECT_NEAR(c.read(_sounds, source.get(), music), 0.75f, 1e-5f);
        modifier->modify(1.0f);
        EXPECT_NEAR(c.read(_sounds, source.get(), music), 0.5f, 1e-5f);

        // Only the modifier's own target is stopped (a long-audio source is paused).
        const std::string name = c.name;
        // True for the fader, the panner and the pitch bender, whose target is the one sound
        // source.
        const bool sourceTarget = name.find("source") == 0 || name == "pitch bender";
        // The engine fader's target is the whole engine, so its end stops this source and the
        // other one; the source modifiers leave the other one playing.
        EXPECT_EQ(source->isPlaying(), !sourceTarget && name != "engine fader");
        EXPECT_EQ(other->isPlaying(), name != "engine fader");
        EXPECT_EQ(music->isPaused(), name == "long-audio fader");
        // Master gain and music volume belong to shared objects and would carry the last case's
        // 0.5 into the next one.
        _sounds->setMasterGain(1.0f);
        music->setVolume(1.0f);
    }
}

// Walks one group through joining, leaving and switching; later expectations build on the state
// left by earlier steps.
TEST_F(SoundEffectCompanionsTest, an_interrupt_group_passes_its_mute_and_switch_to_the_targets_it_holds)
{
    ASSERT_TRUE(_sounds->loadBuffer(0, toneFixture("group-target.wav", 440.0, 2.0)));
    std::unique_ptr<CDSoundSource> source = _sounds->soundSourceForSound(0, 0);
    ASSERT_TRUE(source);
    source->setGain(0.5f);
    CDLongAudioSource* music = CDAudioManager::sharedManager()->backgroundMusic();
    // Leaves the group again before the switch is thrown, to show that a removed target is no
    // longer reached. It is declared before the group and so outlives it.
    CDLongAudioSource loose(false);

    CDAudioInterruptTargetGroup group;
    group.setMute(true);
    group.addAudioInterruptTarget(source.get());   // takes the group's values on joining
    EXPECT_TRUE(source->mute());
    group.addAudioInterruptTarget(_sounds);
    group.addAudioInterruptTarget(music);
    group.addAudioInterruptTarget(&loose);
    group.removeAudioInterruptTarget(&loose);
    group.removeAudioInterruptTarget(&loose);   // no longer there: nothing

    // Unmuting through the group brings back the gain of 0.5 that was set before the mute.
    group.setMute(false);
    EXPECT_FALSE(source->mute());
    EXPECT_FLOAT_EQ(source->gain(), 0.5f);
    group.setEnabled(false);
    for (const CDAudioInterruptProtocol* target :
         std::vector<const CDAudioInterruptProtocol*>{source.get(), _sounds, music}) {
        EXPECT_FALSE(target->enabled());
        // The two settings are separate: switching off does not mute.
        EXPECT_FALSE(target->mute());
    }
    EXPECT_TRUE(loose.enabled());
    EXPECT_FALSE(source->play());

    // The same value again is not passed on: a target changed on its own keeps its change.
    source->setEnabled(true);
    group.setEnabled(false);
    EXPECT_TRUE(source->enabled());
    // With the source gone, a real change of the group's value is passed to the targets that
    // remain.
    group.removeAudioInterruptTarget(source.get());
    group.setEnabled(true);
    EXPECT_TRUE(_sounds->enabled());
}

// Counts the loader's notifications. It derives from Ref because the notification centre calls
// back through a Ref member function.
class LoadWatcher : public engine::Ref {
public:
    void onComplete(engine::Ref*) { ++completions; }
    int completions = 0;
};

TEST_F(SoundEffectCompanionsTest, the_asynchronous_loader_loads_in_order_and_announces_the_end_on_the_gl_thread)
{
    LoadWatcher watcher;
    engine::__NotificationCenter* centre = engine::__NotificationCenter::getInstance();
    // Registered before the loading starts, so the announcement cannot be missed.
    centre->addObserver(&watcher, static_cast<engine::SEL_CallFuncO>(&LoadWatcher::onComplete),
                        "kCDN_AsynchLoadComplete", nullptr);
    std::vector<CDBufferLoadRequest> requests;
    requests.emplace_back(3, toneFixture("async-a.wav", 440.0, 0.25));
    // A missing file in the middle: its id stays invalid and the loader still goes on to the last
    // request.
    requests.emplace_back(4, fixtureDirectory() + "/async-missing.wav");
    // The first id past the initial table, so loading it makes the table grow, by 16 entries as
    // checked below.
    requests.emplace_back(CDSoundEngine::kInitialBufferTotal, toneFixture("async-b.wav", 550.0, 0.5));
    _sounds->loadBuffersAsynchronously(std::move(requests));
    EXPECT_EQ(watcher.completions, 0);   // never posted from the loading thread
    // The announcement arrives during scheduler passes, so frames have to run; the wait ends at
    // the first one or after 5 s.
    runFrames(5.0, [&]() { return watcher.completions > 0; });
    // The centre was given the address of a local object, so the observer is taken out before that
    // object goes.
    centre->removeAllObservers(&watcher);

    EXPECT_EQ(watcher.completions, 1);
    EXPECT_FLOAT_EQ(_sounds->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(_sounds->validateBufferId(3));
    EXPECT_FALSE(_sounds->validateBufferId(4));
    EXPECT_NEAR(_sounds->bufferDurationInSeconds(CDSoundEngine::kInitialBufferTotal), 0.5f, 0.001f);
    EXPECT_EQ(_sounds->bufferTotal(), CDSoundEngine::kInitialBufferTotal + 16);

    // Nothing to load still ends at full progress and is announced.
    centre->addObserver(&watcher, static_cast<engine::SEL_CallFuncO>(&LoadWatcher::onComplete),
                        "kCDN_AsynchLoadComplete", nullptr);
    // The count goes on from 1, so a second announcement makes it 2.
    _sounds->loadBuffersAsynchronously({});
    runFrames(5.0, [&]() { return watcher.completions > 1; });
    centre->removeAllObservers(&watcher);
    EXPECT_EQ(watcher.completions, 2);
}

TEST(CDAsynchBufferLoader, a_load_still_running_when_the_director_is_purged_ends_without_touching_it)
{
    // The loading thread waits in the file's opening until the test writes to it, so the
    // director is gone before the loader reports its end.
    const std::string pipe = fixtureDirectory() + "/async-pipe.wav";
    ::unlink(pipe.c_str());
    // Opening a named pipe for reading blocks until a writer opens it, which holds the loading
    // thread at a known place.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    engine::Director::getInstance();
    // An engine of the test's own, so the test decides when it is destroyed and its loader joined.
    auto sounds = std::make_unique<CDSoundEngine>();
    ASSERT_TRUE(sounds->functioning());
    std::vector<CDBufferLoadRequest> requests;
    requests.emplace_back(3, pipe);
    sounds->loadBuffersAsynchronously(std::move(requests));

    // The loader has not finished yet, so its end comes when there is no director to announce it
    // through.
    engine::Director::destroyInstance();
    int writer = -1;
    // Bounds the wait, so a loader that never opens the pipe fails the test and does not leave
    // this loop running.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (writer < 0 && std::chrono::steady_clock::now() < giveUp) {
        // Without O_NONBLOCK this open would itself block until a reader came; with it the call
        // fails at once and is tried again every 5 ms.
        writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);   // fails until the loader opens it
        if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(writer, 0) << "the loader never opened the file";
    ::close(writer);   // an empty file: the load fails and the loader goes on to its end
    // Returning from here is what the test is after: the loader came to its end without the
    // director.
    sounds.reset();    // joins the loader
    ::unlink(pipe.c_str());
}

}  // namespace

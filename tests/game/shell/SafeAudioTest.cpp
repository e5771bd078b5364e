#include "shell/SafeAudio.h"

#include "audio/AudioEngine.h"
#include "audio/AudioEngineImpl.h"
#include "audio/AudioTestSupport.h"
#include "base/Clock.h"
#include "game/shell/ShellTestSupport.h"
#include "scene/Director.h"
#include "shell/AudioManager.h"
#include "shell/User.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace game;
using engine::experimental::AudioEngine;

namespace {

// The game's sounds as short tones in a resource folder, played through OpenAL Soft's wave
// back end, with the calendar clock under the test's control.
class SoundTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An engine left by an earlier test may hold the scheduler of a director since destroyed.
        AudioEngine::end();
        engine::Director::getInstance();
        for (const char* name : {"fall", "clear1", "sound_create", "onclick"}) {
            audio_test::Tone tone;
            tone.seconds = 0.1;
            ASSERT_TRUE(audio_test::writeTone(folder.temp / (std::string(name) + ".mp3"),
                                              audio_test::SoundKind::MP3, tone));
        }
        audio_test::Tone track;
        track.seconds = 3.0;
        ASSERT_TRUE(audio_test::writeTone(folder.temp / "gameplay.mp3", audio_test::SoundKind::MP3, track));
        SafeAudio::resetThrottles();
        user.soundEnabled = true;
        user.musicEnabled = true;
    }
    void TearDown() override
    {
        AudioEngine::end();
        AudioManager::getInstance()->reset();
    }

    shelltest::ResourceFolder folder;
    engine::ManualClock clock{engine::Clock::TimePoint{},
                              engine::Clock::WallTimePoint{std::chrono::seconds(1'000'000)}};
    engine::ScopedClock installed{clock};
    User& user = *User::getInstance();
    SafeAudio& audio = *SafeAudio::getInstance();
};

TEST_F(SoundTable, burst_sounds_play_at_most_once_per_window)
{
    struct Case {
        int (SafeAudio::*play)();
        int stepMillis;
        std::vector<bool> played;
    } cases[] = {
        {&SafeAudio::playFallSound, 60, {true, false, true}},
        {&SafeAudio::playClearSound, 40, {true, true, true}},
        {&SafeAudio::playCreateSound, 30, {true, false, true}},
    };
    for (const Case& c : cases) {
        std::vector<bool> played;
        for (std::size_t i = 0; i < c.played.size(); ++i) {
            played.push_back((audio.*c.play)() >= 0);
            clock.advance(std::chrono::milliseconds(c.stepMillis));
        }
        EXPECT_EQ(played, c.played) << c.stepMillis;
    }
}

TEST_F(SoundTable, a_clock_set_back_does_not_silence_the_burst_sounds_for_long)
{
    EXPECT_GE(audio.playFallSound(), 0);
    clock.setWallTime(engine::Clock::WallTimePoint{std::chrono::seconds(500'000)});
    EXPECT_LT(audio.playFallSound(), 0) << "the time went back: the window starts again";
    clock.advance(std::chrono::milliseconds(101));
    EXPECT_GE(audio.playFallSound(), 0);
}

TEST_F(SoundTable, sounds_off_plays_nothing)
{
    user.soundEnabled = false;
    EXPECT_EQ(playEffect("onclick"), -1);
    EXPECT_TRUE(AudioManager::getInstance()->getEffectIds().empty());
}

TEST_F(SoundTable, effect_ids_leave_the_list_when_they_finish_or_never_start)
{
    AudioManager* manager = AudioManager::getInstance();
    EXPECT_EQ(playEffect("no_such_sound"), -1);
    EXPECT_TRUE(manager->getEffectIds().empty()) << "a refused start is not kept";
    const int id = playEffect("onclick");
    ASSERT_GE(id, 0);
    EXPECT_EQ(manager->getEffectIds(), std::vector<int>{id});
    audio_test::runFrames(3.0, [&] { return manager->getEffectIds().empty(); });
    EXPECT_TRUE(manager->getEffectIds().empty());
}

TEST_F(SoundTable, music_follows_its_switch_and_keeps_a_running_track)
{
    AudioManager* manager = AudioManager::getInstance();
    user.musicEnabled = false;
    SafeAudio::playMusicByName("gameplay");
    const int id = manager->getMusicId();
    ASSERT_GE(id, 0);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.0f);
    SafeAudio::playMusicByName("gameplay");
    EXPECT_EQ(manager->getMusicId(), id) << "the same track keeps playing";
    audio.toggleMusic();
    EXPECT_TRUE(user.musicEnabled);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(manager->getMusicVolume(), 1.0f);
    manager->setMuted(true);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.0f);
    manager->setMuted(false);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.0f);
}

TEST_F(SoundTable, music_asked_to_start_at_a_time_seeks_there_once_the_engine_has_started_it)
{
    // The engine refuses a seek until the instance plays, a frame or more after it was started;
    // the start time waits for that. Started 2.9 s into the 3 s track, it ends well before the
    // whole track could have played.
    AudioManager* manager = AudioManager::getInstance();
    manager->playBackgroundMusic("gameplay.mp3", false, 1.0f, 2.9f);
    ASSERT_GE(manager->getMusicId(), 0);
    audio_test::runFrames(2.6, [&] { return !manager->isMusicPlaying(); });
    EXPECT_FALSE(manager->isMusicPlaying());
}

TEST_F(SoundTable, music_refused_while_every_voice_is_busy_starts_when_asked_again)
{
    // A burst of effects holds every instance the engine has as the map's music is asked for;
    // once they are over, the map asking again for its track must start it.
    AudioManager* manager = AudioManager::getInstance();
    std::vector<int> effects;
    for (unsigned i = 0; i < AudioEngine::kMaxInstances; ++i) {
        effects.push_back(manager->playEffect("onclick.mp3", true, 1.0f));
        ASSERT_GE(effects.back(), 0);
    }
    SafeAudio::playMusicByName("gameplay");
    EXPECT_FALSE(manager->isMusicPlaying()) << "nothing started";
    for (int id : effects) AudioEngine::stop(id);
    SafeAudio::playMusicByName("gameplay");
    EXPECT_TRUE(manager->isMusicPlaying());
    EXPECT_TRUE(AudioEngine::isPlayingId(manager->getMusicId()));
}

TEST_F(SoundTable, toggling_the_sound_twice_restores_the_switch)
{
    initSoundSettings();
    toggleSound();
    EXPECT_FALSE(soundFlags().soundOn);
    EXPECT_FALSE(user.soundEnabled);
    toggleSound();
    EXPECT_TRUE(soundFlags().soundOn);
    EXPECT_TRUE(user.soundEnabled);
}

}  // namespace

namespace {

TEST_F(SoundTable, a_rewarded_video_pauses_the_music_until_it_closes)
{
    SafeAudio::playMusicByName("gameplay");
    user.onRewardedVideoStarted();
    EXPECT_TRUE(audio.isMusicPaused());
    SafeAudio::playMusicByName("gameplay");
    EXPECT_TRUE(audio.isMusicPaused()) << "a track chosen meanwhile stays paused";
    user.onRewardedVideoViewed(true);
    EXPECT_FALSE(audio.isMusicPaused());
    user.onRewardedVideoStarted();
    user.onRewardedVideoFinished();
    EXPECT_FALSE(audio.isMusicPaused());
}

TEST_F(SoundTable, a_track_chosen_while_the_music_is_paused_starts_paused)
{
    // A rewarded video shows over the map and the level's music is chosen meanwhile: the new
    // track must not sound until the video is over.
    audio_test::Tone track;
    track.seconds = 3.0;
    ASSERT_TRUE(audio_test::writeTone(folder.temp / "lobby.mp3", audio_test::SoundKind::MP3, track));
    AudioManager* manager = AudioManager::getInstance();
    SafeAudio::playMusicByName("lobby");
    audio.pauseMusic();
    SafeAudio::playMusicByName("gameplay");
    const int id = manager->getMusicId();
    ASSERT_GE(id, 0);
    audio_test::runFrames(3.0, [&] {
        return AudioEngine::getState(id) == engine::experimental::AudioInstanceState::PAUSED;
    });
    EXPECT_EQ(AudioEngine::getState(id), engine::experimental::AudioInstanceState::PAUSED);
    audio.resumeMusic();
    EXPECT_EQ(AudioEngine::getState(id), engine::experimental::AudioInstanceState::PLAYING);

    // Back before the track started: it plays as soon as it can.
    audio.pauseMusic();
    SafeAudio::playMusicByName("lobby");
    audio.resumeMusic();
    const int lobby = manager->getMusicId();
    audio_test::runFrames(3.0, [&] {
        return AudioEngine::getState(lobby) != engine::experimental::AudioInstanceState::INITIALIZING;
    });
    audio_test::runFrames(0.1);
    EXPECT_EQ(AudioEngine::getState(lobby), engine::experimental::AudioInstanceState::PLAYING);
}

}  // namespace

namespace {

TEST_F(SoundTable, the_music_switch_reaches_the_speaker_on_every_track)
{
    // Music off at start-up, then switched a few times while the map's track is still being
    // started: the track sounds as the switch ends up. A track chosen later (the level's, the
    // map's after the level's end, one chosen while an ad pauses the music) follows the switch.
    using engine::experimental::AudioInstanceState;
    audio_test::Tone track;
    track.seconds = 3.0;
    ASSERT_TRUE(audio_test::writeTone(folder.temp / "lobby.mp3", audio_test::SoundKind::MP3, track));
    AudioManager* manager = AudioManager::getInstance();
    auto heard = [&] {
        const int id = manager->getMusicId();
        audio_test::runFrames(3.0, [&] { return AudioEngine::getState(id) != AudioInstanceState::INITIALIZING; });
        EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1u) << "one track at a time";
        return AudioEngine::getImpl()->getSourceGain(id);
    };
    user.musicEnabled = false;
    initSoundSettings();
    SafeAudio::playMusicByName("lobby");
    for (int flip = 0; flip < 3; ++flip) audio.toggleMusic();
    EXPECT_TRUE(user.musicEnabled);
    EXPECT_TRUE(soundFlags().musicOn);
    EXPECT_FLOAT_EQ(heard(), 1.0f);
    audio.toggleMusic();
    EXPECT_FLOAT_EQ(heard(), 0.0f);
    SafeAudio::playMusicByName("gameplay");
    EXPECT_FLOAT_EQ(heard(), 0.0f);

    audio.stopMusic();  // the level's end
    audio.toggleMusic();
    SafeAudio::playMusicByName("lobby");
    EXPECT_FLOAT_EQ(heard(), 0.5f);

    audio.pauseMusic();
    audio.toggleMusic();
    SafeAudio::playMusicByName("gameplay");
    audio.toggleMusic();
    audio.resumeMusic();
    EXPECT_FLOAT_EQ(heard(), 1.0f);
    EXPECT_TRUE(user.musicEnabled);
}

}  // namespace

/*
 * Checks WAV loading, the mixing of sound effects and the music set-up, mostly by reading channel
 * state and log text. SoundTest pauses the device and calls dr_mix_sound() itself, so a channel
 * advances only when a test mixes. Its samples are square waves written to the temp folder,
 * loaded, and deleted again at once. The audio device opens once per process and is shared by the
 * tests, so each SetUp first empties the channels. Cases that need a failing device or might hang
 * run in a child process. Volume and mute are global settings, which the tests set back after
 * changing them.
 */
#include <SDL2/SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "jorsound.h"
#include "sound/sound.h"
#include "utils/log_capture.h"

namespace {

// Writes a mono 16-bit 22050 Hz WAV file of the given number of sample frames (a square wave).
std::string write_wav(const std::string& name, uint32 frames) {
    // The process id keeps test programs running side by side from overwriting each other's files.
    const std::string path = ::testing::TempDir() + "jor_" + std::to_string(getpid()) + "_" + name + ".wav";
    FILE* f = fopen(path.c_str(), "wb");
    // The path is returned even when nothing was written; the caller then sees the failure as a
    // refused load.
    if (!f) return path;
    // WAV numbers are little-endian, so they are written byte by byte, lowest first, whatever the
    // host's byte order.
    auto u32 = [f](uint32 v) {
        for (int i = 0; i < 4; i++) fputc((v >> (8 * i)) & 0xFF, f);
    };
    auto u16 = [f](uint16 v) {
        fputc(v & 0xFF, f);
        fputc(v >> 8, f);
    };
    const uint32 data_len = frames * 2;
    fwrite("RIFF", 1, 4, f);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data header make 36, plus the samples.
    u32(36 + data_len);
    fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(22050);
    u32(22050 * 2);
    u16(2);
    u16(16);
    fwrite("data", 1, 4, f);
    u32(data_len);
    // The level flips every 20 frames between 12288 and -12288. It is never 0, so mixed sound can
    // be told from silence.
    for (uint32 i = 0; i < frames; i++) u16((i / 20) % 2 ? 0x3000 : 0xD000);
    fclose(f);
    return path;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dr_init_sound());
        // Mix by hand so that the test decides when the channels advance.
        dr_pause_sound(true);
        // 262144 bytes is far more than the 40000 of the longest sample here. A channel with less
        // than a whole buffer left is freed, so one mix clears whatever an earlier test left
        // playing.
        std::vector<uint8> big(1 << 18);
        dr_mix_sound(big.data(), (int)big.size());
        // 255 in place of a sample number marks a free channel.
        for (int c = 0; c < 4; c++) ASSERT_EQ(dr_get_sound_channel(c).sample, 255);
        env_t::mute_sound = false;
        env_t::global_volume = 255;
    }
    void TearDown() override {
        env_t::global_volume = 127;
        dr_pause_sound(false);
    }
};

TEST_F(SoundTest, FourEffectsPlayAtOnceAndAFifthIsDropped) {
    const std::string a = write_wav("four_a", 20000);
    const std::string b = write_wav("four_b", 20000);
    const int sa = dr_load_sample(a.c_str());
    const int sb = dr_load_sample(b.c_str());
    ASSERT_GE(sa, 0);
    ASSERT_EQ(sb, sa + 1);
    // The file can go now because loading has already read the samples into memory.
    remove(a.c_str());
    remove(b.c_str());

    // The result is the channel taken, and the channels fill in order from 0.
    EXPECT_EQ(dr_play_sample(sa, 255), 0);
    EXPECT_EQ(dr_play_sample(sb, 100), 1);
    EXPECT_EQ(dr_play_sample(sa, 50), 2);
    // Volume 0 still occupies a channel, which is why the next call finds none free.
    EXPECT_EQ(dr_play_sample(sb, 0), 3);
    EXPECT_EQ(dr_play_sample(sa, 255), 3); // all busy: not heard
    // A channel keeps half the requested volume, rounded down: 255 becomes 127 and 100 becomes 50.
    EXPECT_EQ(dr_get_sound_channel(0).volume, 127);
    EXPECT_EQ(dr_get_sound_channel(1).volume, 50);
    EXPECT_EQ(dr_get_sound_channel(3).sample, sb); // the dropped one changed nothing
    EXPECT_EQ(dr_get_sound_channel(3).volume, 0);

    // Not loaded and "no sample" numbers play nothing.
    EXPECT_EQ(dr_play_sample(-1, 255), 1);
    EXPECT_LT(dr_play_sample(sb + 1, 255), 0);
}

TEST_F(SoundTest, GlobalVolumeScalesEffectsAndMuteOrNoSoundSilences) {
    const std::string a = write_wav("volume", 20000);
    const int s = dr_load_sample(a.c_str());
    remove(a.c_str());
    ASSERT_GE(s, 0);

    sound_play((uint16)s, 255); // 255 * 255 >> 8 = 254, halved for the mixer
    EXPECT_EQ(dr_get_sound_channel(0).volume, 127);
    sound_set_global_volume(128);
    EXPECT_EQ(sound_get_global_volume(), 128);
    sound_play((uint16)s, 200); // 128 * 200 >> 8 = 100
    EXPECT_EQ(dr_get_sound_channel(1).volume, 50);

    // 65535 is -1 as a uint16. Neither this call nor the muted one below may take channel 2, which
    // the last check finds still free.
    sound_play(65535, 255);
    sound_set_mute(true);
    EXPECT_TRUE(sound_get_mute());
    sound_play((uint16)s, 255);
    sound_set_mute(false);
    EXPECT_EQ(dr_get_sound_channel(2).sample, 255);
}

TEST_F(SoundTest, EffectEndsAtItsLastWholeBuffer) {
    const std::string a = write_wav("ends", 1250); // 2500 bytes: two whole buffers of 1024 and a rest
    const int s = dr_load_sample(a.c_str());
    remove(a.c_str());
    ASSERT_GE(s, 0);
    ASSERT_EQ(dr_play_sample(s, 255), 0);

    std::vector<uint8> buffer(1024);
    dr_mix_sound(buffer.data(), 1024);
    int loud = 0;
    // Joins each low and high byte into a signed sample and counts those that are not 0. The
    // buffer holds 512 of them, so 400 leaves some slack.
    for (size_t i = 0; i < buffer.size(); i += 2) loud += (sint16)(buffer[i] | buffer[i + 1] << 8) != 0;
    EXPECT_GT(loud, 400); // the sample was mixed in
    EXPECT_EQ(dr_get_sound_channel(0).sample_pos, 1024u);
    dr_mix_sound(buffer.data(), 1024);
    // The position is now 2048 of 2500, yet the channel stays taken: the end is noticed only by
    // the next mix.
    EXPECT_EQ(dr_get_sound_channel(0).sample, s);
    dr_mix_sound(buffer.data(), 1024); // 452 bytes remain: not played
    EXPECT_EQ(dr_get_sound_channel(0).sample, 255);
    // The buffer still held sound from the previous mix, so zeros show that mixing clears it even
    // when no channel plays.
    for (uint8 byte : buffer) ASSERT_EQ(byte, 0);
}

TEST_F(SoundTest, BrokenWavIsRefused) {
    log_capture_t log(2);
    const std::string path = ::testing::TempDir() + "jor_" + std::to_string(getpid()) + "_broken.wav";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The RIFF and WAVE tags are right but junk stands where the format chunk belongs, so the load
    // fails on the content and not on a missing file.
    fputs("RIFF0000WAVEjunk", f);
    fclose(f);
    EXPECT_EQ(dr_load_sample(path.c_str()), -1);
    EXPECT_EQ(dr_load_sample("/nonexistent/none.wav"), -1);
    remove(path.c_str());
    EXPECT_NE(log.text().find("could not load wav ("), std::string::npos);
}

TEST(SoundMutingTest, NoAudioDeviceMeansMuting) {
    // The threadsafe style starts the test program afresh for the child. A plain fork would
    // inherit a device that an earlier test had already opened.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The device opens once per process: try the failing path in a child.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            log_capture_t log(2);
            bool ok = !dr_init_sound();
            ok = ok && !dr_init_sound(); // a later call still reports the failure
            ok = ok && dr_load_sample("x.wav") == -1;
            ok = ok && dr_play_sample(0, 255) == -1;
            ok = ok && log.text().find("Could not initialize sound system. Muting") != std::string::npos;
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MusicTest, NullBackendKeepsMusicOff) {
    log_capture_t log(2);
    EXPECT_FALSE(midi_init("/nonexistent-folder/"));
    EXPECT_NE(log.text().find("can't open file '/nonexistent-folder/music/music.tab' for reading."),
              std::string::npos);
    EXPECT_TRUE(midi_get_mute());
    EXPECT_STREQ(sound_get_midi_title(0), "Invalid MIDI index!");
    EXPECT_STREQ(sound_get_midi_title(-1), "Invalid MIDI index!");
    const int before = get_current_midi();
    // With no track loaded, the regular check must not move on to another one.
    check_midi();
    EXPECT_EQ(get_current_midi(), before);
    midi_set_mute(false); // no track: stays muted
    EXPECT_TRUE(env_t::mute_midi);
    // Undoes the muting that the failed start left in the global setting.
    env_t::mute_midi = false;
    sound_set_midi_volume(77);
    EXPECT_EQ(sound_get_midi_volume(), 77);
    env_t::midi_volume = 127;
    close_midi();
}

TEST(MusicTest, PlaylistOfUnplayableTracksLoadsNothing) {
    const std::string folder = ::testing::TempDir() + "jor_" + std::to_string(getpid()) + "_music/";
    mkdir(folder.c_str(), 0777);
    mkdir((folder + "music").c_str(), 0777);
    FILE* f = fopen((folder + "music/music.tab").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Lines are read in pairs, file then title. The pair starting with "x" is skipped as a whole,
    // so b.mid still gets its own title; c.mid has no title line and is dropped.
    fputs("music/a.mid\nFirst\nx\nToo short a name\nmusic/b.mid\nSecond\nmusic/c.mid\n", f);
    fclose(f);
    testing::internal::CaptureStdout();
    // Two tracks are announced, but neither file exists, so nothing can be played and the start
    // fails.
    EXPECT_FALSE(midi_init(folder.c_str()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("  Reading MIDI file '" + folder + "music/a.mid' - First"), std::string::npos);
    EXPECT_NE(out.find("music/b.mid' - Second"), std::string::npos);
    EXPECT_EQ(out.find("Too short"), std::string::npos);
    EXPECT_EQ(out.find("c.mid"), std::string::npos); // no title line follows
    // rmdir() removes only empty folders, so the cleanup goes from the inside out.
    remove((folder + "music/music.tab").c_str());
    rmdir((folder + "music").c_str());
    rmdir(folder.c_str());
}

TEST(MusicTest, UnreadablePlaylistEndsTheReading) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A folder in place of the playlist opens but every read fails; a child process with an alarm
    // turns a reader that never stops into a failure instead of a hang.
    const std::string folder = ::testing::TempDir() + "jor_" + std::to_string(getpid()) + "_musicdir/";
    mkdir(folder.c_str(), 0777);
    mkdir((folder + "music").c_str(), 0777);
    mkdir((folder + "music/music.tab").c_str(), 0777);
    // The child exits with 0 only if midi_init() returns false. If reading never ends, the alarm's
    // signal kills the child after 5 seconds, which does not count as an exit with 0.
    EXPECT_EXIT(
        {
            alarm(5);
            exit(midi_init(folder.c_str()) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    rmdir((folder + "music/music.tab").c_str());
    rmdir((folder + "music").c_str());
    rmdir(folder.c_str());
}

} // namespace

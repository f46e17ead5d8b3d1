/*
 * Checks how WAV names become sound numbers, through sound.tab, direct lookups and SOUN nodes. The
 * fixture points env_t at a throwaway pak folder; its cases write samples there, call init, then
 * look at the static tables of sound_desc_t and the captured log. As those tables and env_t
 * outlive a test, set-up blanks the compatible numbers and tear-down clears the descriptors and
 * restores the paths. The last two cases do without the folder: one runs in a process of its own,
 * the other feeds raw bytes to the reader.
 */
#include "descriptor/sound_desc.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "descriptor/reader/sound_reader.h"
#include "pakwriter/sound_writer.h"
#include "pakwriter/wav_writer.h"
#include "sound/sound.h"
#include "special_desc_fixture.h"
#include "utils/jorstring.h"
#include "utils/log_capture.h"

namespace {

// A pak folder with a sound folder of tiny WAV files under the test's temporary folder;
// everything it wrote goes when the test ends.
class sound_desc_test : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running. The process id in the folder name
    // keeps test programs running side by side out of each other's files.
    void SetUp() override {
        ASSERT_TRUE(dr_init_sound());
        saved_program_dir = env_t::program_dir;
        saved_objfilename = env_t::objfilename;
        base = ::testing::TempDir() + "jor_sound_" + std::to_string(getpid()) + "/";
        // mkdir makes one level at a time, so parents stand before children. Its result is
        // ignored, so a folder that already exists does no harm.
        for (const std::string& d : {base, base + "pak/", base + "pak/sound/"}) mkdir(d.c_str(), 0777);
        tstrncpy(env_t::program_dir, base.c_str(), sizeof(env_t::program_dir));
        env_t::objfilename = "pak/";
        for (sint16& id : sound_desc_t::compatible_sound_id) id = -1;
    }
    void TearDown() override {
        sound_desc_t::clear_descs(); // a later test must load its files afresh
        // rmdir takes only empty folders: the files go first, then the folders from the deepest
        // up.
        for (const std::string& f : files) remove(f.c_str());
        for (const std::string& d : {base + "pak/sound/", base + "pak/", base}) rmdir(d.c_str());
        // Later tests save and load games under the pak set name: leave the folders as found.
        tstrncpy(env_t::program_dir, saved_program_dir.c_str(), sizeof(env_t::program_dir));
        env_t::objfilename = saved_objfilename;
    }
    // A failed ASSERT returns from this helper only, so the calling test runs on. The path is
    // noted for removal only after a successful write.
    void write_wav(const std::string& name) {
        const std::string path = base + "pak/sound/" + name;
        std::string error;
        ASSERT_TRUE(wav_writer_t::write(path, wav_writer_t::tone(5, 440, 440, 8000), &error)) << error;
        files.push_back(path);
    }
    void write_sound_tab(const std::string& text) {
        const std::string path = base + "pak/sound/sound.tab";
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
        files.push_back(path);
    }

    std::string base;
    std::vector<std::string> files;
    std::string saved_program_dir, saved_objfilename;
};

TEST_F(sound_desc_test, sound_tab_fills_the_compatible_and_ambient_sounds) {
    for (const char* name : {"click.wav", "horn.wav", "beaches.wav", "temperate.wav"}) write_wav(name);
    // Four kinds of entry: a good name, a name without a file, a name behind blanks and an empty
    // name. Only 0 and 3 may end up with a number.
    write_sound_tab("sound[0]=click.wav\nsound[1]=missing.wav\nsound[3]=  horn.wav\nsound[4]=\n");
    log_capture_t log;
    sound_desc_t::init();
    const sint16 click = sound_desc_t::compatible_sound_id[0];
    EXPECT_GE(click, 0);
    EXPECT_EQ(sound_desc_t::compatible_sound_id[1], -1);
    EXPECT_GE(sound_desc_t::compatible_sound_id[3], 0);
    EXPECT_NE(sound_desc_t::compatible_sound_id[3], click);
    for (int i : {2, 4, 5, 15}) EXPECT_EQ(sound_desc_t::compatible_sound_id[i], -1) << i;
    // 16 and -16 both give entry 0: a number beyond the table is folded back onto it, also from
    // below zero.
    EXPECT_EQ(sound_desc_t::get_compatible_sound_id(16), click);
    EXPECT_EQ(sound_desc_t::get_compatible_sound_id(-16), click);
    // These names do not stand in sound.tab: the ambient sounds come from files with fixed names
    // and stay -1 where the file is absent.
    EXPECT_GE(sound_desc_t::beach_sound, 0);
    EXPECT_EQ(sound_desc_t::forest_sound, -1);
    EXPECT_GE(sound_desc_t::climate_sounds[4], 0);
    EXPECT_EQ(sound_desc_t::climate_sounds[0], -1);
    const std::string text = log.text();
    EXPECT_NE(text.find("successfully opened sound/sound.tab"), std::string::npos);
    EXPECT_NE(text.find("assigned system sound 0 to sound click.wav (id=" + std::to_string(click) + ")"),
              std::string::npos);
    EXPECT_NE(text.find("sound \"arctic.wav\" not found"), std::string::npos);
}

TEST_F(sound_desc_test, a_file_loads_once_and_a_missing_one_is_tried_again) {
    write_wav("bell.wav");
    sound_desc_t::init(); // no sound.tab: nothing assigned
    for (sint16 id : sound_desc_t::compatible_sound_id) EXPECT_EQ(id, -1);
    log_capture_t log;
    const sint16 bell = sound_desc_t::get_sound_id("bell.wav");
    EXPECT_GE(bell, 0);
    EXPECT_EQ(sound_desc_t::get_sound_id("bell.wav"), bell);
    EXPECT_EQ(sound_desc_t::get_sound_id("gone.wav"), -1);
    EXPECT_EQ(sound_desc_t::get_sound_id("gone.wav"), -1);
    EXPECT_EQ(sound_desc_t::get_sound_id(""), -1);
    EXPECT_EQ(sound_desc_t::get_sound_id(nullptr), -1);
    const std::string text = log.text();
    EXPECT_NE(text.find("successfully loaded sound bell.wav internal id " + std::to_string(bell)),
              std::string::npos);
    EXPECT_NE(text.find("successfully retrieved sound bell.wav internal id " + std::to_string(bell)),
              std::string::npos);
    // A second match, searched from one past the first, shows that both lookups reported the miss,
    // so a failure is not remembered.
    const size_t first = text.find("sound \"gone.wav\" not found");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("sound \"gone.wav\" not found", first + 1), std::string::npos);
}

TEST_F(sound_desc_test, names_that_leave_the_sound_folder_are_refused) {
    write_wav("bell.wav");
    // A real sample one folder up: reachable only by a name that climbs out.
    const std::string outside = base + "pak/outside.wav";
    std::string error;
    ASSERT_TRUE(wav_writer_t::write(outside, wav_writer_t::tone(5, 440, 440, 8000), &error)) << error;
    files.push_back(outside);
    sound_desc_t::init();
    log_capture_t log;
    // The third name starts inside the folder and leaves it only at its second "..", so looking at
    // the first characters would not be enough.
    for (const char* name : {"../outside.wav", "/etc/passwd", "sub/../../outside.wav"}) {
        EXPECT_EQ(sound_desc_t::get_sound_id(name), -1) << name;
    }
    EXPECT_GE(sound_desc_t::get_sound_id("bell.wav"), 0);
    EXPECT_NE(log.text().find("refused: the name leaves the sound folder"), std::string::npos);
}

TEST_F(sound_desc_test, sound_nodes_enter_compatible_numbers_zero_to_eight_only) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) write_wav(name);
    sound_desc_t::init();
    log_capture_t log;
    // Of the four only a.wav meets both conditions, a sample that loads and a number from 0 to 8.
    // 9 lies past the limit though the table has an entry 9, -1 lies below it, and gone.wav has a
    // good number but no sample.
    read_pak_nodes({sound_writer_t::sound("a.wav", "", 2, 1), sound_writer_t::sound("b.wav", "", 9),
                    sound_writer_t::sound("c.wav", "", -1), sound_writer_t::sound("gone.wav", "", 3)});
    const sint16 a = sound_desc_t::get_sound_id("a.wav");
    const sint16 b = sound_desc_t::get_sound_id("b.wav");
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    EXPECT_EQ(sound_desc_t::compatible_sound_id[2], a);
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 15}) EXPECT_EQ(sound_desc_t::compatible_sound_id[i], -1) << i;
    const std::string text = log.text();
    EXPECT_NE(text.find("successfully registered sound a.wav internal id " + std::to_string(a) +
                        " as compatible sound 2"),
              std::string::npos);
    EXPECT_NE(text.find("failed to register sound b.wav internal id " + std::to_string(b)),
              std::string::npos);
    EXPECT_NE(text.find("failed to register sound c.wav internal id"), std::string::npos);
    EXPECT_NE(text.find("failed to register sound gone.wav internal id -1"), std::string::npos);
    EXPECT_NE(text.find("sound a.wav registered at " + std::to_string(a)), std::string::npos);
}

TEST_F(sound_desc_test, version_two_node_takes_its_number_from_the_named_sample) {
    write_wav("chime.wav");
    sound_desc_t::init();
    const sint16 chime = sound_desc_t::get_sound_id("chime.wav");
    // The stored number is 5, but the node also names chime.wav, and that sample's number replaces
    // it. Without such a name, as in the second node below, 5 is kept.
    const pak_node_t node = sound_writer_t::sound("x.wav", "", 5, 2, "chime.wav");
    std::unique_ptr<sound_desc_t> desc(
        static_cast<sound_desc_t*>(read_node_bytes(sound_reader_t::the_instance, node.data)));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->nr, chime);
    EXPECT_EQ(desc->sound_id, 0);
    const pak_node_t plain = sound_writer_t::sound("x.wav", "", 5, 2);
    desc.reset(static_cast<sound_desc_t*>(read_node_bytes(sound_reader_t::the_instance, plain.data)));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->nr, 5);
}

TEST(sound_desc_death_test, without_init_sound_nodes_register_nothing) {
    // A fresh process, so that no earlier test has switched sound on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed expectation in the child would not count in the parent, so all conditions are
    // folded into the exit status: 0 only if registration failed, nothing changed and the lookup
    // gave -1.
    EXPECT_EXIT(
        {
            std::unique_ptr<sound_desc_t> desc(new sound_desc_t());
            desc->nr = 2;
            const bool registered = sound_desc_t::register_desc(desc.get());
            const bool unchanged = sound_desc_t::compatible_sound_id[2] == -1 && desc->sound_id == 0;
            exit(!registered && unchanged && sound_desc_t::get_sound_id("none.wav") == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(sound_reader, bad_versions_are_fatal_and_short_nodes_are_refused) {
    struct case_t {
        std::vector<uint8> bytes;
        const char* fatal; // null: refused with an error instead
    };
    // The first two bytes are a little-endian word whose top bit says that the rest is a version:
    // 03 80 is 0x8003, version 3, while 01 00 lacks the bit and counts as version 0. The other
    // cases end before the node is complete.
    const case_t cases[] = {
        {{0x03, 0x80, 1, 0}, "version 3 not supported. File corrupt?"},
        {{0x01, 0x00, 1, 0}, "version 0 not supported. File corrupt?"},
        {{0x01}, nullptr},                                  // no version word
        {{0x01, 0x80, 7}, nullptr},                         // nr cut short
        {{0x02, 0x80, 1, 0}, nullptr},                      // no name length
        {{0x02, 0x80, 1, 0, 3, 0, 'a', 'b', 'c'}, nullptr}, // name without terminator
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes");
        // Built anew for each case: its constructor clears the list that all catchers share, so
        // the count below belongs to this case alone.
        fatal_catcher_t fatals;
        log_capture_t log;
        EXPECT_EQ(read_node_bytes(sound_reader_t::the_instance, c.bytes), nullptr);
        if (c.fatal) {
            ASSERT_EQ(fatals.texts().size(), 1u);
            EXPECT_EQ(fatals.texts()[0], c.fatal);
        } else {
            EXPECT_TRUE(fatals.texts().empty());
            EXPECT_NE(log.text().find("node SOUN in 'test.pak' is malformed"), std::string::npos);
        }
    }
}

} // namespace

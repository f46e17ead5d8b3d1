/*
 * Checks how the program-wide settings in env_t get their defaults, are written to settings.xml
 * and are read back. Most tests write a file, change the values in memory and read the file again,
 * so that a match must come from the file. Files of older versions are converted while reading,
 * whereas newer or damaged ones are refused and renamed with the ending .newer or .broken. As
 * env_t is shared by the whole process, every test first creates an env_snapshot that restores it
 * at the end.
 */
#include "dataobj/environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dataobj/loadsave.h"
#include "dataobj/settings_test_util.h"
#include "gui/jorwin.h"
#include "utils/log_capture.h"
#include "../gui/env_snapshot.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Puts back every program-wide value these tests change or env_t::init sets, so that later tests
// of the process find the values they had (a world's frame rate, a window's title colour, ...).
struct env_snapshot {
    env_snapshot_t kept;
    // Being a destructor, this also runs when a failed ASSERT leaves the test early. Remembered
    // window sizes are not restored but cleared.
    ~env_snapshot() {
        kept.restore();
        win_clear_remembered_sizes();
    }
};

// Writes settings.xml at path with a given version text (older texts write the older layout).
void write_with_version(const std::string& path, const char* version) {
    loadsave_t file;
    // A failing ASSERT leaves only this helper, not the test that called it, which then carries on
    // with whatever file there is.
    ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml, "settings only/", version));
    env_t::rdwr(&file);
    env_t::default_settings.rdwr(&file);
    ASSERT_EQ(file.close(), nullptr);
}

TEST(environment, init_sets_the_listed_defaults) {
    env_snapshot keep;
    // Emptied first so that the two addresses found below come from init and not from an earlier
    // test.
    env_t::listen.clear();
    env_t::init();
    EXPECT_EQ(env_t::message_flags[0], 0x17F);
    EXPECT_EQ(env_t::message_flags[1], 0x108);
    EXPECT_EQ(env_t::show_month, 3);
    EXPECT_EQ(env_t::fps, 25u);
    EXPECT_EQ(env_t::default_ai_construction_speed, 8000u);
    ASSERT_EQ(env_t::listen.get_count(), 2u);
    EXPECT_EQ(env_t::listen[0], "::");
    EXPECT_EQ(env_t::listen[1], "0.0.0.0");
    // A second init must not append its addresses again, which would make the count 4.
    env_t::init();
    EXPECT_EQ(env_t::listen.get_count(), 2u);
    EXPECT_EQ(env_t::server_port, 13353);
    EXPECT_EQ(env_t::iconsize, scr_size(32, 32));
    EXPECT_STREQ(env_t::savegame_version_str, "0.120.8.22");
}

TEST(environment, settings_xml_round_trip_keeps_the_values) {
    env_snapshot keep;
    const std::string path = unique_temp_path("settings.xml");
    env_t::init();
    env_t::scroll_multi = 3;
    env_t::water_animation = 123;
    env_t::message_flags[2] = 0x1234;
    env_t::nickname = "Ada";
    env_t::fontname = "font/other.bdf";
    env_t::language_iso = "de";
    env_t::tooltip_color_rgb = 0x112233;
    env_t::default_mapmode = 0x40;
    env_t::global_volume = 99;
    env_t::default_theme = "dark.tab";
    env_t::server_announce = 1;
    env_t::default_settings.set_freeplay(true);
    env_t::default_settings.set_size_x(777);
    win_set_remembered_size(42, scr_size(300, 200));
    ASSERT_TRUE(env_t::write_settings_xml(path.c_str()));

    // Replaces values in memory before the read: scroll_multi, for instance, is -1 by now, so the
    // 3 expected below can only come from the file.
    env_t::init();
    env_t::scroll_multi = -1;
    env_t::nickname.clear();
    env_t::fontname = "x";
    env_t::language_iso = "en";
    env_t::default_theme = nullptr;
    env_t::default_settings = settings_t();
    win_clear_remembered_sizes();
    ASSERT_TRUE(env_t::read_settings_xml(path.c_str()));
    // Removed before the checks, so that a failing ASSERT further down does not leave the file
    // behind.
    remove(path.c_str());

    EXPECT_EQ(env_t::scroll_multi, 3);
    EXPECT_EQ(env_t::water_animation, 123u);
    EXPECT_EQ(env_t::message_flags[2], 0x1234);
    EXPECT_EQ(env_t::nickname, "Ada");
    EXPECT_EQ(env_t::fontname, "font/other.bdf");
    EXPECT_STREQ(env_t::language_iso, "de");
    EXPECT_EQ(env_t::tooltip_color_rgb, 0x112233u);
    EXPECT_EQ(env_t::default_mapmode, 0x40u);
    EXPECT_EQ(env_t::global_volume, 99);
    EXPECT_STREQ(env_t::default_theme.c_str(), "dark.tab");
    EXPECT_EQ(env_t::default_settings.get_size_x(), 777);
    scr_size size;
    ASSERT_TRUE(win_get_remembered_size(42, size));
    EXPECT_EQ(size, scr_size(300, 200));
    // Reading switches free play and the announcement off and allows changing companies.
    EXPECT_FALSE(env_t::default_settings.is_freeplay());
    EXPECT_EQ(env_t::default_settings.get_allow_player_change(), 1);
    EXPECT_EQ(env_t::server_announce, 0u);
}

TEST(environment, settings_xml_of_older_versions_is_read) {
    env_snapshot keep;
    const std::string path = unique_temp_path("settings.xml");
    env_t::init();
    // The bits 0x20 and 0x400 trade places when a file this old is read: the 0x400 written for
    // entry 0 comes back as 0x20, and the 0x20 of entry 1 as 0x400.
    env_t::message_flags[0] = 0x400;
    env_t::message_flags[1] = 0x20;
    write_with_version(path, "0.109.999");
    env_t::message_flags[0] = 0;
    ASSERT_TRUE(env_t::read_settings_xml(path.c_str()));
    EXPECT_EQ(env_t::message_flags[0] & 0x20, 0x20);
    EXPECT_EQ(env_t::message_flags[0] & 0x400, 0);
    EXPECT_EQ(env_t::message_flags[1] & 0x20, 0);
    EXPECT_EQ(env_t::message_flags[1] & 0x400, 0x400);

    // An edition-less file of 0.120.5 is still read; palette colours of old files become RGB.
    env_t::tooltip_color_rgb = 0;
    write_with_version(path, "0.120.4");
    ASSERT_TRUE(env_t::read_settings_xml(path.c_str()));
    // The colour was 0 in memory before the read, so any other value has been set by reading the
    // old file.
    EXPECT_NE(env_t::tooltip_color_rgb, 0u);
    write_with_version(path, "0.120.5");
    EXPECT_TRUE(env_t::read_settings_xml(path.c_str()));
    // An accepted file stays under its own name; only refused ones are moved aside.
    EXPECT_TRUE(exists(path));
    remove(path.c_str());
}

TEST(environment, settings_xml_of_a_newer_program_is_kept_aside) {
    const char* versions[] = {"0.120.9", "0.120.6", "0.120.8.23"};
    for (const char* version : versions) {
        SCOPED_TRACE(version);
        env_snapshot keep;
        const std::string path = unique_temp_path("settings.xml");
        env_t::init();
        env_t::scroll_multi = 5;
        write_with_version(path, version);
        env_t::scroll_multi = -1;
        log_capture_t log(2);
        EXPECT_FALSE(env_t::read_settings_xml(path.c_str()));
        // The file holds 5, so the -1 still in memory shows that the version is refused before
        // this value is taken over.
        EXPECT_EQ(env_t::scroll_multi, -1);
        EXPECT_FALSE(exists(path));
        EXPECT_TRUE(exists(path + ".newer"));
        EXPECT_NE(log.text().find("written by a newer program"), std::string::npos);
        remove((path + ".newer").c_str());
    }
}

TEST(environment, missing_and_broken_settings_xml_leave_defaults) {
    env_snapshot keep;
    const std::string path = unique_temp_path("settings.xml");
    // Nothing has been written to the path yet, so this read covers the missing file.
    EXPECT_FALSE(env_t::read_settings_xml(path.c_str()));

    // A file cut in the middle of the records.
    write_with_version(path, "0.120.8.22");
    {
        FILE* f = fopen(path.c_str(), "r+");
        ASSERT_NE(f, nullptr);
        fseek(f, 0, SEEK_END);
        const long size = ftell(f);
        fclose(f);
        ASSERT_EQ(truncate(path.c_str(), size / 2), 0);
    }
    // 999 marks the state before the read. Finding 256 afterwards shows that a read failing midway
    // puts the settings back to their defaults instead of keeping the old value.
    env_t::default_settings.set_size_x(999);
    log_capture_t log(2);
    EXPECT_FALSE(env_t::read_settings_xml(path.c_str()));
    EXPECT_EQ(env_t::default_settings.get_size_x(), 256);
    EXPECT_TRUE(exists(path + ".broken"));
    remove((path + ".broken").c_str());

    // Files that are no settings stream at all, not even a header, are kept aside too instead
    // of being overwritten at exit.
    for (const char* text : {"not xml at all\n", "", "<?xml version=\"1.0\"?>\n<other/>\n"}) {
        SCOPED_TRACE(text);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
        EXPECT_FALSE(env_t::read_settings_xml(path.c_str()));
        EXPECT_FALSE(exists(path));
        EXPECT_TRUE(exists(path + ".broken"));
        // Removed in each round, as a leftover file would satisfy the check of the next text even
        // if nothing had been renamed.
        remove((path + ".broken").c_str());
    }
}

} // namespace

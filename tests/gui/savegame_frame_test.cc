/*
 * Checks the savegame chooser against real files in a throwaway install and against caches built
 * in memory. A test first creates an install_t, which redirects the folders, pak set and time
 * zone, then writes files, builds a window and sends it the open event that fills its list. The
 * static cache of savegame infos outlives the windows, so install_t empties it at both ends. The
 * other tests use a probe window to see which path Ok hands on, or call the static name and path
 * helpers directly.
 */
#include "gui/loadsave_frame.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utime.h>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "jorevent.h"

namespace fs = std::filesystem;

namespace {

// A temporary install: program and user folders, the user folder as working folder, UTC times.
struct install_t {
    // The member initialisers run before the constructor body, so the old_ members hold the state
    // from before the changes. The process id keeps parallel runs apart.
    fs::path root = fs::path(::testing::TempDir()) / ("chooser_" + std::to_string(getpid()));
    fs::path old_dir = fs::current_path();
    const char* old_user = env_t::user_dir;
    std::string old_program = env_t::program_dir;
    std::string old_pak = env_t::objfilename;
    // env_t::user_dir points into this string, so it must stay unchanged and alive until the
    // destructor has put the old pointer back.
    std::string user;
    // Copied, because a later setenv can invalidate the text getenv returned. had_tz tells an
    // unset variable from an empty one, which this string alone cannot.
    std::string old_tz = getenv("TZ") ? getenv("TZ") : "";
    bool had_tz = getenv("TZ") != nullptr;

    install_t() {
        fs::create_directories(root / "user");
        fs::create_directories(root / "program");
        user = (root / "user").string() + "/";
        env_t::user_dir = user.c_str();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s",
                 (root / "program").string().append("/").c_str());
        // The tests use relative paths such as save/a.sve, and these now resolve inside the user
        // folder.
        fs::current_path(root / "user");
        env_t::objfilename = "pak64/";
        setenv("TZ", "UTC", 1);
        // Makes the C library take over the changed TZ for its local times.
        tzset();
        loadsave_frame_t::cached_info().clear();
    }
    ~install_t() {
        loadsave_frame_t::cached_info().clear();
        // Leaves the temporary folder before it is removed further down.
        fs::current_path(old_dir);
        env_t::user_dir = old_user;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", old_program.c_str());
        env_t::objfilename = old_pak;
        if (had_tz) {
            setenv("TZ", old_tz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        fs::remove_all(root);
    }
};

// A savegame header of pak set pak, dated t.
void write_savegame(const std::string& path, const char* pak, time_t t) {
    fs::create_directories(fs::path(path).parent_path());
    loadsave_t file;
    // A failed assertion ends just this helper, not the calling test, which is why the function
    // must return void.
    ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, pak, "0.120.8.22"));
    sint32 payload = 7;
    file.rdwr_long(payload);
    file.close();
    const utimbuf times{t, t};
    // Set after the file is closed, since writing to it would replace the time with the current
    // one.
    utime(path.c_str(), &times);
}

// Constructing a chooser does not list the files; the open event does. A test can therefore still
// change files between the two.
void open_window(gui_frame_t& win) {
    event_t ev(EV_WINDOW);
    ev.ev_code = WINCODE_OPEN;
    win.infowin_event(&ev);
}

std::vector<std::string> shown_rows(const savegame_frame_t& win) {
    std::vector<std::string> rows;
    for (const dir_entry_t& row : win.get_entries()) {
        // Headers have no file, and the row of a deleted file stays in the entries with its button
        // hidden, so both are passed over.
        if (row.type != LI_ENTRY || !row.button->is_visible()) continue;
        rows.push_back(std::string(row.button->get_text()) + " | " + row.label->get_text_pointer());
    }
    return rows;
}

// A chooser that records what Ok and a row hand on.
class probe_frame_t : public savegame_frame_t {
public:
    probe_frame_t(const char* suffix, const char* path, bool network)
        : savegame_frame_t(suffix, false, path, true), network(network) {}
    using savegame_frame_t::add_path;
    std::string ok_target;
    std::string chosen;

protected:
    const char* get_info(const char*) override { return "info"; }
    bool item_action(const char* fullpath) override {
        chosen = fullpath;
        return false;
    }
    bool ok_action(const char* fullpath) override {
        ok_target = fullpath;
        return true;
    }
    bool accepts_network_address() const override { return network; }

private:
    bool network;
};

} // namespace

TEST(loadsave_frame, lists_the_current_pak_first_and_the_newest_first) {
    install_t install;
    write_savegame("save/old64.sve", "pak64/", 1700000000);
    // newB is 100 seconds newer than this game, yet comes after both pak64 games: the pak set
    // decides first, the time within it.
    write_savegame("save/new64.sve", "pak64/", 1714588200); // 2024-05-01 18:30 UTC
    write_savegame("save/oldB.sve", "pakB/", 1700000100);
    write_savegame("save/newB.sve", "pakB/", 1714588300);
    // The wrong suffix must keep this file out of the list.
    std::ofstream("save/notes.txt") << "not a game";

    loadsave_frame_t dialog(true);
    open_window(dialog);
    EXPECT_EQ(shown_rows(dialog), (std::vector<std::string>{
                                      "new64 | pak64 - 2024-05-01 18:30",
                                      "old64 | pak64 - 2023-11-14 22:13",
                                      "newB | pakB - 2024-05-01 18:31",
                                      "oldB | pakB - 2023-11-14 22:15",
                                  }));
    EXPECT_EQ(dialog.get_num_sections(), 1u);
    EXPECT_FALSE(dialog.get_entries().front().label->is_visible()) << "one section shows no header";
}

TEST(loadsave_frame, many_games_of_two_paks_come_in_the_same_order) {
    install_t install;
    // Times a few hours apart in a scrambled order; every third game is of another pak set.
    std::vector<std::pair<time_t, std::string>> pak64, others;
    for (int i = 0; i < 30; i++) {
        // 17 and 30 have no common factor, so i * 17 % 30 takes each value from 0 to 29 once: i =
        // 1 gives 17, i = 2 gives 4. No two games share a time, which leaves a single right order.
        const time_t t = 1700000000 + (time_t)((i * 17) % 30) * 7200;
        const bool other = i % 3 == 0;
        const std::string name = "game" + std::to_string(i);
        write_savegame("save/" + name + ".sve", other ? "pakB/" : "pak64/", t);
        (other ? others : pak64).push_back({t, name});
    }
    loadsave_frame_t dialog(true);
    open_window(dialog);
    std::vector<std::string> names;
    for (const std::string& row : shown_rows(dialog)) names.push_back(row.substr(0, row.find(' ')));
    // The current pak set's first, each part newest first.
    std::vector<std::string> expected;
    for (auto* part : {&pak64, &others}) {
        std::sort(part->begin(), part->end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [t, name] : *part) expected.push_back(name);
    }
    EXPECT_EQ(names, expected);
}

TEST(loadsave_frame, writes_seen_entries_to_the_cache_and_reads_them_back) {
    install_t install;
    write_savegame("save/a.sve", "pak64/", 1714588200);
    // A default entry counts as unseen. Without a file behind it, it must be gone from the cache
    // written below.
    loadsave_frame_t::cached_info()["save/gone.sve"] = sve_info_t(); // never seen this run
    {
        loadsave_frame_t dialog(false);
        open_window(dialog);
    }
    ASSERT_TRUE(fs::exists("save/_cached.xml"));
    // Emptied so that what is checked next can come from the cache file alone.
    loadsave_frame_t::cached_info().clear();
    loadsave_frame_t::load_cache_file();
    auto& cache = loadsave_frame_t::cached_info();
    ASSERT_EQ(cache.count("save/a.sve"), 1u);
    EXPECT_EQ(cache["save/a.sve"], sve_info_t("pak64", 1714588200, (sint32)fs::file_size("save/a.sve")));
    EXPECT_FALSE(cache["save/a.sve"].file_exists) << "read entries count as unseen";
    EXPECT_EQ(cache.count("save/gone.sve"), 0u);
    // After a good read the cache file stands under its usual name and nothing is left under the
    // loading name.
    EXPECT_TRUE(fs::exists("save/_cached.xml"));
    EXPECT_FALSE(fs::exists("save/_load_cached.xml"));

    // A current entry is taken without opening the file: a fake pak name shows.
    cache["save/a.sve"].pak = "cached";
    loadsave_frame_t dialog(true);
    open_window(dialog);
    EXPECT_EQ(shown_rows(dialog), (std::vector<std::string>{"a | cached - 2024-05-01 18:30"}));
    // Touching the file makes the header be read again.
    loadsave_frame_t again(true);
    // One minute later, so the cached time no longer matches when the window opens. The row then
    // shows the pak name from the header and 18:31.
    const utimbuf times{1714588260, 1714588260};
    utime("save/a.sve", &times);
    open_window(again);
    EXPECT_EQ(shown_rows(again), (std::vector<std::string>{"a | pak64 - 2024-05-01 18:31"}));
}

// A row's time, kept with the cache entry, follows a change of time zone and of the pak name.
TEST(loadsave_frame, a_kept_row_follows_the_time_zone_and_the_pak_name) {
    install_t install;
    write_savegame("save/a.sve", "pak64/", 1714588200);
    auto rows = [] {
        loadsave_frame_t dialog(true);
        open_window(dialog);
        return shown_rows(dialog);
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"a | pak64 - 2024-05-01 18:30"}));
    // In the POSIX notation the sign counts westwards, so UTC-2 is two hours ahead of UTC and
    // 18:30 becomes 20:30. The file and its entry stay the same; just the shown text has to be
    // made anew.
    setenv("TZ", "UTC-2", 1);
    tzset();
    EXPECT_EQ(rows(), (std::vector<std::string>{"a | pak64 - 2024-05-01 20:30"}));
    loadsave_frame_t::cached_info()["save/a.sve"].pak = "other";
    EXPECT_EQ(rows(), (std::vector<std::string>{"a | other - 2024-05-01 20:30"}));
}

TEST(loadsave_frame, keeps_the_first_of_a_duplicate_path) {
    install_t install;
    loadsave_t out;
    ASSERT_TRUE(out.wr_open_memory(loadsave_t::xml, "cache", "0.120.8.22"));
    auto& cache = loadsave_frame_t::cached_info();
    // An entry built with values is written out, unlike the default one, which counts as unseen.
    cache["save/x.sve"] = sve_info_t("first", 1, 2);
    loadsave_frame_t::write_cache(out);
    out.close();
    std::string bytes = out.take_memory();
    // Repeat the record: the second copy carries another pak name.
    const size_t at = bytes.find("<save_game_info>");
    const size_t end = bytes.find("</save_game_info>", at) + strlen("</save_game_info>");
    std::string second = bytes.substr(at, end - at);
    // Both names have five letters, so the record keeps its length. The copy is inserted behind
    // the original and is therefore read second.
    second.replace(second.find("first"), 5, "other");
    bytes.insert(end, "\n" + second);

    cache.clear();
    loadsave_t in;
    ASSERT_TRUE(in.rd_open_memory(bytes));
    // A repeated path is no read error: the result is true and the first record stands.
    EXPECT_TRUE(loadsave_frame_t::read_cache(in));
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache["save/x.sve"].pak, "first");
}

TEST(loadsave_frame, a_corrupt_cache_is_left_aside_and_the_list_rebuilt) {
    // The first content has no valid header at all. The second has one but breaks off inside the
    // first record, so reading starts and fails midway.
    const std::vector<std::string> bad = {
        "garbage",
        std::string(
            "Jorvalund 0.120.8.22xml<?xml version=\"1.0\"?>\n<Jorvalund version=\"0.120.8.22\" pak=\"c\">\n"
            " <![CDATA[comment]]>\n <save_game_info>\n  <![CDATA[save/a.sve"),
    };
    for (const std::string& content : bad) {
        install_t install;
        write_savegame("save/a.sve", "pak64/", 1714588200);
        std::ofstream("save/_cached.xml", std::ios::binary) << content;
        loadsave_frame_t dialog(true);
        // Checked before the window opens: the constructor has already tried the cache and left it
        // under the loading name. The list must then come from the file headers.
        EXPECT_TRUE(fs::exists("save/_load_cached.xml")) << content;
        open_window(dialog);
        EXPECT_EQ(shown_rows(dialog), (std::vector<std::string>{"a | pak64 - 2024-05-01 18:30"})) << content;
    }
}

TEST(savegame_frame, ok_joins_folder_name_and_suffix_and_passes_a_joinable_net_address_as_typed) {
    install_t install;
    struct case_t {
        bool network;
        const char* typed;
        const char* target; // empty: refused, the window stays
    };
    // An address needs a host, no blanks and, if given, a usable port: port 0 is refused. The
    // brackets keep the colons of an IPv6 address apart from the one before the port. A window
    // that takes no addresses treats net:host as a plain file name.
    const case_t cases[] = {
        {true, "net:host", "net:host"},
        {true, "net:[::1]:13354", "net:[::1]:13354"},
        {true, "net:", ""},
        {true, "net:host:0", ""},
        {true, "net:a b", ""},
        {true, "game", "save/game.sve"},
        {false, "net:host", "save/net:host.sve"},
        {true, "", ""},
        {true, "../up", ""},
    };
    for (const case_t& c : cases) {
        probe_frame_t win(".sve", "save/", c.network);
        snprintf(win.get_input().get_text(), 128, "%s", c.typed);
        win.action_triggered(&win.get_ok_button(), value_t());
        // A refused name never reaches ok_action, so ok_target is still empty.
        EXPECT_EQ(win.ok_target, c.target) << c.typed;
    }
    destroy_all_win(true); // the refusal messages
}

TEST(savegame_frame, refuses_names_that_leave_the_folder) {
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"game", true},     {"my game 2", true},  {"a.b", true},      {"", false},
        {"a/b", false},     {"a\\b", false},      {"..", false},      {"x..y", false},
        {".hidden", false}, {"tab\there", false}, {"del\x7f", false}, {"über", true},
    };
    // The result is a message, and an empty one means the name is accepted. A dot inside is fine,
    // but a leading dot, two dots in a row, either slash and control characters are not. Bytes
    // above 0x7f pass, so UTF-8 names work.
    for (const auto& c : cases) EXPECT_EQ(*savegame_frame_t::refuse_name(c.name) == 0, c.ok) << c.name;
}

TEST(savegame_frame, set_filename_takes_names_of_8_to_135_characters) {
    // 130 bytes before the suffix: the cut at 127 falls inside the first "ä".
    const std::string long_utf8 = std::string(126, 'a') + "\xc3\xa4\xc3\xa4" + ".sve";
    const struct {
        std::string in;
        std::string field;
    } cases[] = {
        {"save/game.sve", "game"},          {"short.x", "keep"},
        {"other/game.sve", "other/game"},   {std::string(136, 'a'), "keep"},
        {long_utf8, std::string(126, 'a')},
    };
    install_t install;
    for (const auto& c : cases) {
        probe_frame_t win(".sve", "save/", true);
        // The preset text shows whether the name was taken: it survives for 7 and for 136
        // characters.
        snprintf(win.get_input().get_text(), 128, "keep");
        win.set_filename(c.in.c_str());
        EXPECT_EQ(win.get_typed_name(), c.field) << c.in;
    }
}

TEST(savegame_frame, shortens_paths_in_the_middle) {
    char out[49];
    const std::string sixty = "0123456789012345678901234567890123456789012345678901234567xy";
    savegame_frame_t::shorten_path(out, sixty.c_str(), 48);
    // 23 characters, three dots and the last 22 make 48; the array has one more byte for the
    // terminator.
    EXPECT_EQ(std::string(out), sixty.substr(0, 23) + "..." + sixty.substr(38));
    savegame_frame_t::shorten_path(out, "short", 48);
    EXPECT_STREQ(out, "short");
    EXPECT_EQ(savegame_frame_t::get_basename("save/a.sve"), "save/");
    EXPECT_EQ(savegame_frame_t::get_filename("save/a.b.sve", false), "a.b");
}

TEST(savegame_frame, two_folders_show_two_headers_and_names_whole_without_a_dot_suffix) {
    install_t install;
    fs::create_directories("one");
    fs::create_directories("two");
    std::ofstream("one/a.sve") << "x";
    std::ofstream("two/b.sve") << "x";
    probe_frame_t win("", "one/", true);
    // The second folder is what makes the headers appear; with a single one they stay hidden.
    win.add_path("two/");
    open_window(win);
    ASSERT_EQ(win.get_num_sections(), 2u);
    std::vector<std::string> seen;
    for (const dir_entry_t& row : win.get_entries()) {
        seen.push_back(row.type == LI_HEADER ? row.label->get_text_pointer() : row.button->get_text());
        if (row.type == LI_HEADER) {
            EXPECT_TRUE(row.label->is_visible());
        }
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], "a.sve");
    EXPECT_EQ(seen[3], "b.sve");
    char cut[49];
    // The header shows the full folder path cut to 48 characters, so the expected text goes
    // through the same function, as the length of the temporary path varies.
    savegame_frame_t::shorten_path(cut, (install.user + "one/").c_str(), 48);
    EXPECT_EQ(seen[0], std::string("Files from: ") + cut);
}

TEST(savegame_frame, deleting_takes_a_second_click) {
    install_t install;
    fs::create_directories("save");
    std::ofstream("save/a.sve") << "x";
    probe_frame_t win(".sve", "save/", true);
    open_window(win);
    // Deleting hides the row but keeps it in the list, so this reference can still be used after
    // the second click.
    const dir_entry_t& row = win.get_entries().back();
    win.action_triggered(row.del, value_t());
    EXPECT_TRUE(fs::exists("save/a.sve"));
    // The first click just turns the button into a question; the file is still there.
    EXPECT_STREQ(row.del->get_text(), "?");
    win.action_triggered(row.del, value_t());
    EXPECT_FALSE(fs::exists("save/a.sve"));
    EXPECT_FALSE(row.button->is_visible());
    EXPECT_FALSE(row.label->is_visible());
}

TEST(loadsave_frame, a_cache_cut_anywhere_or_with_huge_strings_reads_safely) {
    install_t install;
    auto& cache = loadsave_frame_t::cached_info();
    cache["save/a.sve"] = sve_info_t("pak64", 1714588200, 1234);
    cache["save/" + std::string(9000, 'n') + ".sve"] = sve_info_t(std::string(9000, 'p').c_str(), 1, 2);
    for (loadsave_t::mode_t mode : {loadsave_t::xml, loadsave_t::binary}) {
        loadsave_t out;
        ASSERT_TRUE(out.wr_open_memory(mode, "cache", "0.120.8.22"));
        loadsave_frame_t::write_cache(out);
        out.close();
        const std::string bytes = out.take_memory();
        // Cuts the bytes at many lengths, from nothing up to nearly the whole, to land inside
        // headers, tags and long strings.
        for (size_t cut = 0; cut <= bytes.size(); cut += 13) {
            cache.clear();
            loadsave_t in;
            // A cut inside the header may leave nothing that can be opened, and such a length is
            // passed over. For the others the result of read_cache is not checked, since a broken
            // cache may well report failure; what counts is that no oversized pak name gets in.
            if (!in.rd_open_memory(bytes.substr(0, cut))) continue;
            loadsave_frame_t::read_cache(in);
            for (const auto& [path, info] : cache) EXPECT_LT(info.pak.size(), 4096u) << cut;
        }
    }
}

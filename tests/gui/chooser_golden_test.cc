// Golden frames of the file choosers on an off-screen frame with the fixed-metric font: the load
// dialog over two savegames of two pak sets, and the pak set chooser over two pak sets. Each frame
// is pinned by its pixel digest; JOR_KEEP_GOLDEN=prefix writes the PNGs for looking at.
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "theme_images_aside.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/loadsave_frame.h"
#include "gui/pakselector.h"
#include "gui_test_kit.h"
#include "jorevent.h"
#include "../display/display_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 480, H = 320;

uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// The buffer is zeroed first, so what an earlier window painted cannot enter the digest. The
// picture is written before the caller compares digests, so a failing run still leaves it. The
// prefix is used as it stands: out/ gives out/load_dialog.png, out gives outload_dialog.png.
uint64 golden(gui_frame_t* f, const std::string& name) {
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    f->draw(scr_coord(10, 10), f->get_windowsize());
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + name + ".png", W, H, px);
    return fnv1a(px);
}

class chooser_golden_test : public ::testing::Test {
protected:
    std::string font;
    // Without a theme pak, whatever skin ids an earlier test installed.
    theme_images_aside_t no_skins;
    fs::path root = fs::path(::testing::TempDir()) / ("chooser_golden_" + std::to_string(getpid()));
    fs::path old_dir = fs::current_path();
    const char* old_user = env_t::user_dir;
    // env_t::program_dir is an array overwritten in place, so its text is copied here; for
    // user_dir keeping the pointer is enough.
    std::string old_program = env_t::program_dir;
    std::string old_pak = env_t::objfilename;
    bool old_delete = env_t::show_delete_buttons;
    std::string user = (root / "user").string() + "/";
    std::string program = (root / "program").string() + "/";
    std::string old_tz = getenv("TZ") ? getenv("TZ") : "";
    // An unset TZ and an empty one both leave old_tz empty; this flag lets TearDown unset the
    // variable instead of setting it to nothing.
    bool had_tz = getenv("TZ") != nullptr;

    void SetUp() override {
        font = gui_kit::start_screen(W, H, "chooser");
        gui_theme_t::init_gui_defaults();
        fs::create_directories(root / "user" / "save");
        fs::create_directories(root / "program");
        env_t::user_dir = user.c_str();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", program.c_str());
        env_t::objfilename = "pak64/";
        env_t::show_delete_buttons = true;
        fs::current_path(root / "user");
        // File times then convert to the same local time on any machine. The C library is told of
        // a changed TZ by tzset, which TearDown calls again for the same reason.
        setenv("TZ", "UTC", 1);
        tzset();
        // Drops file details remembered from earlier tests; TearDown clears them again because the
        // files behind them are deleted.
        loadsave_frame_t::cached_info().clear();
    }
    void TearDown() override {
        loadsave_frame_t::cached_info().clear();
        fs::current_path(old_dir);
        env_t::user_dir = old_user;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", old_program.c_str());
        env_t::objfilename = old_pak;
        env_t::show_delete_buttons = old_delete;
        if (had_tz) {
            setenv("TZ", old_tz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        fs::remove_all(root);
        gui_kit::stop_screen(font);
    }
};

// The windows passed here live on the stack and do not go through create_win, so the opening event
// is sent to them by hand.
void open_window(gui_frame_t& win) {
    event_t ev(EV_WINDOW);
    ev.ev_code = WINCODE_OPEN;
    win.infowin_event(&ev);
}

} // namespace

TEST_F(chooser_golden_test, load_dialog_and_pak_chooser) {
    for (const auto& [name, pak, t] : {std::tuple{"save/home.sve", "pak64/", 1714588200},
                                       std::tuple{"save/away.sve", "pakB/", 1700000000}}) {
        loadsave_t file;
        ASSERT_TRUE(file.wr_open(name, loadsave_t::binary, pak, "0.120.8.22"));
        file.close();
        // Both times of the file, access and modification, are set after close, since writing
        // would move them on. With fixed values home.sve is the newer file in every run.
        const utimbuf times{t, t};
        utime(name, &times);
    }
    {
        loadsave_frame_t dialog(true);
        open_window(dialog);
        EXPECT_EQ(golden(&dialog, "load_dialog"), 13304395292276149443ull)
            << "pinned after looking at the dump";
    }
    for (const char* pak : {"pak64", "pak128"}) {
        fs::create_directories(root / "program" / pak);
        // The temporary stream is destroyed at the end of the statement, which writes and closes
        // the file before the chooser is built.
        std::ofstream(root / "program" / pak / "ground.Outside.pak") << "x";
    }
    pakselector_t chooser;
    open_window(chooser);
    EXPECT_EQ(golden(&chooser, "pak_chooser"), 2690860659674814755ull) << "pinned after looking at the dump";
}

TEST_F(chooser_golden_test, pak_chooser_takes_the_clicked_set_with_or_without_addons) {
    for (const char* pak : {"pak64", "pak128"}) {
        fs::create_directories(root / "program" / pak);
        std::ofstream(root / "program" / pak / "ground.Outside.pak") << "x";
    }
    fs::create_directories(root / "user" / "addons" / "pak128");
    const bool old_addons = env_t::default_settings.is_with_private_paks();
    const struct {
        const char* pak;
        bool addons_button;
        const char* taken; // empty: nothing chosen, the chooser stays
        bool with_addons;
    } cases[] = {
        {"pak64", false, "pak64/", false},
        {"pak128", false, "pak128/", false},
        {"pak128", true, "pak128/", true},
        {"pak64", true, "", true}, // pak64 has no add-ons: its button is disabled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pak) + (c.addons_button ? " with add-ons" : ""));
        pakselector_t* chooser = new pakselector_t();
        create_win(chooser, w_info, magic_none);
        display_all_win();
        // Starts from the opposite of the expected value: for pak128 with add-ons the setting is
        // false before the click and must be true after it, so a click that sets nothing fails.
        env_t::default_settings.set_with_private_paks(!c.with_addons);
        const dir_entry_t* row = nullptr;
        for (const dir_entry_t& r : chooser->get_entries())
            if (r.type == LI_ENTRY && std::string(r.button->get_text()) == c.pak) row = &r;
        // row points into the chooser's own list and is good while the chooser lives. The check
        // ends the test before a row that was not found is used for the click.
        ASSERT_NE(row, nullptr);
        gui_kit::click(chooser, c.addons_button ? row->del : row->button);
        // Closing a window is deferred, so the count of open windows is checked after this call.
        process_kill_list();
        EXPECT_EQ(env_t::objfilename, c.taken);
        EXPECT_EQ(win_get_open_count(), *c.taken ? 0 : 1);
        if (*c.taken) {
            EXPECT_EQ(env_t::default_settings.is_with_private_paks(), c.with_addons);
        }
        destroy_all_win(true);
    }
    // TearDown does not restore this setting, so the test does it itself.
    env_t::default_settings.set_with_private_paks(old_addons);
}

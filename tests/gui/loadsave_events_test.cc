// The game load dialog through the window manager: clicks on a row, its delete button, Ok and
// Cancel over a save folder with a good game and a broken file, and what the world and the
// windows show afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../generated_world.h"
#include "../world_save_helper.h"
#include "dataobj/translator.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/loadsave_frame.h"
#include "gui/messagebox.h"
#include "gui_test_kit.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own save folder with one game that loads and one file that does not. The
// dialog reads its folders and options from globals, so the old values are kept in members set at
// construction, before SetUp changes them.
class loadsave_events_test : public world_save_test_base_t {
protected:
    loadsave_events_test() : world_save_test_base_t("loadsave_events_") {}

    std::string font;
    fs::path old_dir = fs::current_path();
    const char* old_user = env_t::user_dir;
    std::string old_pak = env_t::objfilename;
    bool old_delete = env_t::show_delete_buttons;
    bool old_reload = env_t::reload_and_save_on_quit;

    void SetUp() override {
        world_save_test_base_t::SetUp();
        font = gui_kit::start_screen(640, 480, "loadsave_events");
        gui_theme_t::init_gui_defaults();
        env_t::objfilename = "pak/";
        // The global holds a pointer into the fixture's own folder name, so TearDown restores it
        // before the base fixture is taken down.
        env_t::user_dir = folder.c_str();
        env_t::show_delete_buttons = true;
        env_t::reload_and_save_on_quit = false;
        // From here on relative paths such as "save/good.sve" lie in the test's folder.
        fs::current_path(folder);
        // The cache is shared by all load dialogs and could still hold details of files with the
        // same names from another test.
        loadsave_frame_t::cached_info().clear();
        generated_world::make(world, 40, 28);
        fs::create_directories("save");
        ASSERT_TRUE(world.save("save/good.sve", loadsave_t::binary, env_t::savegame_version_str, true));
        // 300 equal bytes form no save header, yet the file has the extension and gets a row like
        // the good one.
        std::ofstream("save/junk.sve", std::ios::binary) << std::string(300, 'x');
    }
    void TearDown() override {
        destroy_all_win(true);
        loadsave_frame_t::cached_info().clear();
        fs::current_path(old_dir);
        env_t::user_dir = old_user;
        env_t::objfilename = old_pak;
        env_t::show_delete_buttons = old_delete;
        env_t::reload_and_save_on_quit = old_reload;
        gui_kit::stop_screen(font);
        world_save_test_base_t::TearDown();
    }

    // Closing the old windows first keeps a message of the last case from being taken for one of
    // the next. The result is null if the window is missing or of another type.
    loadsave_frame_t* open_dialog() {
        destroy_all_win(true);
        create_win(new loadsave_frame_t(true), w_info, magic_load_t);
        display_all_win();
        return dynamic_cast<loadsave_frame_t*>(win_get_magic(magic_load_t));
    }
    // Rows are found by the button's text, which is the file name without its extension. The
    // pointer leads into the dialog's own entries, so it must not be used once the dialog is gone.
    static const dir_entry_t* row_of(const loadsave_frame_t* dialog, const char* name) {
        for (const dir_entry_t& row : dialog->get_entries())
            if (row.type == LI_ENTRY && std::string(row.button->get_text()) == name) return &row;
        return nullptr;
    }
    // The text of the top window when it is a message, else empty.
    static std::string message() {
        const auto* news = dynamic_cast<const news_window*>(win_get_top());
        return news ? news->get_text() : "";
    }
};

// Clicking a row closes the dialog even when the file is broken; the message then tells what went
// wrong and the world keeps its name. A typed name that is refused leaves the dialog open so it
// can be corrected.
TEST_F(loadsave_events_test, rows_ok_and_cancel_load_or_close_as_clicked) {
    enum target_t { ROW, OK, CANCEL };
    const struct {
        const char* what;
        target_t target;
        const char* name;   // the row, or what is typed before Ok
        const char* loaded; // the world's file name afterwards
        bool stays_open;
        const char* shown;              // the message on top afterwards
        bool keep_running_game = false; // first written to the autosave, as quitting does
    } cases[] = {
        {"a good game's row", ROW, "good", "save/good.sve", false, "Spielstand wurde\ngeladen!\n"},
        {"a good game's row over a kept game", ROW, "good", "save/good.sve", false,
         "Spielstand wurde\ngeladen!\n", true},
        {"a broken file's row", ROW, "junk", "save/junk.sve", false, "WRONGSAVE"},
        {"a typed name", OK, "good", "save/good.sve", false, "Spielstand wurde\ngeladen!\n"},
        {"a typed bad server address", OK, "net:a b", "before", true, "This is not a valid server address."},
        {"a typed name leaving the folder", OK, "../good", "before", true, "This is not a valid file name."},
        {"cancel", CANCEL, "", "before", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker name: a successful load replaces it with the path of the game, and "before" at
        // the end means that nothing was loaded.
        world.get_settings().set_filename("before");
        env_t::reload_and_save_on_quit = c.keep_running_game;
        // Removed for each case, so the file found at the end was written by this very click.
        fs::remove("autosave-pak.sve");
        loadsave_frame_t* dialog = open_dialog();
        ASSERT_NE(dialog, nullptr);
        if (c.target == ROW) {
            const dir_entry_t* row = row_of(dialog, c.name);
            ASSERT_NE(row, nullptr);
            gui_kit::click(dialog, row->button);
        } else {
            // The text goes straight into the input's buffer without key events, cut to the 128
            // bytes given here.
            snprintf(dialog->get_input().get_text(), 128, "%s", c.name);
            gui_kit::click(dialog, c.target == OK ? &dialog->get_ok_button() : &dialog->get_cancel_button());
        }
        // Windows closed by the click are cleared here, before the lookup asks whether the dialog
        // is still there.
        process_kill_list();
        EXPECT_STREQ(world.get_settings().get_filename(), c.loaded);
        EXPECT_EQ(win_get_magic(magic_load_t) != nullptr, c.stays_open);
        // An empty expectation is compared as it stands and not sent through the translator.
        EXPECT_EQ(message(), *c.shown ? translator::translate(c.shown) : "");
        EXPECT_EQ(fs::exists("autosave-pak.sve"), c.keep_running_game);
    }
}

// The first click asks by turning the button's text into "?" and touches nothing on disk; the
// second click on the same button deletes.
TEST_F(loadsave_events_test, a_second_click_on_delete_removes_the_file_and_its_row) {
    loadsave_frame_t* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    const dir_entry_t* row = row_of(dialog, "good");
    ASSERT_NE(row, nullptr);
    gui_kit::click(dialog, row->del);
    EXPECT_STREQ(row->del->get_text(), "?");
    EXPECT_TRUE(fs::exists("save/good.sve"));
    gui_kit::click(dialog, row->del);
    process_kill_list();
    EXPECT_FALSE(fs::exists("save/good.sve"));
    // This has to stop the test on failure, because the row used below belongs to the dialog.
    ASSERT_EQ(win_get_magic(magic_load_t), dialog) << "deleting keeps the dialog open";
    // The row stays in the entries and is merely hidden, so its pointer can still be read here.
    EXPECT_FALSE(row->button->is_visible());
    EXPECT_TRUE(row_of(dialog, "junk")->button->is_visible());
}

} // namespace

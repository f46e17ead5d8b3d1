/*
 * Checks which font files the chooser offers, and that Cancel brings back the font in use before
 * the first opening. The filter test writes small files and asks the static check directly. The
 * other test opens a chooser, changes font and size, and switches the filter, which asks for a new
 * window; a second chooser then gets Ok or Cancel. The old font has to cross from one window to
 * the next in a static member, which is empty again once the choice is made.
 */
#include "gui/loadfont_frame.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "gui/gui_test_kit.h"
#include "jorevent.h"

namespace fs = std::filesystem;

namespace {

// A null argument leaves its line out. The registry is passed with its own quotes, and the second
// argument is the whole line, so a case can change the keyword as well as the number.
std::string bdf_header(const char* registry, const char* chars) {
    std::string text = "STARTFONT 2.1\nFONT test\n";
    if (registry) text += std::string("CHARSET_REGISTRY ") + registry + "\n";
    if (chars) text += std::string(chars) + "\n";
    return text + "ENDFONT\n";
}

} // namespace

TEST(loadfont_frame, the_unicode_filter_reads_the_bdf_header) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("fonts_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // With the filter a font needs the ISO10646 registry and more than 6000 characters: 6001
    // passes and 6000 does not. The keyword may be in small letters, but a missing or unreadable
    // count fails. A .fnt file passes only without the filter, and the case of the extension does
    // not matter.
    const struct {
        const char* name;
        std::string content;
        bool plain, unicode; // listed without and with the filter
    } cases[] = {
        {"full.bdf", bdf_header("\"ISO10646\"", "CHARS 6001"), true, true},
        {"lower.bdf", bdf_header("\"ISO10646\"", "chars 6001"), true, true},
        {"few.bdf", bdf_header("\"ISO10646\"", "CHARS 6000"), true, false},
        {"latin.bdf", bdf_header("\"ISO8859\"", "CHARS 9000"), true, false},
        {"nochars.bdf", bdf_header("\"ISO10646\"", nullptr), true, false},
        {"junk.bdf", bdf_header("\"ISO10646\"", "CHARS x9999"), true, false},
        {"CAPS.BDF", bdf_header("\"ISO10646\"", "CHARS 7000"), true, true},
        {"prop.fnt", "binary", true, false},
        {"PROP.FNT", "binary", true, false},
        {"readme.txt", "text", false, false},
        {"noext", "text", false, false},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the content is written out
        // before the check reads the file.
        std::ofstream(dir / c.name, std::ios::binary) << c.content;
        const std::string path = (dir / c.name).string();
        EXPECT_EQ(loadfont_frame_t::accepts(path.c_str(), false), c.plain) << c.name;
        EXPECT_EQ(loadfont_frame_t::accepts(path.c_str(), true), c.unicode) << c.name;
    }
    // The extension alone is not enough: a file that does not exist is refused even without the
    // filter.
    EXPECT_FALSE(loadfont_frame_t::accepts((dir / "missing.bdf").c_str(), false));
    fs::remove_all(dir);
}

TEST(loadfont_frame, cancel_returns_to_the_font_before_the_opening_across_the_rebuild) {
    const std::string font = gui_kit::start_screen(320, 200, "fontchooser");
    const fs::path root = fs::path(::testing::TempDir()) / ("fontchooser_" + std::to_string(getpid()));
    fs::create_directories(root / "font");
    // A copy of the screen's own font can really be loaded and differs from the current one by its
    // path alone.
    fs::copy_file(font, root / "font" / "other.bdf");
    const std::string old_program = env_t::program_dir;
    const std::string old_font = env_t::fontname;
    const uint8 old_size = env_t::fontsize;
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", root.c_str());
    env_t::fontname = font;
    loadfont_frame_t::old_fontname.clear();

    // Both rounds start from the same font at size 10, so the last click alone makes the
    // difference: Cancel gives the old font at 10, Ok gives the copy at 14.
    for (const bool cancel : {true, false}) {
        env_t::fontname = font;
        env_t::fontsize = 10;
        {
            loadfont_frame_t win;
            event_t ev(EV_WINDOW);
            ev.ev_code = WINCODE_OPEN;
            win.infowin_event(&ev);
            ASSERT_EQ(win.get_entries().back().info, (root / "font" / "other.bdf").string());
            // The choice takes effect at once, before Ok. The second window therefore opens with
            // the copy already in use and must not take it for the font to return to.
            win.action_triggered(win.get_entries().back().button, value_t());
            EXPECT_EQ(env_t::fontname, (root / "font" / "other.bdf").string());
            // Setting the value does not tell the dialog by itself here; the action on the next
            // line does.
            win.get_fontsize().set_value(14);
            win.action_triggered(&win.get_fontsize(), value_t());
            win.action_triggered(&win.get_unicode_only(), value_t()); // asks for the rebuild
        }
        loadfont_frame_t rebuilt;
        event_t ev(EV_WINDOW);
        ev.ev_code = WINCODE_OPEN;
        rebuilt.infowin_event(&ev);
        rebuilt.action_triggered(cancel ? &rebuilt.get_cancel_button() : &rebuilt.get_ok_button(), value_t());
        EXPECT_EQ(env_t::fontname, cancel ? font : (root / "font" / "other.bdf").string()) << cancel;
        EXPECT_EQ(env_t::fontsize, cancel ? 10 : 14) << cancel;
        EXPECT_TRUE(loadfont_frame_t::old_fontname.empty());
        // The filter switch is static and was turned on above, so it is reset for the next round
        // and for later tests.
        loadfont_frame_t::use_unicode = false;
    }

    event_reset();
    env_t::fontname = old_font;
    env_t::fontsize = old_size;
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", old_program.c_str());
    fs::remove_all(root);
    gui_kit::stop_screen(font);
}

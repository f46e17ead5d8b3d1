// The help system: lookup through the language folders with its fallbacks, the conversion of
// 8-bit files, titles, the generated index and keyboard help, the window's sizing and links, and
// the shipped help pages (every name the menu, the index and the windows give is there).
#include "gui/help_frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui_test_kit.h"
#include "help_index_files.h"
#include "jormem.h"
#include "jormenu.h"
#include "jortool.h"
#include "utils/cbuffer.h"
#include "../display/display_fixture.h"

namespace fs = std::filesystem;

namespace {

using help_index_files::all_index_files;

// A program folder of its own with text/<iso>/ folders, and a current language.
class help_frame_test : public ::testing::Test {
protected:
    // The name start_screen returned, kept because stop_screen needs it. A test that starts a
    // second screen must store the new name here, or TearDown would stop the wrong one.
    std::string font;
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Tests within one process reuse the path, so TearDown has to empty it. The members user and
    // program below are built from root and must stay declared after it.
    fs::path root = fs::path(::testing::TempDir()) / ("help_frame_" + std::to_string(getpid()));
    // This and the two saved values below are taken while the fixture is constructed, before SetUp
    // changes any of them.
    fs::path old_dir = fs::current_path();
    const char* old_user = env_t::user_dir;
    // A copy of the text, since program_dir is a character array that SetUp overwrites; for
    // user_dir, which is a pointer, keeping the old pointer is enough.
    std::string old_program = env_t::program_dir;
    // SetUp hands out this string's c_str(), so it must neither change nor go away until TearDown
    // has put the old user_dir back.
    std::string user = (root / "user").string() + "/";
    std::string program = (root / "program").string() + "/";

    void SetUp() override {
        font = gui_kit::start_screen(800, 600, "help");
        gui_theme_t::init_gui_defaults();
        fs::create_directories(root / "user");
        fs::create_directories(root / "program" / "text");
        env_t::user_dir = user.c_str();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", program.c_str());
        // The tests start in the user folder so that in_user_folder() can show whether a help
        // lookup left the process in another directory.
        fs::current_path(root / "user");
    }
    void TearDown() override {
        // Windows go first, while the translations and the screen they were made with still exist;
        // the screen is stopped last.
        destroy_all_win(true);
        translator::free_all();
        // The process steps out of root before root is deleted, as it would otherwise stand in a
        // removed directory.
        fs::current_path(old_dir);
        env_t::user_dir = old_user;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", old_program.c_str());
        fs::remove_all(root);
        gui_kit::stop_screen(font);
    }
    // Writes a page into text/<iso>/, replacing an earlier one of that name. Binary mode keeps
    // line ends and 8-bit bytes exactly as given, and the temporary stream closes at the end of
    // the statement, so the bytes are on disk before the next lookup.
    void put(const std::string& iso, const std::string& name, const std::string& bytes) {
        fs::create_directories(root / "program" / "text" / iso);
        std::ofstream(root / "program" / "text" / iso / name, std::ios::binary) << bytes;
    }
    // Loads a language with that code and makes it current; latin2: an 8-bit Latin-2 language.
    void language(const char* iso, bool latin2 = false, const char* body = "") {
        // The header decides how the language is treated, whatever its code: the UTF-8 form begins
        // with the two bytes of a section sign, the 8-bit form names its font. The body that
        // follows is pairs of lines, a key and then its translation.
        std::string file = latin2 ? "Latin2\nPROP_FONT_FILE\nprop-latin2.fnt\n" : "\xC2\xA7Lang\n";
        file += body;
        // The stream reads straight from file's buffer, so the string must stay unchanged until
        // fclose.
        FILE* f = fmemopen((void*)file.data(), file.size(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(translator::load_language_from(f, iso));
        fclose(f);
        translator::set_language(translator::get_language(iso));
    }
    // Loads a page the way the window does and copies it, because the buffer belongs to the caller
    // and has to be freed. A null result becomes "(null)", which lets the case tables compare a
    // refused page and a loaded one in the same way.
    std::string loaded(const char* name) {
        char* t = help_frame_t::load_text(name);
        std::string s = t ? t : "(null)";
        guarded_free(t);
        return s;
    }
    bool in_user_folder() const { return fs::current_path() == root / "user"; }
};

TEST_F(help_frame_test, lookup_falls_back_from_region_to_base_language_to_english) {
    language("pt_BR");
    put("pt", "base.txt", "pt page");
    put("pt_BR", "both.txt", "pt_BR page");
    put("pt", "both.txt", "pt page");
    put("en", "both.txt", "en page");
    put("en", "english.txt", "en page");
    // The mode is 1 for a page in the language or its base language, 2 for the English fallback
    // and 0 for none. both.txt lies in three folders, so its text tells which one won.
    // "../en/both.txt" would reach an existing file from text/pt_BR, so its 0 comes from refusing
    // the path and not from a missing file.
    struct {
        const char* name;
        int mode;
        const char* text;
    } cases[] = {{"base.txt", 1, "pt page"},
                 {"both.txt", 1, "pt_BR page"},
                 {"english.txt", 2, "en page"},
                 {"missing.txt", 0, "(null)"},
                 {"../en/both.txt", 0, "(null)"},
                 {"en\\both.txt", 0, "(null)"},
                 {"..", 0, "(null)"},
                 {"", 0, "(null)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value that is none of the modes, so a lookup that failed to set it would
        // show.
        int mode = -1;
        FILE* f = help_frame_t::has_helpfile(c.name, mode);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(f != nullptr, c.mode != 0);
        if (f) fclose(f);
        // Checked after the lookup and again after the load, on hits and misses alike: neither may
        // leave the working directory changed.
        EXPECT_TRUE(in_user_folder());
        EXPECT_EQ(loaded(c.name), c.text);
        EXPECT_TRUE(in_user_folder());
    }
}

TEST_F(help_frame_test, english_files_are_native_for_english) {
    // With English current, the same folder is both the language's own and the fallback; it has to
    // count as native, or the index would star every entry.
    language("en");
    put("en", "a.txt", "x");
    int mode = -1;
    FILE* f = help_frame_t::has_helpfile("a.txt", mode);
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(help_frame_t::has_helpfile("b.txt", mode), nullptr);
    EXPECT_EQ(mode, 0);
    // A file of zero bytes loads as null, just like a missing one, so callers have one failure to
    // handle.
    put("en", "empty.txt", "");
    EXPECT_EQ(loaded("empty.txt"), "(null)");
}

TEST_F(help_frame_test, eight_bit_files_are_converted_only_when_they_must_be) {
    // The byte 0xF6 marks an 8-bit page for a language with the UTF-8 header, and then every high
    // byte is converted: in the second case 0xE9 becomes C3 A9 too. Without 0xF6 the same 0xE9
    // stays as it is. A Latin-2 language converts 0xF8 on its own.
    struct {
        bool latin2;
        const char* bytes;
        const char* text;
    } cases[] = {
        {false, "K\xF6ln", "K\xC3\xB6ln"}, // Latin-1
        {false, "\x4B\xF6\x6C\x6E\xE9", "K\xC3\xB6ln\xC3\xA9"},
        {true, "\xF8z", "\xC5\x99z"},           // Latin-2: r with caron
        {true, "\xF6\xF8", "\xC3\xB6\xC5\x99"}, // both tables reach 0xF6 the same
        {false, "\xF8z", "\xF8z"},              // not Latin-2: left alone
        {false, "caf\xC3\xA9", "caf\xC3\xA9"},  // UTF-8
        {false, "caf\xE9", "caf\xE9"},          // Latin-1 without 0xF6: as it is
        {false, "a\r\n\tb<p>", "a\r\n\tb<p>"},  // nothing else changes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Each case loads "cs" again with its own header, so the earlier "cs" must be gone first.
        // Using one code for both kinds shows that the header, not the code, picks the table.
        translator::free_all();
        language("cs", c.latin2);
        put("cs", "page.txt", c.bytes);
        EXPECT_EQ(loaded("page.txt"), c.text);
    }
}

TEST_F(help_frame_test, titles) {
    // The closing tag must start by offset 1023. The opening tag takes 7 bytes, so 1017 letters
    // put the closing one at 1024 and the title is lost, while 1016 letters put it at 1023 and the
    // title is found.
    const std::string far = "<title>" + std::string(1017, 'x') + "</title>";
    const std::string near = "<title>" + std::string(1016, 'x') + "</title>";
    struct {
        std::string text;
        std::string title;
    } cases[] = {{"<title>Station\r\n  list</title>", "Station   list"},
                 {"<title>\n\tA</title>", "A"},
                 {"<title>The <em>big</em> one</title>", "The big one"},
                 {"</title><title>x", ""},
                 {"<title>open", ""},
                 {"no title", ""},
                 {"<title>cut <em</title>", "cut "},
                 {"<title>K\xC3\xB6ln</title>", "K\xC3\xB6ln"},
                 {far, ""},
                 {near, std::string(1016, 'x')}};
    // A line break of CR and LF becomes one space, which with the two spaces after it makes the
    // three expected in "Station   list". Leading white space goes, inner tags are dropped, and a
    // tag left open swallows the rest but keeps the space before it.
    for (const auto& c : cases) {
        // Cut to 40 bytes so that the titles of a thousand letters don't flood a failure message.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(help_frame_t::extract_title(c.text.c_str()), c.title);
    }
}

// Toolbars of the menu for one test; the menu's own are put back.
struct toolbars_t {
    // Copied before the constructor's body clears the shared list.
    vector_tpl<toolbar_t*> saved = tool_t::toolbar_tool;
    // Owns the toolbars; toolbar_tool holds only plain pointers to them, so this object has to
    // live as long as anything reads that list.
    std::vector<std::unique_ptr<toolbar_t>> bars;
    explicit toolbars_t(std::initializer_list<const char*> helpfiles) {
        tool_t::toolbar_tool.clear();
        int n = 0;
        for (const char* h : helpfiles) {
            std::string title = "Bar ";
            title += std::to_string(n);
            // The title is built before n moves on, so number and title agree: the first help file
            // gets TOOLBAR_TOOL | 0 and "Bar 0".
            bars.push_back(std::make_unique<toolbar_t>(tool_t::TOOLBAR_TOOL | n++, title.c_str(), h));
            tool_t::toolbar_tool.append(bars.back().get());
        }
    }
    // The body runs before the members are destroyed, so the list stops pointing at the bars
    // before they are freed.
    ~toolbars_t() { tool_t::toolbar_tool = saved; }
};

// Counts the places where what begins, overlapping ones included, as the search moves on by one
// byte: "aa" is found twice in "aaa".
size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) n++;
    return n;
}

TEST_F(help_frame_test, index_lists_every_present_file_once_with_its_indent) {
    language("xx");
    // The title "T " plus the file name tells a text taken from the page apart from one the index
    // supplies itself.
    for (const char* f : all_index_files) put("xx", f, std::string("<title>T ") + f + "</title>");
    // The set covers the special cases: list.txt is also in the fixed tables, one toolbar has no
    // help file, and special.txt and edittools.txt share the editor entries.
    toolbars_t bars({"railtools.txt", "list.txt", "roadtools.txt", "", "special.txt", "edittools.txt"});
    cbuffer_t index;
    help_frame_t::build_index(index);
    const std::string s = index.get_str();
    // The legend at the top contains an asterisk of its own, so the search begins behind its
    // wording.
    EXPECT_EQ(s.find('*', s.find("only english") + 20), std::string::npos) << "no English-only entry";
    for (const char* f : all_index_files) {
        SCOPED_TRACE(f);
        const std::string link = std::string("<a href=\"") + f + "\">";
        // listtools.txt has a page here but no toolbar names it, so it must stay out of the index.
        const bool listed = strcmp(f, "listtools.txt") != 0;
        EXPECT_EQ(count(s, link), listed ? 1u : 0u);
    }
    EXPECT_EQ(count(s, "<a href=\"keys.txt\">Keyboard Help</a>"), 1u);
    EXPECT_NE(s.find("+<a href=\"bridges.txt\">T bridges.txt</a>"), std::string::npos);
    EXPECT_NE(s.find("++<a href=\"convoi_filter.txt\">"), std::string::npos);
    // The label is neither the page's title nor "Bar 1", and the line break before the link shows
    // that the entry has no indent sign. The count above proves that the toolbar adds no second
    // link.
    EXPECT_NE(s.find("\n<a href=\"list.txt\">LISTTOOLS</a>"), std::string::npos);
    EXPECT_NE(s.find("<a href=\"railtools.txt\">Bar 0</a>"), std::string::npos);
    // This entry keeps its given text although the page has the title "T signal_spacing.txt".
    EXPECT_NE(s.find("+<a href=\"signal_spacing.txt\">set signal spacing</a>"), std::string::npos);
    // The editor entries come once, under the first of the two bars.
    const size_t special = s.find("special.txt\">"), edit = s.find("edittools.txt\">");
    const size_t trees = s.find("baum_build.txt");
    EXPECT_LT(special, trees);
    EXPECT_LT(trees, edit);
    // The sections in order.
    size_t last = 0;
    // Each heading must lie behind the one before it, so last carries the position forward; ASSERT
    // stops at a missing heading before its position could be compared.
    for (const char* heading : {"<p>General</p>", "<p>Usage</p>", "<p>Tools</p>", "<p>Start</p>",
                                "<p>How to play</p>", "<p>Others:</p>"}) {
        const size_t at = s.find(heading);
        ASSERT_NE(at, std::string::npos) << heading;
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_LT(s.find("jorvalund.txt"), s.find("<p>Usage</p>"));
    EXPECT_GT(s.find("language.txt"), s.find("<p>Others:</p>"));
}

TEST_F(help_frame_test, english_only_files_are_starred_or_left_out) {
    language("xx");
    // Every page exists in English only; the two written next exist in the current language as
    // well and so must appear without a star.
    for (const char* f : all_index_files) put("en", f, std::string("<title>E ") + f + "</title>");
    put("xx", "map.txt", "<title>native</title>");
    // With 1100 letters the closing tag lies at offset 1107, out of extract_title's reach, so the
    // link shows the file name instead.
    put("xx", "window.txt", "<title>" + std::string(1100, 'w') + "</title>");
    toolbars_t bars({"railtools.txt"});
    cbuffer_t index;
    help_frame_t::build_index(index);
    const std::string s = index.get_str();
    // These are left out altogether when only the English page exists, while others, such as
    // depot.txt, are listed with a star inside the link.
    for (const char* f : {"jorvalund.txt", "mouse.txt", "inspection_tool.txt", "removal_tool.txt",
                          "underground.txt", "citywindow.txt", "bridges.txt", "signals.txt"}) {
        EXPECT_EQ(s.find(std::string("\"") + f + "\""), std::string::npos) << f;
    }
    EXPECT_NE(s.find("<a href=\"depot.txt\">*E depot.txt</a>"), std::string::npos);
    EXPECT_NE(s.find("+<a href=\"signal_spacing.txt\">*set signal spacing</a>"), std::string::npos);
    EXPECT_NE(s.find("<a href=\"map.txt\">Reliefkarte</a>"), std::string::npos) << "native, given title";
    EXPECT_NE(s.find("<a href=\"window.txt\">window.txt</a>"), std::string::npos)
        << "title beyond 1023 bytes";
}

TEST_F(help_frame_test, index_format_refuses_a_translation_with_other_placeholders) {
    // The first line of this body is the key with six %s, the second its translation, which adds a
    // %n. That conversion makes printf store a count through a pointer argument, so such a text
    // must never be used as the format. The index then falls back to the key, whose headings are
    // looked for below.
    language("xx", false,
             "<h1>Index</h1><p>*: only "
             "english</p><p>General</p>%s<p>Usage</p>%s<p>Tools</p>%s<p>Start</p>%s<p>How "
             "to play</p>%s<p>Others:</p>%s\n%s%s%s%s%s%s%n\n");
    put("xx", "jorvalund.txt", "<title>Intro</title>");
    cbuffer_t index;
    help_frame_t::build_index(index);
    const std::string s = index.get_str();
    EXPECT_NE(s.find("<p>Others:</p>"), std::string::npos);
    EXPECT_NE(s.find("<a href=\"jorvalund.txt\">Intro</a>"), std::string::npos);
}

TEST_F(help_frame_test, key_labels) {
    // [END] is left untranslated on purpose of the table below, which expects the bare key for it
    // and "Pos1" for [HOME].
    language("xx", false, "[CTRL]\nStrg\n[HOME]\nPos1\n");
    const struct {
        uint16 key;
        const char* label;
    } cases[] = {
        {27, "ESC"},      {60, "&lt;"},    {62, "&gt;"}, {278, "Pos1"},     {279, "[END]"},
        {19, "Strg + S"}, {1, "Strg + A"}, {'a', "a"},   {' ', " "},        {255, "\xFF"},
        {256, "F1"},      {267, "F12"},    {269, "F14"}, {270, "\xC4\x8E"}, {0x20AC, "\xE2\x82\xAC"}};
    // Control codes are shown as the letter 64 above them: 19 + 64 = 83 is S. 27 is the exception
    // and gives ESC. Function keys start at 256, so 267 is F12. From 270 on a key is a Unicode
    // character, 270 being C4 8E in UTF-8, except for named keys such as 278. The angle brackets
    // are escaped because labels are put into page text.
    for (const auto& c : cases) EXPECT_EQ(help_frame_t::key_label(c.key), c.label) << c.key;
}

TEST_F(help_frame_test, help_window_widens_long_texts_within_the_display) {
    language("en");
    std::string long_page = "<title>Long</title>";
    // 600 times 25 bytes, about 15000, which is enough to reach both the widest column and the
    // full height of the display.
    for (int i = 0; i < 600; i++) long_page += "word word word word word ";
    put("en", "long.txt", long_page);
    put("en", "short.txt", "<title>Short</title><p>A few words.</p>");
    help_frame_t::open_help_on("short.txt");
    auto* help = dynamic_cast<help_frame_t*>(win_get_magic(magic_mainhelp));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->has_index());
    EXPECT_STREQ(help->get_name(), "Help - Short");
    const scr_size short_size = help->get_windowsize();
    EXPECT_LE(short_size.w, display_get_width() - 32);

    // A plain window sizes itself to its text: short stays at 220, long widens to 620 and is cut
    // at the display's height.
    auto* plain = new help_frame_t();
    create_win(plain, w_info, magic_none);
    EXPECT_FALSE(plain->has_index());
    plain->set_text("<title>Short</title><p>A few words.</p>", true);
    EXPECT_STREQ(plain->get_name(), "Short");
    // The scroll bar is counted in here and taken off again in the expected width, so a short text
    // gives 220 plus the two frame edges.
    const scr_coord_val frame_w =
        gui_theme_t::gui_frame_left + gui_theme_t::gui_frame_right + gui_theme_t::gui_scrollbar_size.w;
    // The text column's pane keeps a scroll bar of its own inside the width it is laid out at.
    const scr_coord_val short_w = plain->get_windowsize().w;
    EXPECT_EQ(short_w, 220 - gui_theme_t::gui_scrollbar_size.w + frame_w);
    plain->set_text(long_page.c_str(), true);
    // Comparing two widths of the same window cancels frame and scroll bar, which leaves the step
    // of 400 between the two columns.
    EXPECT_EQ(plain->get_windowsize().w - short_w, 620 - 220);
    EXPECT_EQ(plain->get_windowsize().h, display_get_height() - gui_theme_t::gui_titlebar_height -
                                             win_get_statusbar_height() - (large_font_total_height + 3));
    // A text without a title has to clear the name, or the window would keep "Long" from the page
    // before.
    plain->set_text("no title here", true);
    EXPECT_STREQ(plain->get_name(), "");

    // Links replace the page of the help window without resizing it; the plain window's links
    // are not followed.
    value_t link("long.txt");
    help->action_triggered(nullptr, link);
    EXPECT_EQ(help->get_helpfile(), "long.txt");
    EXPECT_EQ(help->get_windowsize(), short_size);
    EXPECT_STREQ(help->get_name(), "Help - Long");
    plain->action_triggered(nullptr, link);
    EXPECT_EQ(plain->get_text(), "no title here");

    // A narrow display caps the width.
    gui_kit::stop_screen(font);
    // Stored in the fixture's member so that TearDown stops this screen and not the one already
    // stopped.
    font = gui_kit::start_screen(400, 300, "help_narrow");
    // Removes the windows laid out for 800 pixels, so the next call builds a new one. This ends
    // the old help window as well, so the pointer has to be fetched again before it is used.
    destroy_all_win(true);
    help_frame_t::open_help_on("long.txt");
    help = dynamic_cast<help_frame_t*>(win_get_magic(magic_mainhelp));
    ASSERT_NE(help, nullptr);
    help->set_text(long_page.c_str(), true);
    // 32 pixels of the display stay free: 400 - 32 = 368, well below what the long text would
    // take.
    EXPECT_EQ(help->get_windowsize().w, 400 - 32);
    // The index takes at most a third of the window plus a scroll bar.
    scr_coord_val index_w = 0;
    // The index is recognised by its place: it starts in the left quarter, before x = 92 of 368,
    // and is narrower than half, 184. If nothing fits, index_w stays 0 and the first check below
    // fails.
    for (gui_component_t* c : help->get_components()) {
        if (c->get_pos().x < help->get_windowsize().w / 4 && c->get_size().w < help->get_windowsize().w / 2)
            index_w = c->get_size().w;
    }
    EXPECT_GT(index_w, 0);
    EXPECT_LE(index_w, help->get_windowsize().w / 3 + gui_theme_t::gui_scrollbar_size.w);
}

TEST_F(help_frame_test, special_pages_and_the_not_found_page) {
    language("en");
    put("en", "jorvalund.txt", "<title>Intro</title>intro");
    put("en", "about.txt", "<title>About</title>about");
    put("en", "a.txt", "<title>A</title><a href=\"../en/a.txt\">up</a>");
    // No file of this name is written: the name stands for about.txt, then for jorvalund.txt, then
    // for an empty page. Removing the files one by one and opening it again walks down that chain,
    // and shows that the page is read from disk each time.
    help_frame_t::open_help_on("general.txt");
    auto* help = dynamic_cast<help_frame_t*>(win_get_magic(magic_mainhelp));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->get_text(), "<title>About</title>about");
    fs::remove(root / "program" / "text" / "en" / "about.txt");
    help_frame_t::open_help_on("general.txt");
    EXPECT_EQ(help->get_text(), "<title>Intro</title>intro");
    fs::remove(root / "program" / "text" / "en" / "jorvalund.txt");
    help_frame_t::open_help_on("general.txt");
    EXPECT_EQ(help->get_text(), "");
    EXPECT_STREQ(help->get_name(), "Help - ");
    // a.txt exists in the English folder, so the two paths that lead to it fail because of their
    // separators. Each bad name gives the same error page, in the window already open.
    for (const char* bad : {"missing.txt", "../en/a.txt", "en/a.txt", "a\\b.txt"}) {
        help_frame_t::open_help_on(bad);
        EXPECT_EQ(help->get_text(), "<title>Error</title>Help text not found") << bad;
        EXPECT_STREQ(help->get_name(), "Help - Error");
    }
    EXPECT_EQ(win_get_open_count(), 1) << "one help window, reused";
    EXPECT_TRUE(in_user_folder());
}

// A key no tool is bound to, and F1, open the help window; F1 under another window opens its file.
TEST_F(help_frame_test, keyboard_help_lists_the_bound_keys) {
    language("en");
    tool_t save_tool(2), quit_tool(3);
    save_tool.command_key = 19;
    quit_tool.command_key = 27;
    // The bindings are shared by the whole program and will point at the two local tools, so they
    // are put back right after the page is built, before an ASSERT can leave the test.
    const vector_tpl<tool_t*> saved = tool_t::char_to_tool;
    tool_t::char_to_tool.clear();
    tool_t::char_to_tool.append(&save_tool);
    tool_t::char_to_tool.append(&quit_tool);
    // No keys.txt is written: the page is generated from the bindings at this moment.
    help_frame_t::open_help_on("keys.txt");
    tool_t::char_to_tool = saved;
    auto* help = dynamic_cast<help_frame_t*>(win_get_magic(magic_mainhelp));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->get_helpfile(), "keys.txt");
    EXPECT_STREQ(help->get_name(), "Help - Keyboard Help");
    const std::string& t = help->get_text();
    EXPECT_NE(t.find("<em>[CTRL] + S</em> - "), std::string::npos) << t;
    EXPECT_LT(t.find("[CTRL] + S"), t.find("<em>ESC</em>"));
}

// The shipped pages: every name the menu's toolbars, the index and the windows give is there in
// English with a title; the German folder has a UTF-8 and a Latin-1 page.
TEST_F(help_frame_test, shipped_pages) {
    // Reads the real data folder instead of the one under root; TearDown restores the path.
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
    language("en");
    // A set, because many names of the menu file are in the index list too.
    std::set<std::string> names(std::begin(all_index_files), std::end(all_index_files));
    std::ifstream menu(std::string(JOR_TEST_DATA_DIR) + "/config/menuconf.tab");
    std::string line;
    while (std::getline(menu, line)) {
        const size_t comma = line.rfind(',');
        // rfind with position 0 tests whether the line starts with "toolbar[". The help file is
        // the last field, so a line ending in ",railtools.txt" yields "railtools.txt"; lines that
        // don't end in .txt have no help file and are passed over.
        if (line.rfind("toolbar[", 0) == 0 && comma != std::string::npos && line.size() > 4 &&
            line.compare(line.size() - 4, 4, ".txt") == 0)
            names.insert(line.substr(comma + 1));
    }
    // Names that neither the index list nor, of necessity, the menu file supplies.
    for (const char* n : {"about.txt", "last_used.txt", "overtaking_mode_frame.txt", "wayobj_spacing.txt",
                          "height_offset.txt"})
        names.insert(n);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        char* t = help_frame_t::load_text(name.c_str());
        ASSERT_NE(t, nullptr);
        EXPECT_NE(help_frame_t::extract_title(t), "");
        guarded_free(t);
    }
    // Drops English before German is loaded, so the pages below are looked up for a fresh current
    // language.
    translator::free_all();
    language("de");
    const std::string about = loaded("about.txt"), station = loaded("station.txt");
    EXPECT_NE(about.find("\xC3\x9C"), std::string::npos);
    EXPECT_NE(station.find("G\xC3\xBCter"), std::string::npos) << "converted from Latin-1";
    EXPECT_NE(loaded("depot.txt").find("Ein Depot verwahrt"), std::string::npos) << "every page in German";
}

// Folds each pixel in as its low byte and then the part above it, so the digest depends on the
// pixels' order but not on the machine's byte order. The constants and this order are part of the
// pinned value: changing either one invalidates it.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// The help window with its index beside a page, drawn by the window toolkit.
TEST_F(help_frame_test, golden_help_window) {
    language("en");
    put("en", "station.txt",
        "<title>Stop</title><h1>Stop</h1><p>A stop <em>serves</em> the tiles around it. See "
        "<a href=\"depot.txt\">depots</a>.</p>");
    put("en", "depot.txt", "<title>Depot</title>");
    put("en", "mouse.txt", "<title>Mouse</title>");
    // With no toolbars the index depends only on the three pages written above, not on whatever
    // menu is loaded.
    toolbars_t bars({});
    // Drawn directly and never given to the window manager, so it can live on the stack.
    help_frame_t help("station.txt");
    // The digest covers the whole frame, so pixels outside the window must have a known value.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    help.draw(scr_coord(10, 10), help.get_windowsize());
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    // The variable is a prefix, not a folder: "out/" writes out/help.png, while "out" writes
    // outhelp.png.
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + "help.png", 800, 600, px);
    EXPECT_EQ(fnv1a(px), 9502286874878476123ull) << "pinned after looking at the dump";
}

// A click on a link of the index, through the window manager, opens that page in the same window.
TEST_F(help_frame_test, clicking_an_index_link_opens_its_page) {
    language("en");
    put("en", "mouse.txt", "<title>Mouse</title><p>buttons</p>");
    put("en", "station.txt", "<title>Stop</title><p>A stop.</p>");
    toolbars_t bars({});
    help_frame_t::open_help_on("station.txt");
    auto* help = dynamic_cast<help_frame_t*>(win_get_magic(magic_mainhelp));
    ASSERT_NE(help, nullptr);
    display_all_win(); // lays the columns out where they are drawn
    // The index is expected as the first component; the cast fails if another kind of component
    // takes that place.
    auto* index = dynamic_cast<gui_flowtext_t*>(help->get_components()[0]);
    ASSERT_NE(index, nullptr);
    const gui_flowtext_intern_t* text = index->get_intern();
    const auto& links = text->get_links();
    const auto mouse =
        std::find_if(links.begin(), links.end(), [](const auto& l) { return l.param == "mouse.txt"; });
    ASSERT_NE(mouse, links.end());
    const scr_size before = help->get_windowsize();
    // A link's corner is relative to the inner text, which is relative to the index, which lies
    // below the title bar of the window. Adding them up gives screen coordinates, and the last two
    // pixels move the point off the link's edge to its inside.
    const scr_coord at = win_get_pos(help) + scr_coord(0, gui_theme_t::gui_titlebar_height) +
                         index->get_pos() + text->get_pos() + mouse->tl + scr_coord(2, 2);
    // Press and release fall on the same point, so the manager sees a click and not a drag.
    gui_kit::script_t().press(at.x, at.y).release(at.x, at.y).run();
    EXPECT_EQ(help->get_helpfile(), "mouse.txt");
    EXPECT_STREQ(help->get_name(), "Help - Mouse");
    EXPECT_EQ(help->get_windowsize(), before);
}

} // namespace

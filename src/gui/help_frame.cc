/*
 * Finds, converts and shows the help pages, and builds the index and the keyboard page.
 * open_help_on leads to set_helpfile, which gets a page from load_text or build_keyboard_help and
 * passes it to set_text for display, title and sizing. Links clicked in the index or the page come
 * back through action_triggered to set_helpfile. build_index goes through the tables below and the
 * toolbars, and add_helpfile enters only pages that has_helpfile can open. Pages are searched for
 * in the player's language first and in English last.
 */
#include "gui/help_frame.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "display/stretch.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/tool_selector.h"
#include "jormem.h"
#include "jormenu.h"
#include "jorsys.h"
#include "jortool.h"
#include "jorworld.h"
#include "unicode.h"
#include "utils/cbuffer.h"
#include "utils/jorstring.h"

namespace {

const char* const not_found_page = "<title>Error</title>Help text not found";
const char* const keys_heading = "<title>Keyboard Help</title>\n<h1><strong>Keyboard Help</strong></h1><p>\n";

// Help files are named by bare file names only; links come from files, reports from servers.
bool is_bare_name(const char* filename) {
    // A name with either separator or a double dot would lead out of the language folder:
    // "../list.txt" and "a/list.txt" are refused, "list.txt" passes.
    return filename && *filename && !strchr(filename, '/') && !strchr(filename, '\\') &&
           !strstr(filename, "..");
}

FILE* open_in(const char* iso, const char* filename) {
    // The path is relative, so the working directory must already be the program folder;
    // has_helpfile sees to that.
    std::string path = "text/";
    path += iso;
    path += "/";
    path += filename;
    return dr_fopen(path.c_str(), "rb");
}

// The entries of the index that are not the toolbars'.
struct entry_t {
    const char* file;
    // Null takes the title from the page itself; otherwise the key is translated.
    const char* title_key;
    // When set, the entry is left out if the page exists only as the English fallback.
    bool only_native;
    // The number of plus signs put before the link.
    int indent;
};

const entry_t usage_entries[] = {{"mouse.txt", nullptr, true, 0}, {"window.txt", nullptr, true, 0}};

// An indented entry belongs to the nearest one above it with less indent: convoi_filter.txt at 2
// stands under convoi.txt at 1, and that under list.txt at 0.
const entry_t tools_entries[] = {{"inspection_tool.txt", nullptr, true, 0},
                                 {"removal_tool.txt", nullptr, true, 0},
                                 {"list.txt", "LISTTOOLS", false, 0},
                                 {"citylist_filter.txt", nullptr, false, 1},
                                 {"convoi.txt", nullptr, false, 1},
                                 {"convoi_filter.txt", nullptr, false, 2},
                                 {"curiositylist_filter.txt", nullptr, false, 1},
                                 {"factorylist_filter.txt", nullptr, false, 1},
                                 {"goods_filter.txt", nullptr, false, 1},
                                 {"haltlist.txt", nullptr, false, 1},
                                 {"haltlist_filter.txt", nullptr, false, 2},
                                 {"labellist_filter.txt", nullptr, false, 1}};

const entry_t start_entries[] = {
    {"new_world.txt", "Neue Welt", false, 0},      {"load_relief.txt", "Lade Relief", false, 1},
    {"climates.txt", "Climate Control", false, 1}, {"settings.txt", "Setting", false, 1},
    {"load.txt", "Load game", false, 0},           {"scenario.txt", "Load scenario", false, 0},
    {"server.txt", "join game", false, 0},         {"save.txt", "Speichern", false, 0}};

const entry_t play_entries[] = {
    {"map.txt", "Reliefkarte", false, 0},       {"enlarge_map.txt", "enlarge map", false, 1},
    {"underground.txt", nullptr, true, 0},      {"citywindow.txt", nullptr, true, 0},
    {"depot.txt", nullptr, false, 0},           {"convoiinfo.txt", nullptr, false, 0},
    {"convoidetail.txt", nullptr, false, 1},    {"linemanagement.txt", "Line Management", false, 0},
    {"schedule.txt", "Fahrplan", false, 1},     {"station.txt", nullptr, false, 0},
    {"station_details.txt", nullptr, false, 1}, {"industry_info.txt", nullptr, false, 0},
    {"players.txt", "Spielerliste", false, 0},  {"finances.txt", "Finanzen", false, 1},
    {"color.txt", "Farbe", false, 1},           {"password.txt", "Enter Password", false, 1}};

const entry_t other_entries[] = {{"options.txt", "Einstellungen aendern", false, 0},
                                 {"display.txt", "Helligk. u. Farben", false, 0},
                                 {"mailbox.txt", "Mailbox", false, 0},
                                 {"sound.txt", "Sound settings", false, 0},
                                 {"language.txt", "Sprachen", false, 0}};

// The array's length is deduced, so a table can grow without a count to keep in step.
template <size_t N>
void add_entries(cbuffer_t& section, const entry_t (&entries)[N]) {
    for (const entry_t& e : entries) {
        help_frame_t::add_helpfile(section, e.title_key, e.file, e.only_native, e.indent);
    }
}

// The toolbars' own entries and the sub-entries of the rail, road and editor bars.
void add_toolbar_entries(cbuffer_t& section) {
    bool editor_done = false;
    for (toolbar_t* bar : tool_t::toolbar_tool) {
        if (!bar) continue;
        const tool_selector_t* window = bar->get_tool_selector();
        // The tool window's help page and name are preferred; the toolbar's own serve when it has
        // no window.
        const char* help = window ? window->get_help_filename() : bar->get_helpfile();
        // The list tools come from tools_entries together with their sub-entries, so taking the
        // bar here too would show them twice.
        if (!help || !*help || strstart(help, "list.txt")) continue;
        const char* name =
            window && window->get_name() ? window->get_name() : translator::translate(bar->get_title());
        help_frame_t::add_helpfile(section, name, help, false, 0);
        if (strstart(help, "railtools.txt")) {
            help_frame_t::add_helpfile(section, nullptr, "bridges.txt", true, 1);
            help_frame_t::add_helpfile(section, nullptr, "signals.txt", true, 1);
            help_frame_t::add_helpfile(section, "set signal spacing", "signal_spacing.txt", false, 1);
        }
        if (strstart(help, "roadtools.txt")) {
            help_frame_t::add_helpfile(section, nullptr, "privatesign_info.txt", false, 1);
            help_frame_t::add_helpfile(section, nullptr, "trafficlight_info.txt", false, 1);
        }
        // Bars with either page count as editor bars, and the flag admits the four builder pages
        // just once when several bars match.
        if (!editor_done && (strstart(help, "special.txt") || strstart(help, "edittools.txt"))) {
            editor_done = true;
            help_frame_t::add_helpfile(section, "baum builder", "baum_build.txt", false, 1);
            help_frame_t::add_helpfile(section, "citybuilding builder", "citybuilding_build.txt", false, 1);
            help_frame_t::add_helpfile(section, "curiosity builder", "curiosity_build.txt", false, 1);
            help_frame_t::add_helpfile(section, "factorybuilder", "factory_build.txt", false, 1);
        }
    }
}

} // namespace

// Looks in the folder of the language, then of its iso_base, then of English. mode tells the
// outcome: 0 for no page, 1 for the player's own language, 2 for the English fallback. The caller
// must close the returned file.
FILE* help_frame_t::has_helpfile(const char* filename, int& mode) {
    mode = 0;
    if (!is_bare_name(filename)) return nullptr;
    const translator::lang_info* lang = translator::get_lang();
    const char* iso = lang && lang->iso ? lang->iso : "en";
    const char* iso_base = lang && lang->iso_base ? lang->iso_base : iso;
    mode = 1;
    // Before the user folder is known, back to where the process was.
    char here[4096] = "";
    if (!env_t::user_dir && !getcwd(here, sizeof(here))) here[0] = 0;
    // The text folders lie below the program folder. The way back further down must be taken
    // whether or not a page was found, so nothing may return in between.
    dr_chdir(env_t::program_dir);
    FILE* file = open_in(iso, filename);
    if (!file && strcmp(iso, iso_base) != 0) file = open_in(iso_base, filename);
    if (!file) {
        // English is the language's own folder when the language is English.
        if (strcmp(iso, "en") != 0) mode = 2;
        file = open_in("en", filename);
    }
    if (env_t::user_dir) {
        dr_chdir(env_t::user_dir);
    } else if (here[0]) {
        dr_chdir(here);
    }
    // mode was raised before the search, so a failure has to take it back to 0.
    if (!file) mode = 0;
    return file;
}

// Returns the page as a zero-terminated buffer that the caller must release with guarded_free. The
// result is null when the file is missing, empty or cannot be measured.
char* help_frame_t::load_text(const char* filename) {
    int mode;
    FILE* file = has_helpfile(filename, mode);
    if (!file) return nullptr;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
    if (length <= 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return nullptr;
    }
    char* raw = static_cast<char*>(xmalloc((size_t)length + 1));
    const size_t got = fread(raw, 1, (size_t)length, file);
    // The terminator follows the bytes really read, so a short read gives a shorter text and not
    // stray memory.
    raw[got] = 0;
    fclose(file);
    if (got == 0) return raw;

    // 0xF6 (and 0xF8 for Latin-2 languages) cannot occur in UTF-8: such a file is 8-bit text.
    const translator::lang_info* lang = translator::get_lang();
    const bool latin2 = lang && lang->is_latin2_based;
    const bool eight_bit = memchr(raw, 0xF6, got) || (latin2 && memchr(raw, 0xF8, got));
    if (!eight_bit) return raw;
    // Every byte becomes at most two UTF-8 bytes: both tables end below U+0800.
    char* utf = static_cast<char*>(xmalloc(got * 2 + 1));
    utf8* out = reinterpret_cast<utf8*>(utf);
    for (size_t i = 0; i < got; i++) {
        const uint8 c = (uint8)raw[i];
        if (c == 0) break;
        // A Latin-1 byte equals its code point, so a cast is enough, while Latin-2 needs the
        // table. Byte 0xF6 becomes the two bytes 0xC3 0xB6; an ASCII byte stays one.
        out += utf16_to_utf8(latin2 ? latin2_to_unicode(c) : (utf16)c, out);
    }
    *out = 0;
    guarded_free(raw);
    return utf;
}

// Takes the text between the title tags, dropping tags inside it and turning a run of control
// characters into one space. "Road", a line break and "<b>tools</b>" give "Road tools". A missing
// or misplaced tag gives an empty title, for which the callers have a substitute.
std::string help_frame_t::extract_title(const char* text) {
    if (!text) return "";
    const char* start = strstr(text, "<title>");
    const char* end = strstr(text, "</title>");
    // The limit is measured from the start of the opening tag, so those seven characters count
    // towards the 1023.
    if (!start || !end || end < start || end - start > 1023) return "";
    std::string title;
    for (const char* p = start; p < end; p++) {
        const uint8 c = (uint8)*p;
        if (c == '<') {
            while (p < end && *p != '>') p++;
            if (p == end) break;
        } else if (c >= 32) {
            title += (char)c;
        } else if (!title.empty() && title.back() != ' ') {
            title += ' ';
        }
    }
    return title;
}

// Appends one link line to the section, or nothing when the page is missing or fails only_native.
// Each call opens the file, so an index entry is not left pointing to a page that was absent at
// that time.
void help_frame_t::add_helpfile(cbuffer_t& section, const char* title_key, const char* filename,
                                bool only_native, int indent_level) {
    if (!filename || !*filename) return;
    int mode;
    FILE* file = has_helpfile(filename, mode);
    if (!file) return;
    if ((only_native && mode != 1) || (!only_native && mode == 0)) {
        fclose(file);
        return;
    }
    std::string title;
    if (title_key) {
        title = translator::translate(title_key);
    } else {
        // At most 1023 bytes are read, so a title that closes later is not found and the file name
        // is shown in its place.
        char head[1024];
        const size_t got = fread(head, 1, sizeof(head) - 1, file);
        head[got] = 0;
        title = extract_title(head);
    }
    fclose(file);
    if (title.empty()) title = filename;
    for (int i = 0; i < indent_level; i++) section.append("+");
    if (mode == 1) {
        section.printf("<a href=\"%s\">%s</a><br>\n", filename, title.c_str());
    } else {
        // The star is the mark that the head of the index explains as "only english".
        section.printf("<a href=\"%s\">*%s</a><br>\n", filename, title.c_str());
    }
}

// Each section is gathered in its own buffer, because the translated format places it as a whole
// under its heading. The keyboard page is entered directly, as set_helpfile makes it without a
// file.
void help_frame_t::build_index(cbuffer_t& out) {
    cbuffer_t general, usage, tools, start, play, others;
    add_helpfile(general, nullptr, "jorvalund.txt", true, 0);

    // A heading without a title still needs a text for its link.
    std::string keys_title = extract_title(translator::translate(keys_heading));
    if (keys_title.empty()) keys_title = "Keyboard Help";
    usage.printf("<a href=\"keys.txt\">%s</a><br>\n", keys_title.c_str());
    add_entries(usage, usage_entries);

    add_helpfile(tools, nullptr, "mainmenu.txt", false, 0);
    add_toolbar_entries(tools);
    add_entries(tools, tools_entries);
    add_entries(start, start_entries);
    add_entries(play, play_entries);
    add_entries(others, other_entries);

    const char* format =
        translator::safe_format("<h1>Index</h1><p>*: only "
                                "english</p><p>General</p>%s<p>Usage</p>%s<p>Tools</p>%s<p>Start</p>%s<p>How "
                                "to play</p>%s<p>Others:</p>%s");
    // The six arguments must keep the order of the headings in the format, in translations as
    // well.
    out.printf(format, general.get_str(), usage.get_str(), tools.get_str(), start.get_str(), play.get_str(),
               others.get_str());
}

// Turns a key code into the text shown for it. The single keys are tested before the ranges that
// contain them: 27 would otherwise come out as a control combination, and 278 and 279 as plain
// characters.
std::string help_frame_t::key_label(uint16 key) {
    char buf[64];
    if (key == 27) return "ESC";
    // The label is put into marked-up text, where a bare angle bracket would be read as the start
    // of a tag.
    if (key == 60) return "&lt;";
    if (key == 62) return "&gt;";
    if (key == 278) return translator::translate("[HOME]");
    if (key == 279) return translator::translate("[END]");
    if (key < 32) {
        // Control codes lie 64 below their letters: key 1 gives 65, which is A.
        snprintf(buf, sizeof(buf), "%s + %c", translator::translate("[CTRL]"), (char)(key + 64));
    } else if (key < 256) {
        snprintf(buf, sizeof(buf), "%c", (char)key);
    } else if (key < 270) {
        // Key 256 gives F1, and 269, the last in this range, gives F14.
        snprintf(buf, sizeof(buf), "F%i", key - 255);
    } else {
        // A 16-bit value needs at most three UTF-8 bytes, so the zeroed fourth always ends the
        // string.
        utf8 cp[4] = {};
        utf16_to_utf8(key, cp);
        return std::string(reinterpret_cast<const char*>(cp));
    }
    return buf;
}

void help_frame_t::build_keyboard_help(cbuffer_t& out, const player_t* player) {
    out.append(translator::translate(keys_heading));
    // The format needs exactly two texts, first the key and then the tooltip.
    const char* line = translator::safe_format("<em>%s</em> - %s<br>\n");
    for (const tool_t* tool : tool_t::char_to_tool) {
        if (!tool) continue;
        const char* tip = tool->get_tooltip(player);
        // A null pointer for %s is undefined behaviour, so a tool without a tooltip gets an empty
        // text.
        out.printf(line, key_label(tool->command_key).c_str(), tip ? tip : "");
    }
}

// Makes a window for a single text without the index: generaltext is hidden and never added as a
// component. A placeholder is shown until set_text supplies the real text.
help_frame_t::help_frame_t() : gui_frame_t(translator::translate("Help")) {
    generaltext.set_visible(false);
    set_text("<title>Unnamed</title><p>No text set</p>", true);
    set_table_layout(1, 0);
    add_component(&helptext);
    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(scr_size(gui_theme_t::gui_frame_left + 2 * gui_theme_t::gui_scrollbar_size.w +
                                gui_theme_t::gui_frame_right + 100,
                            gui_theme_t::gui_frame_top + gui_theme_t::gui_titlebar_height +
                                2 * gui_theme_t::gui_scrollbar_size.h + gui_theme_t::gui_frame_bottom));
}

help_frame_t::help_frame_t(const char* filename) : gui_frame_t(translator::translate("Help")) {
    set_table_layout(2, 0);
    set_alignment(ALIGN_TOP | ALIGN_LEFT);
    add_component(&generaltext);
    generaltext.add_listener(this);
    add_component(&helptext);
    helptext.add_listener(this);
    cbuffer_t index;
    // The index must be in generaltext before set_helpfile runs, because set_text measures it to
    // work out the window's width.
    build_index(index);
    generaltext.set_text(index.get_str());
    set_helpfile(filename, true);
    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(scr_size(200, gui_theme_t::gui_scrollbar_size.h +
                                     std::max<scr_coord_val>(56, base_tile_raster_width * 7 / 8) + 208));
}

// Shows a text and, if asked, fits the window to it. The text is copied first, so the caller may
// free its buffer afterwards, as set_helpfile does. Null counts as an empty text.
void help_frame_t::set_text(const char* new_text, bool resize_frame) {
    text = new_text ? new_text : "";
    helptext.set_text(text.c_str());
    if (resize_frame) {
        helptext.set_size(scr_size(220, 0));
        scr_coord_val width = 220;
        scr_coord_val h = helptext.get_preferred_size().h;
        scr_coord_val last = 0;
        // Widens the page in steps of 40 while it is higher than 400, up to ten times, so from 220
        // to at most 620. It also stops when a step no longer changes the height. A page 700 high
        // at 220, 500 at 260 and 390 at 300 stops after two steps.
        for (int i = 0; i < 10 && h != last && h > 400; i++) {
            width += 40;
            helptext.set_size(scr_size(width, 0));
            last = h;
            h = helptext.get_preferred_size().h;
        }
        helptext.set_size(helptext.get_preferred_size());
        const scr_size help_size = helptext.get_size();
        const scr_coord_val display_w = display_get_width();
        scr_coord_val window_w = gui_theme_t::gui_frame_left + help_size.w + gui_theme_t::gui_frame_right +
                                 gui_theme_t::gui_scrollbar_size.w;
        if (has_index()) {
            generaltext.set_pos(scr_coord(gui_theme_t::gui_frame_left, gui_theme_t::gui_frame_top));
            generaltext.set_size(scr_size(std::min<scr_coord_val>(180, display_w / 3), 0));
            const scr_coord_val w = generaltext.get_preferred_size().w;
            // The index is measured at a trial width of at most 180, then limited to a third of
            // the display: on 900 pixels a preferred width of 350 is cut to 300 before the last
            // measurement.
            generaltext.set_size(scr_size(std::min<scr_coord_val>(display_w / 3, w), help_size.h));
            generaltext.set_size(generaltext.get_preferred_size());
            window_w +=
                gui_theme_t::gui_scrollbar_size.w + generaltext.get_size().w + gui_theme_t::gui_hspace;
        }
        // Keeps the window 32 pixels narrower than the display: on 800 pixels, a width of 769 or
        // more becomes 768.
        if (window_w >= display_w - 31) window_w = display_w - 32;
        scr_coord_val window_h = gui_theme_t::gui_titlebar_height + help_size.h + gui_theme_t::gui_frame_top +
                                 gui_theme_t::gui_frame_bottom + gui_theme_t::gui_scrollbar_size.h;
        // Leaves room on the display for a title bar, the status bar and a line of the large font.
        const scr_coord_val max_h = display_get_height() - gui_theme_t::gui_titlebar_height -
                                    win_get_statusbar_height() - (large_font_total_height + 3);
        window_h = std::min(window_h, max_h);
        set_windowsize(scr_size(window_w, window_h));
    }
    // The flow text keeps an earlier title when a text has none; a page without one has none.
    const char* page_title = strstr(text.c_str(), "<title>") ? helptext.get_title() : nullptr;
    title.clear();
    if (has_index()) {
        title = translator::translate("Help");
        title += " - ";
    }
    if (page_title) title += page_title;
    set_name(title.c_str());
    // The window keeps its size when a link is followed, so this resize by nothing is what fits
    // the index and the page to it.
    resize(scr_coord(0, 0));
    set_dirty();
}

// Loads a page by name, with two special names. "keys.txt" is generated from the tool table, and
// "general.txt" tries about.txt, then jorvalund.txt, and stays blank when neither exists. For
// other names a missing page shows not_found_page.
void help_frame_t::set_helpfile(const char* filename, bool resize_frame) {
    helpfile = filename ? filename : "";
    if (helpfile == "keys.txt") {
        cbuffer_t keys;
        // Without a world the tooltips are those for no company.
        build_keyboard_help(keys, welt ? welt->get_active_player() : nullptr);
        set_text(keys.get_str(), resize_frame);
        helpfile = "keys.txt";
        return;
    }
    char* page = nullptr;
    if (helpfile == "general.txt") {
        page = load_text("about.txt");
        if (!page) page = load_text("jorvalund.txt");
        set_text(page ? page : "", resize_frame);
    } else {
        page = load_text(helpfile.c_str());
        set_text(page ? page : not_found_page, resize_frame);
    }
    guarded_free(page);
}

// The main help has one window number, so an open window is raised and given the new page, keeping
// its size. Otherwise a new one is made. Null is ignored.
void help_frame_t::open_help_on(const char* filename) {
    if (!filename) return;
    if (auto* open = dynamic_cast<help_frame_t*>(win_get_magic(magic_mainhelp))) {
        top_win(open, false);
        open->set_helpfile(filename, false);
        return;
    }
    create_win(new help_frame_t(filename), w_info, magic_mainhelp);
}

bool help_frame_t::action_triggered(gui_action_creator_t*, value_t value) {
    // Without the index or a link target there is nothing to load, but the event still counts as
    // handled.
    if (!has_index() || !value.p) return true;
    top_win(this, false);
    // The target is copied because set_helpfile replaces the page text, to which the link's
    // pointer may belong.
    const std::string target = static_cast<const char*>(value.p);
    set_helpfile(target.c_str(), false);
    return true;
}

// Shares the window between index and page after each change of size. The index is placed first,
// since the page starts to the right of it and takes the remaining width.
void help_frame_t::resize(scr_coord delta) {
    gui_frame_t::resize(delta);
    const scr_size window = get_windowsize();
    const scr_coord_val client_h = window.h - (has_title() ? gui_theme_t::gui_titlebar_height : 0);
    scr_coord_val g = 0;
    if (has_index()) {
        // The index gets its preferred width up to a third of the window, plus the scroll bar: in
        // a window 600 wide, a preferred 250 is cut to 200 and a preferred 150 stays.
        g = std::min<scr_coord_val>(generaltext.get_preferred_size().w, window.w / 3) +
            gui_theme_t::gui_scrollbar_size.w;
        generaltext.set_size(scr_size(g, client_h - gui_theme_t::gui_frame_bottom));
        g += gui_theme_t::gui_hspace;
        helptext.set_pos(generaltext.get_pos() + scr_coord(g, 0));
    }
    helptext.set_size(
        scr_size(window.w - g - gui_theme_t::gui_frame_right, client_h - gui_theme_t::gui_frame_bottom));
}

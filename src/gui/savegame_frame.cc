/*
 * Builds a chooser window from a list of folders, lists the files found there and turns clicks
 * into calls of the subclass's virtual methods. The folders must be given to add_path before the
 * window opens: the open event runs fill_list, which makes the rows in entries, then list_filled,
 * which puts them into button_frame and sizes the window. Later events pass through infowin_event
 * and action_triggered to press_ok, press_delete, item_action or cancel_action. The rows and their
 * texts belong to entries until the destructor frees them.
 */
#include "gui/savegame_frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_size_pass.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jorevent.h"
#include "jorsys.h"
#include "jorsys_s2.h"
#include "network/network_address.h"
#include "utils/searchfolder.h"

namespace {

// Takes the width left over in the bottom row, so Ok and Cancel stand at the right.
class fill_x_t : public gui_component_t {
public:
    void draw(scr_coord) override {}
    scr_size get_max_size() const override { return scr_size(scr_size::inf.w, 0); }
};

// A null text matches nothing, while an empty prefix matches every text that is not null. add_file
// and order_section meet the latter when there is no pak set: all rows then form one group.
bool begins_with(const char* text, const char* prefix) {
    return text && strncmp(text, prefix, strlen(prefix)) == 0;
}

char* copy_text(const char* text) {
    const size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(n));
    memcpy(copy, text, n);
    return copy;
}

void free_text(const char* text) {
    free(const_cast<char*>(text));
}

} // namespace

scr_size del_button_t::get_min_size() const {
    return scr_size(gui_theme_t::gui_button_size.h, gui_theme_t::gui_button_size.h);
}

bool dir_entry_t::compare(const dir_entry_t& l, const dir_entry_t& r) {
    if (!l.info) return r.info != nullptr;
    if (!r.info) return false;
    return strcmp(l.info, r.info) < 0;
}

// Only the pointer of suffix is kept, so its text must outlive the frame. The list is not filled
// here, because the subclass's virtual methods are not in effect while the base is being
// constructed.
savegame_frame_t::savegame_frame_t(const char* suffix, bool only_directories, const char* path,
                                   bool delete_enabled)
    : gui_frame_t(translator::translate("Load/Save")), suffix(suffix ? suffix : ""),
      only_directories(only_directories), scrolly(&button_frame, true, true), delete_enabled(delete_enabled) {
    ibuf[0] = 0;
    searchpath[0] = 0;
    if (path) {
        add_path(path);
        dr_mkdir(path);
    }

    set_table_layout(1, 0);
    set_margin_from_theme();
    set_spacing_from_theme();

    top_frame.set_table_layout(2, 0);
    top_frame.set_spacing_from_theme();
    fnlabel.set_text("Filename");
    top_frame.add_component(&fnlabel);
    input.set_text(ibuf, 128);
    top_frame.add_component(&input);
    top_frame.set_focus(&input);
    add_component(&top_frame);

    button_frame.set_spacing_from_theme();
    scrolly.set_size_corner(false);
    scrolly.set_scrollbar_mode(scrollbar_t::show_auto);
    scrolly.set_scroll_amount_y(gui_theme_t::gui_button_size.h + gui_theme_t::gui_focus_offset.y);
    add_component(&scrolly);
    new_component<gui_divider_t>();

    add_table(3, 1);
    bottom_left_frame.set_table_layout(1, 0);
    bottom_left_frame.set_spacing_from_theme();
    add_component(&bottom_left_frame);
    new_component<fill_x_t>();
    add_table(2, 1)->set_force_equal_columns(true);
    savebutton.init(button_t::type(button_t::roundbox | button_t::flexible), "Ok");
    savebutton.add_listener(this);
    add_component(&savebutton);
    cancelbutton.init(button_t::type(button_t::roundbox | button_t::flexible), "Cancel");
    cancelbutton.add_listener(this);
    add_component(&cancelbutton);
    end_table();
    end_table();

    set_focus(&top_frame);
    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

// Reads the texts back from the components before deleting these. Texts of name buttons, labels
// and info must therefore come from copy_text; a literal put there would be passed to free. A
// header row has null buttons and info, which delete and free accept.
savegame_frame_t::~savegame_frame_t() {
    for (dir_entry_t& row : entries) {
        if (row.button) {
            free_text(row.button->get_text());
            delete row.button;
        }
        delete row.del;
        if (row.label) {
            free_text(row.label->get_text_pointer());
            free_text(row.label->get_tooltip_pointer());
            delete row.label;
        }
        free_text(row.info);
    }
}

// The first path added also becomes searchpath, the folder press_ok joins a typed name to, so the
// order of calls matters. A path needs its trailing separator, because names are appended to it
// directly.
void savegame_frame_t::add_path(const char* path) {
    paths.append(path);
    if (!searchpath_defined) {
        snprintf(searchpath, sizeof(searchpath), "%s", path);
        searchpath_defined = true;
    }
}

void savegame_frame_t::fill_list() {
    // A suffix with a dot, such as ".sve", is searched for as "sve" and later cut from the shown
    // name. One without a dot is searched for as it stands, and names are shown in full.
    const bool cut_suffix = suffix[0] == '.';
    const std::string extension = cut_suffix ? suffix + 1 : suffix;
    for (const std::string& folder : paths) {
        searchfolder_t search;
        search.search(folder, extension, only_directories, false);
        bool section_added = false;
        for (const char* name : search) {
            const std::string fullpath = folder + name;
            if (!check_file(fullpath.c_str(), suffix)) continue;
            // The header is added at the first file that passes check_file, so a folder without
            // any gets no section. It must come before add_file, because add_section sets
            // section_start.
            if (!section_added) {
                add_section(folder);
                section_added = true;
            }
            add_file(fullpath.c_str(), name, get_info(fullpath.c_str()), !cut_suffix);
        }
        // Has to happen before the next folder adds its header, since order_section sorts
        // everything from section_start to the end of entries.
        if (section_added && sorts_rows()) order_section();
    }
}

void savegame_frame_t::add_section(const std::string& path) {
    std::string shown = begins_with(path.c_str(), env_t::program_dir)
                            ? path
                            : std::string(env_t::user_dir ? env_t::user_dir : "") + path;
    if (shown.size() > 4095) shown = "** ERROR ** Path too long";
    char cut[49];
    shorten_path(cut, shown.c_str(), 48);
    std::string text = translator::translate("Files from:");
    text += ' ';
    text += cut;
    gui_label_t* label = new gui_label_t(nullptr, gui_theme_t::gui_color_text_highlight);
    label->set_text_pointer(copy_text(text.c_str()));
    label->set_tooltip(copy_text(shown.c_str()));
    entries.push_back(dir_entry_t(nullptr, nullptr, label, LI_HEADER, nullptr));
    num_sections++;
    section_start = entries.size();
}

void savegame_frame_t::add_file(const char* fullpath, const char* filename, const char* info,
                                bool no_cutting_suffix) {
    std::string shown = filename;
    // The suffix is taken to be four characters: "town.sve" becomes "town", and a name of four or
    // fewer becomes empty.
    if (!no_cutting_suffix) shown.resize(shown.size() > 4 ? shown.size() - 4 : 0);
    button_t* button = new button_t();
    button->init(button_t::type(button_t::roundbox | button_t::flexible), nullptr);
    button->set_no_translate(true);
    button->set_text(copy_text(shown.c_str()));
    gui_label_t* label = new gui_label_t(nullptr, gui_theme_t::gui_color_text);
    // Sized by the list's layout.
    label->set_text_pointer(copy_text(info ? info : ""), false);
    del_button_t* del = new del_button_t();
    del->init(button_t::roundbox, "X");
    const dir_entry_t row(button, del, label, LI_ENTRY, copy_text(fullpath));

    if (sorts_rows()) {
        // Put in order once the section is complete (order_section).
        entries.push_back(row);
        return;
    }
    // The current pak set's files come first in each section.
    const std::string prefix = current_pak_prefix();
    auto in_group = [&](const dir_entry_t& r) {
        return begins_with(r.label->get_text_pointer(), prefix.c_str());
    };
    // The search starts at the current section, so rows of earlier folders stay in front. The new
    // row passes those it need not precede and lands behind equal ones: with b and d in its group
    // and the default compare_items, c stops at d, and a second b goes between b and d.
    const auto start = entries.begin() + (std::ptrdiff_t)section_start;
    auto pos = start;
    if (begins_with(row.label->get_text_pointer(), prefix.c_str())) {
        while (pos != entries.end() && in_group(*pos) &&
               !compare_items(*pos, row.label->get_text_pointer(), shown.c_str()))
            ++pos;
    } else {
        while (pos != entries.end() && in_group(*pos)) ++pos;
        while (pos != entries.end() && !compare_items(*pos, row.label->get_text_pointer(), shown.c_str()))
            ++pos;
    }
    entries.insert(pos, row);
}

std::string savegame_frame_t::current_pak_prefix() {
    std::string prefix;
    if (!env_t::objfilename.empty()) {
        // The last character of objfilename, its slash, is dropped: "pak128/" gives "pak128 -".
        prefix.assign(env_t::objfilename.c_str(), env_t::objfilename.size() - 1);
        prefix += " -";
    }
    return prefix;
}

void savegame_frame_t::order_section() {
    // What inserting each row one by one gives: the current pak set's files first, each part
    // in the order of compare_items, rows it does not order keeping the order they came in.
    const std::string prefix = current_pak_prefix();
    const auto start = entries.begin() + (std::ptrdiff_t)section_start;
    const auto others = std::stable_partition(start, entries.end(), [&](const dir_entry_t& r) {
        return begins_with(r.label->get_text_pointer(), prefix.c_str());
    });
    auto before = [this](const dir_entry_t& a, const dir_entry_t& b) {
        // The arguments look swapped because compare_items asks whether a new item, here a, must
        // stand before an existing row, here b. stable_sort needs a strict ordering, so equal
        // items must give false.
        return compare_items(b, a.label->get_text_pointer(), a.button->get_text());
    };
    std::stable_sort(start, others, before);
    std::stable_sort(others, entries.end(), before);
}

void savegame_frame_t::list_filled() {
    const uint16 columns = uint16((delete_enabled ? 1 : 0) + 1 + (label_enabled ? 1 : 0));
    button_frame.set_table_layout(columns, 0);
    for (dir_entry_t& row : entries) {
        if (row.type == LI_HEADER) {
            // A single section needs no heading. Its label stays in entries, where the destructor
            // finds it, but is not put into the list.
            if (num_sections >= 2) {
                button_frame.add_component(row.label, columns);
            } else {
                row.label->set_visible(false);
            }
            continue;
        }
        row.del->set_tooltip(
            dr_cantrash() ? "Send this file to the system trash bin. SHIFT+CLICK to permanently delete."
                          : "Delete this file.");
        row.del->add_listener(this);
        row.button->add_listener(this);
        if (delete_enabled) button_frame.add_component(row.del);
        button_frame.add_component(row.button);
        if (label_enabled) button_frame.add_component(row.label);
    }
    // Sizing the window asks every row's size several times; nothing changes meanwhile. The
    // minimum is taken without laying the rows out at it: they are laid out once, below.
    gui_size_pass_t pass;
    set_pos(scr_coord(0, title_height()));
    const scr_size content = gui_aligned_container_t::get_min_size();
    set_min_windowsize(scr_size(content.w, content.h + title_height()));
    const scr_size min = get_min_windowsize();
    const scr_coord_val row_h =
        std::max(gui_theme_t::gui_label_size.h, gui_theme_t::gui_button_size.h) + gui_theme_t::gui_vspace;
    const scr_coord_val w =
        std::max(min.w, button_frame.get_min_size().w + gui_theme_t::gui_scrollbar_size.w);
    // Headers count as rows here, even a hidden one: five files in one folder give six row
    // heights, thirty files give the limit of twelve and the rest is scrolled to.
    const scr_coord_val h = min.h + scr_coord_val(std::min<size_t>(entries.size(), 12)) * row_h;
    set_windowsize(scr_size(w, h));
}

bool savegame_frame_t::compare_items(const dir_entry_t& row, const char*, const char* name) {
    return strcmp(name, row.button->get_text()) < 0;
}

bool savegame_frame_t::check_file(const char* filename, const char* suffix) {
    if (!suffix || !*suffix) return true;
    const size_t n = strlen(filename);
    return n >= 4 && strncmp(filename + n - 4, suffix, 4) == 0;
}

bool savegame_frame_t::del_action(const char* fullpath) {
    // Asked twice already; a trash would only hide the file in a place the player does not see.
    dr_remove(fullpath);
    return false;
}

// Returns an untranslated text, never null, so press_ok can test its first character. Dots at the
// start, double dots and separators could lead out of the chooser's folder; "town..old" is refused
// with them.
const char* savegame_frame_t::refuse_name(const char* name) {
    if (!name || !*name) return "Please enter a file name.";
    if (name[0] == '.' || strstr(name, "..") || strpbrk(name, "/\\")) return "This is not a valid file name.";
    for (const char* c = name; *c; c++) {
        // Without the cast, bytes above 127 would be negative where char is signed and count as
        // control characters, refusing names with UTF-8 accents.
        if ((unsigned char)*c < 32 || *c == 127) return "This is not a valid file name.";
    }
    return "";
}

// Joins folder, typed name and suffix: "save/", "town" and ".sve" give "save/town.sve". A refused
// name or address shows a message and leaves the window open; otherwise it closes whatever
// ok_action returns.
void savegame_frame_t::press_ok() {
    std::string target;
    if (accepts_network_address() && begins_with(ibuf, "net:")) {
        // The same check as the join dialog's: the load would otherwise try to connect to it.
        if (!network_address_is_joinable(ibuf + 4)) {
            create_win(new news_img(translator::translate("This is not a valid server address.")),
                       w_time_delete, magic_none);
            return;
        }
        target = ibuf;
    } else {
        const char* refused = takes_typed_name() ? refuse_name(ibuf) : "";
        if (*refused) {
            create_win(new news_img(translator::translate(refused)), w_time_delete, magic_none);
            return;
        }
        target = searchpath;
        target += ibuf;
        target += suffix;
    }
    ok_action(target.c_str());
    destroy_win(this);
}

// The first click arms the button and shows "?"; a second on the same button within
// DELETE_CONFIRM_MS goes on. Armed at 10000, a click at 12500 deletes, while one at 13500 arms it
// again. A click on another row's button moves the arming there. The unsigned subtraction stays
// right when the clock wraps round. Without deletes_files the first click acts at once.
bool savegame_frame_t::press_delete(dir_entry_t& row) {
    const uint32 now = dr_time();
    if (deletes_files && (armed_del != row.del || now - armed_at > DELETE_CONFIRM_MS)) {
        if (armed_del) armed_del->set_text("X");
        armed_del = row.del;
        armed_at = now;
        row.del->set_text("?");
        return false;
    }
    if (armed_del) row.del->set_text("X");
    armed_del = nullptr;
    if (del_action(row.info)) return true;
    // The row is hidden and not erased: its delete button is the sender of the click being
    // handled, and the destructor frees it later.
    row.button->set_visible(false);
    row.del->set_visible(false);
    row.label->set_visible(false);
    resize(scr_coord(0, 0));
    return false;
}

bool savegame_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &input || comp == &savebutton) {
        press_ok();
        return true;
    }
    if (comp == &cancelbutton) {
        cancel_action("");
        destroy_win(this);
        return true;
    }
    // in_action turns away clicks that arrive while item_action or press_delete is still running.
    if (entries.empty() || in_action) return true;
    for (dir_entry_t& row : entries) {
        if (row.type != LI_ENTRY || (comp != row.button && comp != row.del)) continue;
        in_action = true;
        const bool close = comp == row.button ? item_action(row.info) : press_delete(row);
        in_action = false;
        // in_action is cleared before this, as the frame may be gone afterwards; nothing that
        // follows touches a member.
        if (close) destroy_win(this);
        break;
    }
    return true;
}

bool savegame_frame_t::infowin_event(const event_t* ev) {
    // The test for empty entries keeps a filled list from being built again, which would double
    // its rows.
    if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_OPEN && entries.empty()) {
        fill_list();
        list_filled();
    }
    if (ev->ev_class == EV_KEYBOARD && ev->ev_code == KEYCODE_ENTER) {
        action_triggered(&input, value_t());
        return true;
    }
    return gui_frame_t::infowin_event(ev);
}

void savegame_frame_t::set_filename(const char* file_name) {
    const size_t len = strlen(file_name);
    if (len < 8 || len > 135) return;
    const char* from = begins_with(file_name, "save/") ? file_name + 5 : file_name;
    size_t n = (size_t)(file_name + len - 4 - from);
    if (n > 127) {
        // 127 bytes and the terminator fill the 128 the field takes. Moving back over continuation
        // bytes, 10xxxxxx, keeps the cut from splitting a UTF-8 character.
        n = 127;
        while (n > 0 && ((unsigned char)from[n] & 0xC0) == 0x80) n--;
    }
    memcpy(ibuf, from, n);
    ibuf[n] = 0;
    input.set_text(ibuf, 128);
}

void savegame_frame_t::shorten_path(char* dest, const char* source, size_t max_size) {
    const size_t len = strlen(source);
    if (len <= max_size) {
        memcpy(dest, source, len + 1);
        return;
    }
    // Head, dots and tail add up to max_size: for 48 they are 23, 3 and 22; for 3 only the dots
    // remain.
    const size_t head = max_size / 2 - 1;
    const size_t tail = max_size - max_size / 2 - 2;
    memcpy(dest, source, head);
    memcpy(dest + head, "...", 3);
    memcpy(dest + head + 3, source + len - tail, tail);
    dest[max_size] = 0;
}

std::string savegame_frame_t::get_basename(const char* fullpath) {
    const std::string path = fullpath;
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(0, sep + 1);
}

std::string savegame_frame_t::get_filename(const char* fullpath, bool with_extension) {
    const std::string path = fullpath;
    const size_t sep = path.find_last_of("/\\");
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    if (!with_extension) {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.resize(dot);
    }
    return name;
}

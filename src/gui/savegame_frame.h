// The base of every file and folder chooser: one section of rows per searched folder (a name
// button, an information label, a delete button), a name field, Ok and Cancel. Subclasses say
// what a file is, what its label reads and what choosing does; get_info runs once per listed file.
#pragma once

#include <string>
#include <vector>

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"
#include "tpl/vector_tpl.h"

// A delete button as narrow as it is high, so the delete buttons form a column.
class del_button_t : public button_t {
public:
    scr_size get_min_size() const override;
};

enum dirlist_item_t { LI_HEADER = 0, LI_ENTRY = 1 };

// One row of a chooser's list: a section header (label only) or a file row.
class dir_entry_t {
public:
    dir_entry_t(button_t* button, button_t* del, gui_label_t* label, dirlist_item_t type, const char* info)
        : del(del), button(button), label(label), type(type), info(info) {}

    // Headers before files, files by path.
    static bool compare(const dir_entry_t& l, const dir_entry_t& r);

    button_t* del;
    button_t* button;
    gui_label_t* label;
    dirlist_item_t type;
    const char* info;
};

class savegame_frame_t : public gui_frame_t, public action_listener_t {
public:
    // A null suffix means none; a path is added and created.
    savegame_frame_t(const char* suffix = nullptr, bool only_directories = false, const char* path = nullptr,
                     bool delete_enabled = true);
    ~savegame_frame_t() override;

    // Fills the list when the window opens; Return anywhere acts as Ok.
    bool infowin_event(const event_t* ev) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // Puts a file name (without "save/" and the suffix) into the name field; names of fewer than
    // 8 or more than 135 characters are ignored.
    void set_filename(const char* file_name);

    // source cut to max_size characters (max_size >= 3) by "..." in the middle; dest holds max_size + 1.
    static void shorten_path(char* dest, const char* source, size_t max_size);
    // The folder part up to and including the last separator; the whole path without one.
    static std::string get_basename(const char* fullpath);
    // The part after the last separator, optionally without the last extension.
    static std::string get_filename(const char* fullpath, bool with_extension = true);
    // Empty when name may be joined to the chooser's folder, else the reason it is refused.
    static const char* refuse_name(const char* name);

    // Milliseconds during which a second click on a delete button removes the file.
    static constexpr uint32 DELETE_CONFIRM_MS = 3000;

    const std::vector<dir_entry_t>& get_entries() const { return entries; }
    uint32 get_num_sections() const { return num_sections; }
    const char* get_typed_name() const { return ibuf; }
    button_t& get_ok_button() { return savebutton; }
    button_t& get_cancel_button() { return cancelbutton; }
    gui_textinput_t& get_input() { return input; }

protected:
    virtual void fill_list();
    // True when a new row (info, name) must stand before row.
    virtual bool compare_items(const dir_entry_t& row, const char* info, const char* name);
    // Whether compare_items orders rows by their own label and button texts, so that a section
    // is sorted once it is complete instead of each row being inserted in place (the same
    // order, without the cost growing with the square of the rows).
    virtual bool sorts_rows() const { return true; }
    virtual bool cancel_action(const char*) { return true; }
    // Removes the file for good; true would close the window.
    virtual bool del_action(const char* fullpath);
    virtual bool ok_action(const char*) { return true; }
    // True when the last four characters of filename are the first four of suffix (or suffix is empty).
    virtual bool check_file(const char* filename, const char* suffix);
    // The information label's text for a file (copied).
    virtual const char* get_info(const char* fullpath) = 0;
    // Acts on a chosen file; true closes the window.
    virtual bool item_action(const char* fullpath) = 0;
    // Whether a typed "net:" address is passed on as typed (only the game load dialog).
    virtual bool accepts_network_address() const { return false; }
    // Whether Ok acts on the typed name (then it must be a plain file name); else Ok only closes.
    virtual bool takes_typed_name() const { return true; }

    void add_path(const char* path);
    void add_section(const std::string& path);
    void add_file(const char* fullpath, const char* filename, const char* info, bool no_cutting_suffix);
    // The label start of the current pak set's files ("pak -"), empty without a pak set.
    static std::string current_pak_prefix();
    // Puts the rows of the last section into the order inserting them one by one gives.
    void order_section();
    // Puts the rows into the window and sizes it for at most 12 rows.
    void list_filled();

    vector_tpl<std::string> paths;
    const char* suffix;
    char ibuf[4096];
    char searchpath[4096];
    bool in_action = false;
    bool only_directories;
    bool searchpath_defined = false;

    gui_textinput_t input;
    button_t savebutton;
    button_t cancelbutton;
    gui_label_t fnlabel;
    gui_aligned_container_t top_frame;
    gui_aligned_container_t bottom_left_frame;
    gui_aligned_container_t button_frame;
    gui_scrollpane_t scrolly;

    std::vector<dir_entry_t> entries;
    uint32 num_sections = 0;
    // The first row of the last section.
    size_t section_start = 0;
    bool delete_enabled;
    bool label_enabled = true;
    // The delete column removes files (tooltip, second click); false when it holds other buttons.
    bool deletes_files = true;

private:
    void press_ok();
    // True when the window must close.
    bool press_delete(dir_entry_t& row);

    // The delete button waiting for its second click, and when it got the first.
    button_t* armed_del = nullptr;
    uint32 armed_at = 0;
};

// A company's line management: creates, lists, sorts, saves and deletes its lines and applies a
// changed line schedule to the line's convoys. Deletes the remaining lines when it goes.
#pragma once

#include "linehandle_t.h"
#include "tpl/vector_tpl.h"

class loadsave_t;
class player_t;
class schedule_t;

class jorlinemgmt_t {
public:
    jorlinemgmt_t() = default;
    ~jorlinemgmt_t();
    jorlinemgmt_t(const jorlinemgmt_t&) = delete;
    jorlinemgmt_t& operator=(const jorlinemgmt_t&) = delete;

    // A new line of type (1 to 8) for the company, entered into the sorted list.
    linehandle_t create_line(int type, player_t* player);
    // As above; a given schedule is copied into the new line.
    linehandle_t create_line(int type, player_t* player, schedule_t* schedule);
    // Appends a line (the list deletes it); leaves the list unsorted.
    void add_line(linehandle_t line) { all_managed_lines.append_unique(line); }
    // Removes the line from the list and deletes it (it must have no convoys).
    void delete_line(linehandle_t line);
    // Applies the line's changed schedule to its convoys and stops.
    void update_line(linehandle_t line);
    void sort_lines();
    // True when a goes before b: by the number after a leading "(", then bytewise, then id.
    static bool compare_lines(linehandle_t a, linehandle_t b);
    // Fills lines with the company's lines of that type, in list order; type 0 takes every line.
    void get_lines(int type, vector_tpl<linehandle_t>* lines) const;
    uint32 get_line_count() const { return all_managed_lines.get_count(); }
    const vector_tpl<linehandle_t>& get_line_list() const { return all_managed_lines; }
    // The handle given to the line a savegame stored with id 0, else null.
    linehandle_t get_line_with_id_zero() const { return line_with_id_zero; }

    // Shows the line in the company's line management window, opening it when it is closed.
    static void show_lineinfo(player_t* player, linehandle_t line);

    // Every line's monthly change, in list order.
    void new_month();
    void rotate90(sint16 y_size);
    // The record of all lines; a broken record sets the stream's error and keeps what was read.
    void rdwr(loadsave_t* file, player_t* player);
    // Repairs the loaded lines and sorts them.
    void finish_rd();

private:
    vector_tpl<linehandle_t> all_managed_lines;
    linehandle_t line_with_id_zero;
};

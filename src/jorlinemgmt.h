// A company's lines. So far the list that stops search for lines calling at them; creating,
// sorting and the record build on this class. Deletes its lines when it goes.
#pragma once

#include "linehandle_t.h"
#include "tpl/vector_tpl.h"

class jorlinemgmt_t {
public:
    jorlinemgmt_t() = default;
    ~jorlinemgmt_t();
    jorlinemgmt_t(const jorlinemgmt_t&) = delete;
    jorlinemgmt_t& operator=(const jorlinemgmt_t&) = delete;

    // Takes the line into the company's list (the list deletes it).
    void add_line(linehandle_t line) { all_managed_lines.append_unique(line); }
    // Removes the line from the list and deletes it.
    void delete_line(linehandle_t line);
    // Fills lines with the company's lines of that type, in list order; type 0 takes every line
    // (lines have no types of their own yet).
    void get_lines(int type, vector_tpl<linehandle_t>* lines) const;

private:
    vector_tpl<linehandle_t> all_managed_lines;
};

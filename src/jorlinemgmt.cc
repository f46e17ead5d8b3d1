#include "jorlinemgmt.h"

#include "jorline.h"

jorlinemgmt_t::~jorlinemgmt_t() {
    while (!all_managed_lines.empty()) delete_line(all_managed_lines.back());
}

void jorlinemgmt_t::delete_line(linehandle_t line) {
    all_managed_lines.remove(line);
    if (line.is_bound()) delete line.get_rep();
}

void jorlinemgmt_t::get_lines(int type, vector_tpl<linehandle_t>* lines) const {
    lines->clear();
    if (type != 0) return;
    for (linehandle_t l : all_managed_lines) lines->append(l);
}

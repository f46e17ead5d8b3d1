// One choice of the schedule editor's waiting time: "off" for 0, else "1/n" of a month with
// n = 2^(16 - value). The text is made once.
#pragma once

#include "dataobj/translator.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_theme.h"
#include "utils/cbuffer.h"

class gui_waiting_time_item_t : public gui_scrolled_list_t::const_text_scrollitem_t {
public:
    explicit gui_waiting_time_item_t(sint8 wait)
        : gui_scrolled_list_t::const_text_scrollitem_t(nullptr, gui_theme_t::gui_color_text), wait(wait) {
        if (wait == 0) {
            buf.append(translator::translate("off"));
        } else {
            buf.printf("1/%d", 1 << (16 - wait));
        }
    }
    const char* get_text() const override { return buf.get_str(); }
    sint8 get_wait_shift() const { return wait; }

private:
    cbuffer_t buf;
    sint8 wait;
};

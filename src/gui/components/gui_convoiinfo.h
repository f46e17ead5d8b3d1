// One row of a convoy list: name in its status colour, its line or the depot note, the year's
// profit, a picture of the vehicles and a bar of the loading level. It reads its convoy at every
// drawing and leaves its list by itself when the convoy is gone. Its sizes and layout are kept
// until a text, the line's visibility or the margins change, so long lists lay out cheaply.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/components/gui_speedbar.h"

class gui_convoi_images_t;

class gui_convoiinfo_t : public gui_aligned_container_t, public gui_scrolled_list_t::scrollitem_t {
public:
    explicit gui_convoiinfo_t(convoihandle_t cnv);
    ~gui_convoiinfo_t() override;

    // Refreshes the labels from the convoy and lays the row out again.
    void update_label();
    convoihandle_t get_cnv() const { return cnv; }
    // The convoy's name with its number; rows sort by it.
    const char* get_text() const override;
    // False once the convoy no longer exists.
    bool is_valid() const override { return cnv.is_bound(); }
    // A right-button release moves the main view to the convoy; others are refused (the left
    // button's convoy info window is not offered yet).
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;
    scr_size get_min_size() const override;
    scr_size get_max_size() const override;
    // Lays the row out again only when its size or its contents changed since the last layout.
    void set_size(scr_size size) override;

    const gui_label_buf_t& get_label_name() const { return label_name; }
    const gui_label_buf_t& get_label_line() const { return label_line; }
    const gui_label_buf_t& get_label_profit() const { return label_profit; }
    const gui_convoi_images_t* get_images() const { return images; }
    const gui_speedbar_t& get_filled_bar() const { return filled_bar; }

private:
    convoihandle_t cnv;
    // The bar reads these, refreshed from the convoy before each drawing: pointing the bar into
    // the convoy would leave it dangling between the convoy's removal and the list's cleanup.
    sint32 loading_limit = 0;
    sint32 loading_level = 0;
    gui_speedbar_t filled_bar;
    gui_label_buf_t label_name;
    gui_label_buf_t label_profit;
    gui_label_buf_t label_line;
    gui_convoi_images_t* images;
    // Sizes and layout from the current contents; the margins they were made with, since a
    // list takes its rows' margins away when it adopts them.
    void measure() const;
    bool current(bool flag) const {
        return flag && kept_margin_tl == margin_tl && kept_margin_br == margin_br;
    }
    mutable bool measured = false;
    mutable scr_size min_size, max_size;
    mutable scr_size kept_margin_tl, kept_margin_br;
    bool laid_out = false;
};

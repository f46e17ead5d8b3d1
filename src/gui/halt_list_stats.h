// The row of one stop in a scrolled list: status colour bar, name, station type symbols, the
// passenger, mail and goods symbols and the short freight summary. It reads the stop at every
// drawing (the summary walks the waiting freight) and leaves its list once the stop is gone.
#pragma once

#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_colorbox.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrolled_list.h"
#include "halthandle_t.h"

class gui_halt_type_images_t;

class halt_list_stats_t : public gui_aligned_container_t, public gui_scrolled_list_t::scrollitem_t {
public:
    explicit halt_list_stats_t(halthandle_t halt);
    ~halt_list_stats_t() override;

    halthandle_t get_halt() const { return halt; }
    // The stop's name; empty once it is gone.
    const char* get_text() const override;
    bool is_valid() const override { return halt.is_bound(); }
    // Left release opens the stop's window (not with Ctrl alone), right release centres the view.
    bool infowin_event(const event_t* ev) override;
    // Refreshes colour, symbols and texts from the stop, then draws.
    void draw(scr_coord offset) override;
    // The refresh part of draw.
    void update();

    const gui_colorbox_t& get_indicator() const { return indicator; }
    const gui_label_buf_t& get_label_name() const { return label_name; }
    const gui_label_buf_t& get_label_cargo() const { return label_cargo; }
    const gui_image_t& get_img_enabled(int i) const { return img_enabled[i]; }
    const gui_halt_type_images_t* get_img_types() const { return img_types; }

private:
    halthandle_t halt;
    gui_label_buf_t label_name;
    gui_label_buf_t label_cargo;
    gui_image_t img_enabled[3];
    gui_halt_type_images_t* img_types;
    gui_colorbox_t indicator;
};

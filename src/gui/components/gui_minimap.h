// The map preview of a game summary (the join dialog's): the summary's 64 x 64 thumbnail inside
// a one-pixel raised frame; nothing without a summary or when the thumbnail has another size.
#pragma once

#include "gui/components/gui_component.h"

class gameinfo_t;

class gui_minimap_t : public gui_component_t {
public:
    // The summary to show; not owned, may be null.
    void set_gameinfo(const gameinfo_t* info) { gi = info; }
    scr_size get_min_size() const override;
    scr_size get_max_size() const override { return get_min_size(); }
    void draw(scr_coord offset) override;

private:
    const gameinfo_t* gi = nullptr;
    // The thumbnail is the expected 64 x 64.
    bool has_preview() const;
};

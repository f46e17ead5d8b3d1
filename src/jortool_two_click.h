// The base of the tools that act between two clicks (or at once on one click): the first click
// sets the start, dragging shows the tool's preview markers, the second click works between
// start and end and resets the tool. The tool owns its start marker and preview markers.
#pragma once

#include "jortool.h"
#include "tpl/slist_tpl.h"

class memory_rw_t;
class zeiger_t;

class two_click_tool_t : public tool_t {
public:
    using tool_t::tool_t;
    ~two_click_tool_t() override;

    // Back to the first click, removing the markers and the preview.
    bool init(player_t*) override;
    bool exit(player_t* player) override { return init(player); }
    // A first click starts (or, for a one-click action, does) the work; the second does it
    // between the start and pos and resets the tool.
    const char* work(player_t* player, koord3d pos) override;
    // While dragging (a button held): a start where none is, else the preview up to pos.
    virtual const char* move(player_t* player, uint16 buttonstate, koord3d pos);
    bool is_first_click() const { return first_click_var; }
    koord3d get_start() const { return start; }
    // Whether the preview must go before another company's network command runs.
    virtual bool remove_preview_necessary() const { return false; }
    // The first-click state (first click, start) that travels with a network command.
    virtual void rdwr_custom_data(memory_rw_t* packet);
    // Deletes the preview markers (and the start marker when asked) and the grounds made for
    // the preview only; clears the static tooltip.
    void cleanup(bool delete_start_marker);
    // The preview markers placed by mark_tiles, in order.
    const slist_tpl<zeiger_t*>& get_marked() const { return marked; }

protected:
    // The preview between start and end; the base shows none.
    virtual void mark_tiles(player_t*, const koord3d&, const koord3d&) {}
    // The action between start and end; end is koord3d::invalid for a one-click action.
    virtual const char* do_work(player_t* player, const koord3d& start, const koord3d& end) = 0;
    // Bit 1: a one-click action is possible at pos; bit 2: pos may start or end a two-click
    // action; 0 refuses, possibly with error set. start is koord3d::invalid on a first click.
    virtual uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                               const koord3d& start) = 0;
    // Makes pos the start; on the local machine with a marker there.
    virtual void start_at(koord3d& pos);
    // Re-initialises the tool when a drag returns to the start.
    virtual void reinit_from_move(player_t* player) { init(player); }
    // Adds a preview marker to the ground at its position (off the map when there is none).
    void add_marker(zeiger_t* marker);

    bool first_click_var = true;
    koord3d start = koord3d::invalid;
    zeiger_t* start_marker = nullptr;
    slist_tpl<zeiger_t*> marked;
    // A first click never starts a two-click action.
    bool one_click = false;
};

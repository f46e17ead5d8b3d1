// The base of the tools that act between two clicks (or at once on one click): the first click
// sets the start and shows a marker there, dragging previews the action, the second click works
// between start and end and resets the tool. The markers are the tool's own.
#pragma once

#include "jortool.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"

class grund_t;

class two_click_tool_t : public tool_t {
public:
    using tool_t::tool_t;
    ~two_click_tool_t() override;

    // The first-click flag and the start: the whole state a network command carries.
    void rdwr_custom_data(memory_rw_t* packet) override;
    // Back to the first click, with the markers and the shown distance gone.
    bool init(player_t* player) override;
    bool exit(player_t* player) override { return init(player); }
    // A first click sets the start (or does a one-click action); the second does the action
    // between the start and pos and resets the tool, as does an invalid click.
    const char* work(player_t* player, koord3d pos) override;
    // Dragging: sets the start, previews the action from it, and resets back at the start.
    const char* move(player_t* player, uint16 buttonstate, koord3d pos) override;
    bool move_has_effects() const override { return true; }
    // True exactly when the click cannot change the world: it only sets the start or shows an
    // error.
    bool is_work_here_network_save(player_t* player, koord3d pos) override;

    // Whether the preview must go before a network command of another company runs.
    virtual bool remove_preview_necessary() const { return false; }
    bool is_first_click() const { return first_click_var; }
    koord3d get_start() const { return start; }
    // Deletes the preview markers (and those grounds made for them by add_preview_ground that
    // still carry no way or power line) and, when asked, the start marker.
    void cleanup(bool delete_start_marker);
    // The preview markers placed by mark_tiles, in order.
    const slist_tpl<zeiger_t*>& get_marked() const { return marked; }

protected:
    // Places the preview between start and end; the markers go into marked.
    virtual void mark_tiles(player_t*, const koord3d& /*start*/, const koord3d& /*end*/) {}
    // The action between start and end; end is koord3d::invalid for a one-click action.
    virtual const char* do_work(player_t* player, const koord3d& start, const koord3d& end) = 0;
    // Bit 1: a one-click action is possible at pos; bit 2: pos may start or end a two-click
    // action; 0 refuses, possibly with error set. start is koord3d::invalid on a first click.
    virtual uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                               const koord3d& start) = 0;
    // The image of the start marker.
    virtual image_id get_marker_image() const;
    // Makes pos the start; on the clicking machine also the distance origin, with a marker.
    virtual void start_at(const koord3d& pos);
    // Sets the tool up again when a drag returns to the start.
    virtual void reinit_from_move(player_t* player) { init(player); }
    // Puts a preview marker on the ground at its position (off the map when there is none) and
    // into marked, which owns it.
    void add_marker(zeiger_t* marker);
    // Shows text as the preview's tooltip until cleanup; the text is copied, so the shared
    // tooltip buffer may change meanwhile.
    static void show_preview_tooltip(const char* text);
    // Adds gr, made only to carry a preview marker, to its square and records it for cleanup;
    // false (gr deleted) when the square refuses it.
    bool add_preview_ground(grund_t* gr);
    // The base highlight when icon is set and the tool is selected; false (nothing drawn)
    // otherwise, so the caller adds no text either.
    bool draw_selected_icon(scr_coord pos, bool dirty) const;
    // One line of text on a tool icon at pos: left-aligned from (x + 4, y + 4), or with
    // right_aligned ending at (x + 28, y + 4), in a palette colour.
    static void draw_icon_text(scr_coord pos, const char* text, uint8 colour, bool right_aligned, bool dirty);

    bool first_click_var = true;
    koord3d start = koord3d::invalid;
    zeiger_t* start_marker = nullptr;
    // The preview markers placed by mark_tiles.
    slist_tpl<zeiger_t*> marked;
    // A first click never starts a two-click action.
    bool one_click = false;

private:
    // Deletes the start marker from whichever ground carries it.
    void delete_start_marker();
    // Deletes the recorded preview grounds that are still in their squares and still empty of
    // ways and power lines; a ground that got a way stays.
    void remove_preview_grounds();

    // The grounds made for the preview, with their positions: a ground is deleted only when
    // the square still holds this very ground there.
    struct preview_ground_t {
        koord3d pos;
        grund_t* gr;
    };
    vector_tpl<preview_ground_t> preview_grounds;
};

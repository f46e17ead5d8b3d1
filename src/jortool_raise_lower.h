// Raising and lowering land: a click moves one grid point a step, a drag moves every point it
// passes to the height fixed when the drag began, and a Ctrl area is levelled to its first
// corner's height or, flat and empty, moved a step as a whole. The world moves the heights.
#pragma once

#include "jortool_two_click.h"

class tool_raise_lower_base_t : public two_click_tool_t {
public:
    // Acts on the first click until Ctrl starts an area.
    explicit tool_raise_lower_base_t(uint16 id) : two_click_tool_t(id) { one_click = true; }

    image_id get_icon(player_t*) const override;
    bool init(player_t* player) override;
    bool exit(player_t* player) override;
    bool is_init_network_save() const override { return true; }
    bool is_work_network_save() const override { return is_dragging; }
    bool is_grid_tool() const override { return true; }
    bool update_pos_after_use() const override { return true; }

    // One step at grid point pos: a drag to the parameter's height, within an area to the
    // start's height, else one raise or lower; null when tiles changed.
    const char* process(player_t* player, koord3d pos);
    // The target height of a drag that starts at grid point k.
    virtual sint16 get_drag_height(koord k) const = 0;
    // Moves grid point k to height, adding the number of changed tiles to count; the world's
    // last error text.
    const char* drag(player_t* player, koord k, sint16 height, int& count);
    // While dragging with an empty parameter, ends the drag and answers false.
    bool check_dragging();
    // A mouse move with buttons held: a drag works (or, in a network game, sends) every
    // position with the drag height; with Ctrl the base's area preview.
    const char* move(player_t* player, uint16 buttons, koord3d pos) override;
    // The area preview, only with Ctrl held.
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;
    // Refuses positions out of the grid or above the underground view's level.
    const char* check_pos(player_t* player, koord3d pos) override = 0;

    // The height of grid point k as its surface ground's corner shows it.
    static sint8 grid_height(koord k);

    bool is_dragging = false;
    sint16 drag_height = 0;
    bool is_area_process = false;

protected:
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t*, const koord3d&, const char*& error, const koord3d&) override {
        error = nullptr;
        return 2;
    }
    // One raise or lower of grid point k by the world.
    virtual int step(player_t* player, koord k, const char*& err) = 0;
    // The refusal of the step's limits at grid point k (empty for a silent one), or null.
    virtual const char* check_limit(koord k) const = 0;

private:
    // The parameter as a height within the world's limits; false, logged, for anything else.
    bool read_height(sint16& height) const;
};

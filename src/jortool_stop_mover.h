// The tool that moves a stop or a waypoint: the first click picks the old place, the second the
// new one, and every schedule of the player's lines and of his convoys without a line that
// called at the old place is rewritten to the new one. Costs a pass over all convoys and lines
// of the player per way type.
#pragma once

#include "halthandle_t.h"
#include "jortool_two_click.h"
#include "tpl/vector_tpl.h"

class grund_t;
class schedule_t;

class tool_stop_mover_t : public two_click_tool_t {
public:
    tool_stop_mover_t() : two_click_tool_t(uint16(int(TOOL_STOP_MOVER) | GENERAL_TOOL)) {}

    // The cursor marks the start.
    image_id get_marker_image() const override { return cursor; }
    const char* get_tooltip(const player_t*) const override;

protected:
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
    // Rewrites the schedules from the old place at start to pos; always null.
    const char* do_work(player_t* player, const koord3d& start, const koord3d& pos) override;

private:
    // The way types on the ground at start and its stop for the player.
    void read_start_position(player_t* player, const koord3d& start);
    // The tiles of the platform of way type wt through start, both ends included; empty when
    // a tile of it has no way of that type.
    static vector_tpl<koord3d> platform_through(const grund_t* start, waytype_t wt);
    // Points the entries of schedule at the old stop (by_stop) or places to pos; whether one
    // changed. tidy tells whether the schedule then holds no entry that cleanup would remove
    // (no invalid place, no place twice in a row, the last not before the first) and its
    // current stop lies within it.
    bool rewrite(schedule_t* schedule, const player_t* owner, bool by_stop,
                 const vector_tpl<koord3d>& old_places, koord3d pos, bool& tidy) const;

    waytype_t waytype[2] = {invalid_wt, invalid_wt};
    halthandle_t last_halt;
};

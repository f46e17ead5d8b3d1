// Common base of everything that drives from tile to tile: a map object with a direction, its
// progress in steps across the current tile, the next tile, and the height offsets on slopes.
// do_drive and the screen offset run for every mover every frame: integer arithmetic only.
#pragma once

#include "dataobj/koord3d.h"
#include "dataobj/ribi.h"
#include "jorobj.h"
#include "jortypes.h"

class convoi_t;
class grund_t;

class vehicle_base_t : public obj_t {
public:
    vehicle_base_t();
    explicit vehicle_base_t(koord3d pos);

    // Movers of a size up to 1 KiB live in large-page pools, one a 64-byte size step (the
    // frame clock touches every driving vehicle each frame); larger ones on the heap. Both
    // sides choose by size, so a class keeps its pool from new to delete.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    // The lane (0 to 7) in which the object is drawn; 5 to 7 stand for no lane on the ground.
    virtual uint8 get_disp_lane() const { return disp_lane; }
    // An aircraft above the ground (flying or circling); ground vehicles never are.
    virtual bool is_flying() const { return false; }
    // Whether the mover drives on the passing lane; city cars answer for themselves, convoy
    // vehicles through their convoy.
    virtual bool is_overtaking() const { return false; }
    // The overtaking side of a road user (a road vehicle's convoy); none in the base.
    virtual class overtaker_t* get_overtaker() { return nullptr; }
    // The vehicle's screen offset within its tile at a raster width.
    void get_screen_offset(int& x, int& y, int raster_width) const {
        x = y = 0;
        add_screen_offset(x, y, raster_width);
    }
    // Adds the offset of the progress across the tile and of the height on a slope.
    void add_screen_offset(int& x, int& y, int raster_width) const override;
    // The vertical screen offset of the height offsets.
    sint16 get_hoff(sint16 raster_width) const;

    using obj_t::get_image;
    image_id get_image() const override { return image; }
    void rotate90() override;

    // The ground of pos_next when the mover may go there now, else null (it stops at the end
    // of its tile). Movers that drive decide; the base never hops.
    virtual grund_t* hop_check() { return nullptr; }
    // Moves onto gr: leaves the old tile, takes gr's position and enters it. The kinds also set
    // the next tile and direction.
    virtual void hop(grund_t* gr);
    // Drives distance (1/4096 steps) on, hopping tiles while hop_check allows; returns the
    // distance really driven, a multiple of 4096. Inline for the frames that stay on the tile.
    uint32 do_drive(uint32 distance) {
        const uint32 n = distance >> 12;
        const uint32 target = steps + n;
        if (n != 0 && target <= steps_next && get_flag(dirty)) {
            steps = (uint8)target;
            if (use_calc_height) calc_height(nullptr);
            return distance & ~4095u;
        }
        return do_drive_hops(distance);
    }
    // True: vehicles of convoys answer from their convoy.
    virtual bool is_stuck() { return true; }
    // Adds the mover to gr's objects; with no ground, to the top ground of its square (logged).
    virtual void enter_tile(grund_t* gr);
    // Takes the vehicle off its tile without deleting it; a mover that is not where it says is
    // searched on its square, then on the whole map (logged and counted).
    virtual void leave_tile();

    // Called after each frame's drive with that frame's steps: when the end of the tile is at most
    // four such frames away, asks the cache for one level of the next tile a frame (square,
    // grounds, object arrays, objects), each once the level above has come in, so the hop
    // finds them there. Only reads; nothing changes. Returns the whole frames left before the
    // hop (0 to 3), 4 when farther or unknown.
    uint32 prefetch_next_tile(uint32 steps_per_frame) const {
        if (steps_per_frame == 0 || steps >= steps_next ||
            (uint32)(steps_next - steps) >= 4 * steps_per_frame)
            return 4;
        return prefetch_near_tiles(steps_per_frame);
    }

    // The direction from start to ende; sets dx, dy and steps_next for it.
    ribi_t::ribi calc_set_direction(const koord3d& start, const koord3d& ende);
    // Recomputes the height offsets on gr (null: the ground at pos).
    void calc_height(grund_t* gr = nullptr);
    // On a diagonal tile whose step count changed since the game was saved.
    bool need_realignment() const;
    // Whether stored offsets lie at a tile edge (city road users of loaded games).
    static bool is_about_to_hop(sint8 neu_xoff, sint8 neu_yoff);
    // Whether the turns of two movers that come from current_direction on different lanes cross.
    static bool judge_lane_crossing(ribi_t::ribi current_direction, ribi_t::ribi next_direction,
                                    ribi_t::ribi other_next_direction, bool is_overtaking,
                                    bool forced_to_change_lane);
    // The first road user on gr that blocks a mover of convoy cnv coming from current_direction
    // and going on in next_direction, then next_90direction (0: not known); null when none.
    // lane_on_the_tile -1 or 1 forces the mover's lane to the normal or the passing one.
    static const vehicle_base_t* no_cars_blocking(const grund_t* gr, const convoi_t* cnv,
                                                  ribi_t::ribi current_direction, ribi_t::ribi next_direction,
                                                  ribi_t::ribi next_90direction, sint8 lane_on_the_tile) {
        return no_cars_blocking(gr, cnv, current_direction, next_direction, next_90direction, nullptr,
                                lane_on_the_tile);
    }
    // The same for a city car pcar (cnv null): pcar's overtaking state gives its lane and pcar
    // never blocks itself.
    static const vehicle_base_t* no_cars_blocking(const grund_t* gr, const convoi_t* cnv,
                                                  ribi_t::ribi current_direction, ribi_t::ribi next_direction,
                                                  ribi_t::ribi next_90direction, const vehicle_base_t* pcar,
                                                  sint8 lane_on_the_tile);

    // Stores the pak set's diagonal multiplier and the one of the loaded game, and derives
    // the steps per diagonal tile of both (130560 / multiplier + 1).
    static void set_diagonal_multiplier(uint32 multiplier, uint32 old_multiplier);
    static uint16 get_diagonal_multiplier() { return diagonal_multiplier; }
    static uint16 get_diagonal_vehicle_steps_per_tile() { return diagonal_vehicle_steps_per_tile; }
    static uint16 get_old_diagonal_vehicle_steps_per_tile() { return old_diagonal_vehicle_steps_per_tile; }
    // Fills the overtaking lane offsets for right- or left-hand traffic.
    static void set_overtaking_offsets(bool driving_on_the_left);
    static const sint8 dxdy[8][2];
    static const sint8 driveleft_base_offsets[8][2];
    static sint8 overtaking_base_offsets[8][2];
    // How often leave_tile had to search the map for a mover; never in normal driving.
    static uint32 get_leave_tile_searches() { return leave_tile_searches; }

    // The current direction bits.
    ribi_t::ribi direction = ribi_t::none;
    sint8 dx = 0;
    sint8 dy = 0;
    // Progress on the current tile, 0 to steps_next.
    uint8 steps = 0;
    // The last step of the current tile; 0 for a tile that is left again at once.
    uint8 steps_next = 255;
    koord3d pos_next;
    // Height offsets in half height steps at the exit and at the entry edge.
    uint8 zoff_start = 0;
    uint8 zoff_end = 0;
    bool use_calc_height = true;
    // The lane of the next road tile: 0 from the overtaking state, 1 passing, -1 normal.
    sint8 next_lane = 0;
    // The drawing lane: 2 in the middle of the tile; road users keep to their side.
    uint8 disp_lane = 2;
    image_id image = IMG_EMPTY;

private:
    // do_drive in full: marks the image, hops and sets the offsets at each tile's entry edge.
    uint32 do_drive_hops(uint32 distance);
    // prefetch_next_tile within four frames of the hop.
    uint32 prefetch_near_tiles(uint32 steps_per_frame) const;

    static uint16 diagonal_multiplier;
    static uint16 old_diagonal_multiplier;
    static uint16 diagonal_vehicle_steps_per_tile;
    static uint16 old_diagonal_vehicle_steps_per_tile;
    static uint32 leave_tile_searches;
};

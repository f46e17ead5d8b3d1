// Base of the ownerless city traffic on roads (city cars, pedestrians): a mover on the frame
// clock with a lifetime and a movement budget, saved in its ground's object list. No allocation.
#pragma once

#include "jortypes.h"
#include "sync_steppable.h"
#include "vehicle/jorvehicle.h"

class grund_t;
class loadsave_t;
class player_t;

class road_user_t : public vehicle_base_t, public sync_steppable {
public:
    // The empty object a savegame record fills: position invalid, owned by the public player.
    road_user_t();
    // A road user on gr (which must exist), heading along a road direction chosen from random
    // (a 16-bit number of the synchronised generator) towards a connected neighbour.
    road_user_t(grund_t* gr, uint16 random);
    // Marks the screen area of the current image dirty.
    ~road_user_t() override;

    waytype_t get_waytype() const override { return road_wt; }
    // The common record of road users; subclasses call it first in theirs. Saving leaves the
    // live object unchanged.
    void rdwr(loadsave_t* file) override;
    // Repairs a broken loaded direction toward pos_next; height offsets on the own ground,
    // then the image.
    void finish_rd() override;
    // Opens the info window only with the road user information setting on.
    void show_info() override;
    // Anyone may remove city traffic.
    const char* is_deletable(const player_t*) override { return nullptr; }
    bool is_flying() const override { return false; }

    // The kinds move and choose their tiles themselves.
    grund_t* hop_check() override = 0;
    void hop(grund_t* gr) override = 0;

    uint32 get_weg_next() const { return weg_next; }
    sint32 get_time_to_life() const { return time_to_life; }
    // 0 or below makes the object vanish at its next step.
    void set_time_to_life(sint32 t) { time_to_life = t; }

protected:
    // A single or diagonal direction: the only ones a mover can take.
    static bool is_drivable(ribi_t::ribi r);
    // Heads for pos_next (north when that gives no drivable direction).
    void repair_direction();

    // Movement budget not yet driven, in do_drive's distance units.
    uint32 weg_next = 0;
    // Remaining lifetime in ms of game time.
    sint32 time_to_life = 0;
};

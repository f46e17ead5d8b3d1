// A level crossing on a ground with two ways: the barrier images of its crossing type and its
// share in the crossing logic of its line, which decides who may pass.
// Registering with the logic walks the line of neighbouring crossings (a few tiles).
#pragma once

#include <mutex>

#include "dataobj/crossing_logic.h"
#include "jorobj.h"

class crossing_desc_t;

// Held around attaching to a logic and reading its state; the logic's own calls take it again.
extern std::recursive_mutex crossing_logic_mutex;

class crossing_t : public obj_no_info_t {
public:
    // Enters the savegame reader of crossings with the object lists.
    static void register_loader();

    // ns: the way of the type's second way type runs north-south.
    crossing_t(player_t* owner, koord3d pos, const crossing_desc_t* desc, uint8 ns);
    // Reads the record and attaches to a logic; a stream error when no type fits.
    explicit crossing_t(loadsave_t* file);
    // Leaves the crossing logic.
    ~crossing_t() override;

    typ get_typ() const override { return crossing; }
    const char* get_name() const override { return "Kreuzung"; }
    // Only a real season change (not the snow line) leaves the images alone.
    bool check_season(bool calc_only_season_change) override;
    // Turns the position and swaps the orientation.
    void rotate90() override;
    image_id get_image() const override { return image; }
    image_id get_front_image() const override { return foreground_image; }
    void rdwr(loadsave_t* file) override;
    // Picks the type for the ways' speeds again, fixes the orientation and attaches to the logic.
    void finish_rd() override;
    void info(cbuffer_t& buf) const override;
    // A crossing of the public company may be removed by anybody.
    const char* is_deletable(const player_t* p) override;
    void calc_image() override;

    // Takes the logic's state and redraws.
    void state_changed();
    // Forwarded to the logic; true without one.
    bool request_crossing(const vehicle_base_t* v) { return logic ? logic->request_crossing(v) : true; }
    void add_to_crossing(const vehicle_base_t* v) {
        if (logic) logic->add_to_crossing(v);
    }
    void release_crossing(const vehicle_base_t* v) {
        if (logic) logic->release_crossing(v);
    }

    const crossing_desc_t* get_desc() const { return desc; }
    crossing_logic_t* get_logic() const { return logic; }
    void set_logic(crossing_logic_t* l) { logic = l; }
    uint8 get_dir() const { return ns; }
    crossing_state_t get_state() const { return (crossing_state_t)state; }

private:
    // Joins the logic of the line under the lock.
    void attach();

    crossing_logic_t* logic = nullptr;
    const crossing_desc_t* desc = nullptr;
    image_id image = IMG_EMPTY;
    image_id foreground_image = IMG_EMPTY;
    uint8 ns = 0;
    uint8 state = CROSSING_INVALID;
};

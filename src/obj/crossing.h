// A level crossing on a ground with two ways: the barrier images of its crossing type and its
// share in the crossing logic of its line, which decides who may pass.
// Registering with the logic walks the line of neighbouring crossings (a few tiles).
#pragma once

#include <mutex>

#include "dataobj/crossing_logic.h"
#include "jorobj.h"

class crossing_desc_t;

// Held around the logic's add and recalc_state while loading, and around reading its state.
extern std::mutex crossing_logic_mutex;

class crossing_t : public obj_no_info_t {
public:
    // ns: the way of the type's second way type runs north-south.
    crossing_t(player_t* owner, koord3d pos, const crossing_desc_t* desc, uint8 ns);
    // Leaves the crossing logic.
    ~crossing_t() override;

    typ get_typ() const override { return crossing; }
    const char* get_name() const override { return "Kreuzung"; }
    image_id get_image() const override { return image; }
    image_id get_front_image() const override { return foreground_image; }
    // Registers with the logic of its line.
    void finish_rd() override;
    void calc_image() override;

    // Takes the logic's state and redraws.
    void state_changed();

    const crossing_desc_t* get_desc() const { return desc; }
    crossing_logic_t* get_logic() const { return logic; }
    void set_logic(crossing_logic_t* l) { logic = l; }
    uint8 get_dir() const { return ns; }
    crossing_state_t get_state() const { return (crossing_state_t)state; }

private:
    crossing_logic_t* logic = nullptr;
    const crossing_desc_t* desc;
    image_id image = IMG_EMPTY;
    image_id foreground_image = IMG_EMPTY;
    uint8 ns;
    uint8 state = CROSSING_INVALID;
};

// A pedestrian: eye candy that walks the sidewalks near stops for a few seconds, choosing a
// random way at junctions and turning at dead ends; with the registry of its kinds. It blocks
// nothing; steps allocate nothing.
#pragma once

#include "dataobj/koord3d.h"
#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/weighted_vector_tpl.h"
#include "vehicle/road_user.h"

class cbuffer_t;
class grund_t;
class loadsave_t;
class pedestrian_desc_t;

class pedestrian_t : public road_user_t {
public:
    // Keeps the kind by name; a same-named earlier kind is replaced (logged as doubled).
    static bool register_desc(const pedestrian_desc_t* desc);
    // Builds the weighted list, in name order so that every machine draws the same kind.
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const pedestrian_desc_t* find_desc(const char* name);
    static const weighted_vector_tpl<const pedestrian_desc_t*>& get_list() { return list; }
    // Creates up to four walking pedestrians at pos (only on a straight road or a bend) and
    // lowers count by the number made.
    static void generate_pedestrians_at(koord3d pos, int& count);
    // The same at pos, then at its neighbours north, south, east and west while count lasts.
    static void generate_pedestrians_near(koord3d pos, int& count);
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();
    // Enters the savegame reader of pedestrians (object types 64 and 42) with the object lists.
    static void register_loader();
    // Lifetimes in ms, one drawn for each new pedestrian.
    static constexpr sint32 strecke[8] = {6000, 11000, 15000, 20000, 25000, 30000, 35000, 40000};
    // Walking speed in do_drive units per ms.
    static constexpr uint32 WALK_SPEED = 128;

    // A pedestrian of a kind drawn from the list on gr; the caller enters it into the ground
    // and the world's sync list. The list must not be empty.
    explicit pedestrian_t(grund_t* gr);
    // Reads a pedestrian; it joins the sync list only with a known kind (else the object list
    // drops it).
    explicit pedestrian_t(loadsave_t* file);
    // Leaves the sync list while its lifetime lasts (deleted from outside).
    ~pedestrian_t() override;
    // Pedestrians come from blocks of a few dozen, a freed one reused first: the frame clock
    // steps all of them every frame, and together they cover few cache lines and pages.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    const char* get_name() const override { return "Fussgaenger"; }
    typ get_typ() const override { return pedestrian; }
    void rotate90() override;
    // The stored image, or the animation frame of the current step.
    image_id get_image() const override;
    using road_user_t::get_image;
    void rdwr(loadsave_t* file) override;
    void info(cbuffer_t& buf) const override;
    void calc_image() override;
    // The ground at pos_next while it has a road; else the pedestrian vanishes (null).
    grund_t* hop_check() override;
    // Walks onto gr and chooses the next tile: straight on, a random turn, or back at a dead end.
    void hop(grund_t* gr) override;
    // Places the figure on its side of the road.
    void add_screen_offset(int& x, int& y, int raster_width) const override;
    // Steps the walk; between hops, with nothing to redraw, it asks the frame clock to leave it
    // asleep until the next hop or its end, and makes up the frames it slept at its next step.
    sync_result sync_step(uint32 delta_t) override;
    void sync_wake() override;
    uint32 get_sync_sleep() const override { return sync_sleep; }
    void sync_skip(uint32 delta_t) override;
    // Brings the walk up to the frame clock (while asleep, the fields lag behind it).
    void catch_up();
    bool is_asleep() const { return asleep; }
    // Lane 0 or 4 by the direction and the side the figure walks on.
    void calc_disp_lane();

    const pedestrian_desc_t* get_desc() const { return desc; }
    uint16 get_animation_steps() const { return animation_steps; }
    uint16 get_steps_offset() const { return steps_offset; }
    uint16 get_ped_offset() const { return ped_offset; }
    bool is_on_left() const { return on_left; }
    void set_on_left(bool v) { on_left = v; }

private:
    const pedestrian_desc_t* desc = nullptr;
    // Running step counter of the animation.
    uint16 animation_steps = 0;
    // Steps added to steps for drawing (the figure starts part-way in after a dead end).
    uint16 steps_offset = 0;
    // The kind's lateral distance from the road's centre, in steps.
    uint16 ped_offset = 0;
    // Walks on the left side of the road relative to its direction.
    bool on_left = false;
    // The grounds of the current and the next tile as of the last hop: only asked of the cache
    // ahead (they may be gone since), never read through.
    const void* ground_here = nullptr;
    const void* ground_next = nullptr;

    // The time the last step asked the frame clock to leave it unstepped.
    uint32 sync_sleep = 0;
    // The frame clock's time the fields are as of while asleep.
    uint32 asleep_since = 0;
    // Left unstepped by the frame clock until the time it was told.
    bool asleep = false;

    // Falls asleep until the next hop or the end of its life if this frame allows it (true).
    bool plan_sleep();
    // Asks the cache for the map squares, grounds and objects a frame soon will look up, if
    // it hops or vanishes then.
    void ask_ahead(uint32 delta_t);

    static stringhashtable_tpl<const pedestrian_desc_t*> table;
    static weighted_vector_tpl<const pedestrian_desc_t*> list;
};

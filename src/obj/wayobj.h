// An object laid along a way on one tile, above all the overhead line that electrifies a track
// and limits its speed; with the registry of way-object types and the placing along a way.
// Image calculation is serialised process-wide and may recompute the neighbours' objects.
#pragma once

#include "dataobj/ribi.h"
#include "jorobj.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"

class grund_t;
class weg_t;
class tool_selector_t;
class tool_t;
class way_obj_desc_t;

class wayobj_t : public obj_no_info_t {
public:
    // The direction value of an object whose directions come from its way in finish_rd.
    static constexpr uint8 dir_unknown = 127;
    // The id of the way-object build tools.
    static constexpr uint16 TOOL_BUILD_WAYOBJ = 18;

    // The fastest overhead line for tracks; null when the pak set has none.
    static const way_obj_desc_t* default_oberleitung;

    // Keeps the type by name and makes its build tool; a same-named earlier one and its tool
    // are replaced. True.
    static bool register_desc(way_obj_desc_t* desc);
    // Chooses the default overhead line; warns when there is no way object at all. True.
    static bool successfully_loaded();
    // The type of that name, or null.
    static const way_obj_desc_t* find_desc(const char* name);
    // The first overhead line for that way type in registry order, available in the month
    // (0: any); null when none.
    static const way_obj_desc_t* get_overhead_line(waytype_t wt, uint16 time);
    // Places a way object of desc at pos or adds the directions dir to the one there; an
    // existing one of the same way type is replaced unless it is kept (faster and
    // keep_existing_faster_way, another company's, or the same type). Links the neighbours.
    static void extend_wayobj(koord3d pos, player_t* owner, ribi_t::ribi dir, const way_obj_desc_t* desc,
                              bool keep_existing_faster_way);
    // Adds to the selector the build tools of the way type, in menu order, available this month,
    // unless the scenario forbids the way-object tool.
    static void fill_menu(tool_selector_t* selector, waytype_t wtyp, sint16);
    // The menu order: by way type, top speed, then name.
    static bool compare_wayobj_desc(const way_obj_desc_t* a, const way_obj_desc_t* b);
    // Enters the savegame reader of this kind with the object lists; objects whose type is
    // unknown are dropped there.
    static void register_loader();
    // Removes the objects whose way disappeared while images were computed inside another
    // calculation or a map-wide loop; runs by itself after any outermost calculation.
    static void remove_orphans();
    // Drops the queue unprocessed, for a world that goes as a whole with the queued objects.
    static void forget_orphans();

    // Forgets all types and deletes their build tools (tests and pak reloads).
    static void clear_descs();

    // No costs: the caller books them.
    wayobj_t(koord3d pos, player_t* owner, ribi_t::ribi dir, const way_obj_desc_t* desc);
    explicit wayobj_t(loadsave_t* file);
    // Takes back the maintenance, un-electrifies the way and detaches the neighbours.
    ~wayobj_t() override;

    // The removal costs the price again.
    void cleanup(player_t* player) override;
    typ get_typ() const override { return wayobj; }
    waytype_t get_waytype() const override;
    void rotate90() override;
    // The back image, behind vehicles.
    image_id get_image() const override;
    image_id get_front_image() const override;
    void rdwr(loadsave_t* file) override;
    // Repairs unknown directions, electrifies and slows the way, books the maintenance.
    void finish_rd() override;
    // A way object of the public company may be removed by anybody.
    const char* is_deletable(const player_t* p) override;
    // Follows the way's directions and slope and decides on diagonal images. Without a way the
    // object removes itself (or is queued for remove_orphans): callers must not use it after.
    void calc_image() override;

    const way_obj_desc_t* get_desc() const { return desc; }
    ribi_t::ribi get_dir() const { return dir; }
    // Stores the directions and recomputes the images.
    void set_dir(ribi_t::ribi d);
    bool is_diagonal() const { return diagonal; }
    // The directions of the way object of type wt on start's neighbour in direction dir, 0 without.
    static ribi_t::ribi find_next_ribi(const grund_t* start, ribi_t::ribi dir, waytype_t wt);

private:
    // The image of the back or the front layer by slope, diagonal or directions.
    image_id layer_image(bool front) const;
    // The way the object follows on gr, or null.
    weg_t* followed_way(const grund_t* gr) const;

    const way_obj_desc_t* desc = nullptr;
    uint8 diagonal : 1;
    uint8 hang : 7;
    uint8 nw : 1;
    uint8 dir : 7;
    // finish_rd booked the maintenance and electrified the way; the destructor undoes only that.
    bool placed = false;
};

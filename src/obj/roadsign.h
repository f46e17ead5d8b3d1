// A sign on a way (plain, one-way, private road or traffic light) and the registry of all sign
// and signal types. Traffic lights and private-road signs step every frame in the world's sync list.
#pragma once

#include "dataobj/koord3d.h"
#include "dataobj/ribi.h"
#include "jorobj.h"
#include "jortypes.h"
#include "sync_steppable.h"
#include "tpl/vector_tpl.h"

class grund_t;
class roadsign_desc_t;
class tool_selector_t;
class tool_t;
class weg_t;

class roadsign_t : public obj_t, public sync_steppable {
public:
    enum signalstate { rot = 0, gruen = 1, naechste_rot = 2 };

    // The last registered plain railway signal; null when there is none.
    static const roadsign_desc_t* default_signal;

    // Enters the savegame readers of signs and signals with the object lists.
    static void register_loader();

    // Keeps the type by name and makes its building tool when it has an icon; a same-named
    // earlier one is replaced (logged as doubled, its tool deleted) but not freed. True.
    static bool register_desc(roadsign_desc_t* desc);
    // Logs when the pak set has no signs. True.
    static bool successfully_loaded();
    // The type of that name, or null.
    static const roadsign_desc_t* find_desc(const char* name);
    // The first type in registry order whose flags are exactly flag, of that way type and
    // available in the month (0: any); null when none.
    static const roadsign_desc_t* roadsign_search(uint16 flag, waytype_t wt, uint16 time);
    // Every type of the way type available in the world's timeline month, in registry order.
    // The same vector is refilled by the next call.
    static const vector_tpl<const roadsign_desc_t*>& get_available_signs(waytype_t wt);
    // Adds to the selector the building tools of the way type available now, in menu order
    // (plain signs, then the kinds by flags with choose signals 120 higher, then by name),
    // unless the scenario forbids the sign tool.
    static void fill_menu(tool_selector_t* selector, waytype_t wt, sint16 sound_ok);
    // Menu order: true when a comes before b.
    static bool compare_roadsign_desc(const roadsign_desc_t* a, const roadsign_desc_t* b);
    // Forgets all types without deleting them, deleting their building tools (tests, reloads).
    static void clear_descs();

    // An automatic sign enters the world's sync list; a private-road sign lets only its owner pass.
    roadsign_t(player_t* player, koord3d pos, ribi_t::ribi dir, const roadsign_desc_t* desc,
               bool preview = false);
    explicit roadsign_t(loadsave_t* file);
    // Undoes the way's mask and sign flags and leaves the sync list.
    ~roadsign_t() override;

    // Books the removal (the full price) to player.
    void cleanup(player_t* player) override;
    const char* get_name() const override { return "Roadsign"; }
    typ get_typ() const override { return roadsign; }
    waytype_t get_waytype() const override;
    void rotate90() override;
    image_id get_image() const override { return image; }
    image_id get_front_image() const override { return foreground_image; }
    void rdwr(loadsave_t* file) override;
    // Sets the way's flags and mask again; logs and does nothing without the way.
    void finish_rd() override;
    void info(cbuffer_t& buf) const override;
    // One-way signs look up their intersection; the sign windows are not built yet.
    void show_info() override;
    // The front image at the front offsets.
    void display_after(int xpos, int ypos, sint8 clip_num) const override;
    void calc_image() override;

    // Traffic lights switch their phase; private-road signs show their gate for the active company.
    sync_result sync_step(uint32 delta_t) override;

    // Faces ribi and restricts the way (not for previews, which keep their old direction).
    void set_dir(ribi_t::ribi ribi);
    ribi_t::ribi get_dir() const { return dir; }
    void set_state(signalstate s) {
        state = s;
        calc_image();
    }
    signalstate get_state() const { return (signalstate)state; }
    // The way's direction mask: dir when it is a single direction, else none.
    ribi_t::ribi calc_mask() const { return ribi_t::is_single(dir) ? dir : (ribi_t::ribi)ribi_t::none; }
    // Bit n lets company n pass a private road.
    uint16 get_player_mask() const { return (uint16)(ticks_ns | (ticks_ow << 8)); }
    bool is_automatic() const { return automatic; }
    bool is_preview() const { return preview; }
    uint8 get_ticks_ns() const { return ticks_ns; }
    uint8 get_ticks_ow() const { return ticks_ow; }
    uint8 get_ticks_offset() const { return ticks_offset; }
    uint8 get_open_direction() const { return open_direction; }
    void set_ticks_ns(uint8 t) { ticks_ns = t; }
    void set_ticks_ow(uint8 t) { ticks_ow = t; }
    void set_ticks_offset(uint8 t) { ticks_offset = t; }
    void set_open_direction(uint8 d) { open_direction = d; }
    uint8 get_lane_affinity() const { return lane_affinity; }
    void set_lane_affinity(uint8 l) { lane_affinity = l; }
    bool is_guide_signal() const { return guide_signal; }
    void set_guide_signal(bool g) { guide_signal = g; }
    sint8 get_after_xoffset() const { return after_xoffset; }
    sint8 get_after_yoffset() const { return after_yoffset; }
    koord3d get_intersection_pos() const { return intersection_pos; }
    const roadsign_desc_t* get_desc() const { return desc; }
    // The junction a one-way road from this sign leads to, or koord3d::invalid.
    koord3d get_intersection() const;

protected:
    // The ground's way of the sign's way type (tram signs stand on the track); null without.
    weg_t* find_way(const grund_t* gr) const;
    // Left placement for this sign kind under the world's traffic settings.
    bool left_placement() const;
    // The slope part of the image choice: yoff and after_yoffset.
    void calc_slope_offsets(const grund_t* gr, bool left);
    // The facing directions restricted at a tunnel portal seen from above.
    static ribi_t::ribi portal_dirs(const grund_t* gr, ribi_t::ribi dirs);
    // Places images base+0 (north) .. base+3 (east) for the directions as plain signs do.
    void place_dir_images(ribi_t::ribi dirs, uint16 base, bool left, image_id& back, image_id& front);
    // A signal kind (block, pre, long-block or priority signal) or one-way: restricts the way.
    bool restricts_way() const;
    // Decides automatic from the descriptor and joins the sync list when it is.
    void init_automatic();

    image_id image = IMG_EMPTY;
    image_id foreground_image = IMG_EMPTY;
    uint8 state : 2;
    uint8 dir : 4;
    uint8 automatic : 1;
    uint8 preview : 1;
    uint8 ticks_ns = 16;
    uint8 ticks_ow = 16;
    uint8 ticks_offset = 0;
    uint8 open_direction = 0xA5;
    bool guide_signal = false;
    sint8 after_yoffset = 0;
    sint8 after_xoffset = 0;
    uint8 lane_affinity = 4;
    koord3d intersection_pos{0, 0, 0};
    const roadsign_desc_t* desc = nullptr;

private:
    // A private-road sign: image by north and the gate for the active company.
    uint16 private_image_index() const;
    // Reads the record's fields (after the object record) and finds the type.
    void rdwr_fields(loadsave_t* file);
};

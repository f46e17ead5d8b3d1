// The base of every way on a ground (road, track, canal, runway ...): descriptor, directions,
// speed limit, flags, images and two months of traffic statistics.
// A way is a map object of type obj_t::way and always stands at index 0 or 1 of its ground;
// every way is in one global list (no lock: ways are made and deleted on the main thread).
#pragma once

#include "dataobj/ribi.h"
#include "jorobj.h"
#include "tpl/vector_tpl.h"

class way_desc_t;

class weg_t : public obj_no_info_t {
public:
    enum {
        HAS_SIDEWALK = 0x01,
        IS_ELECTRIFIED = 0x02,
        HAS_SIGN = 0x04,
        HAS_SIGNAL = 0x08,
        HAS_WAYOBJ = 0x10,
        HAS_CROSSING = 0x20,
        IS_DIAGONAL = 0x40,
        IS_SNOW = 0x80
    };
    enum way_statistics { WAY_STAT_GOODS = 0, WAY_STAT_CONVOIS = 1, MAX_WAY_STATISTICS = 2 };
    enum image_type { image_flat = 0, image_slope = 1, image_diagonal = 2, image_switch = 3 };

    // Reads a way of one way type from its record; the way kinds have built-in readers,
    // a registered one replaces the built-in one of its type.
    typedef weg_t* (*reader_t)(loadsave_t* file);
    static void register_reader(waytype_t wt, reader_t reader);
    // The reader of the way type, null when there is none.
    static reader_t get_reader(waytype_t wt);

    // A new empty way of the kind for wt with the kind's default descriptor; null for way
    // types without a way kind. The caller owns it until it is put on a ground.
    static weg_t* alloc(waytype_t wt);
    static const char* waytype_to_string(waytype_t wt);
    static vector_tpl<weg_t*>& get_alle_wege();
    // The process-wide recursive lock of way image calculation (bridges take it too).
    static void lock_mutex();
    static void unlock_mutex();

    weg_t() { init(); }
    explicit weg_t(koord3d pos) : obj_no_info_t(pos) { init(); }
    // Leaves the global list and takes the maintenance off the owner.
    ~weg_t() override;

    const char* get_name() const override;
    typ get_typ() const override { return way; }
    waytype_t get_waytype() const override = 0;
    image_id get_image() const override { return image; }
    image_id get_front_image() const override { return foreground_image; }
    // Follows the snow line (not the season); the way always stays.
    bool check_season(bool calc_only_season_change) override;
    // Turns position and directions.
    void rotate90() override;
    // A way of the public company may be removed by anybody.
    const char* is_deletable(const player_t* p) override;
    // The common way record: owner, directions, speed limit, flags and statistics.
    void rdwr(loadsave_t* file) override;
    // Books the maintenance to the owner.
    void finish_rd() override;
    void info(cbuffer_t& buf) const override;
    // Chooses the images for directions, slope, snow and diagonals; refreshes neighbours.
    void calc_image() override;
    // While set (by one thread, around a pass that computes the images of every way of the map,
    // as finishing a load does) calc_image leaves the neighbours to the pass.
    static bool neighbours_in_pass;

    virtual void init_statistics();
    // Last month takes this month's counters; this month starts at 0.
    virtual void new_month();
    // The directions without those of the mask.
    virtual ribi_t::ribi get_ribi() const { return (ribi_t::ribi)(ribi & ~ribi_maske); }

    // Resets every field to those of a new way and enters the global list (once).
    void init();

    // Stores the descriptor and takes its speed (50 at most for a road with sidewalk).
    void set_desc(const way_desc_t* d);
    const way_desc_t* get_desc() const { return desc; }
    // Recomputes the sign, signal and crossing flags and the crossing's speed limit.
    void count_sign();
    // Recomputes IS_DIAGONAL from the neighbours' directions.
    void check_diagonal();
    // Sets back and front image from the descriptor for that image family.
    void set_images(image_type typ, uint8 ribi_or_slope, bool snow, bool switch_nw = false);

    void set_max_speed(sint32 s) { max_speed = (uint16)s; }
    sint32 get_max_speed() const { return max_speed; }
    void ribi_add(ribi_t::ribi r) { ribi = (uint8)(ribi | r); }
    void ribi_rem(ribi_t::ribi r) { ribi = (uint8)(ribi & ~r); }
    void set_ribi(ribi_t::ribi r) { ribi = (uint8)r; }
    ribi_t::ribi get_ribi_unmasked() const { return ribi; }
    void set_ribi_maske(ribi_t::ribi r) { ribi_maske = (uint8)r; }
    ribi_t::ribi get_ribi_maske() const { return ribi_maske; }
    uint8 get_flags() const { return flags; }
    void set_gehweg(bool on) { set_flag_bit(HAS_SIDEWALK, on); }
    bool hat_gehweg() const { return flags & HAS_SIDEWALK; }
    void set_electrify(bool on) { set_flag_bit(IS_ELECTRIFIED, on); }
    bool is_electrified() const { return flags & IS_ELECTRIFIED; }
    bool has_sign() const { return flags & HAS_SIGN; }
    bool has_signal() const { return flags & HAS_SIGNAL; }
    bool has_wayobj() const { return flags & HAS_WAYOBJ; }
    bool is_crossing() const { return flags & HAS_CROSSING; }
    bool is_diagonal() const { return flags & IS_DIAGONAL; }
    bool is_snow() const { return flags & IS_SNOW; }
    void clear_crossing() { flags &= ~HAS_CROSSING; }
    void clear_sign_flag() { flags &= ~(HAS_SIGN | HAS_SIGNAL); }
    sint16 get_statistics(int month, int type) const { return statistics[month][type]; }
    // Adds to this month's counter; the counter stops at the sint16 limits.
    void book(int amount, int type) { statistics[0][type] = saturated_add(statistics[0][type], amount); }
    void set_image(image_id i) { image = i; }
    void set_foreground_image(image_id i) { foreground_image = i; }

    // a + b held within the sint16 range.
    static sint16 saturated_add(sint16 a, sint32 b) {
        const sint32 v = (sint32)a + b;
        return (sint16)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }

protected:
    // Chooses a descriptor for a stored name: the name, then second (the kind's second
    // choice, may be null), then the fallback, reporting a missing name and logging the warning fmt (stored
    // name, chosen name, stored speed) under label when the name is unknown.
    static const way_desc_t* find_loaded_desc(const char* name, const way_desc_t* second,
                                              const way_desc_t* fallback, const char* label, const char* fmt,
                                              sint32 old_max_speed);

    const way_desc_t* desc;

private:
    void set_flag_bit(uint8 bit, bool on) { flags = on ? (uint8)(flags | bit) : (uint8)(flags & ~bit); }
    // The snow state of the way on its ground.
    bool snow_here(const class grund_t* gr) const;

    image_id image;
    image_id foreground_image;
    // [0] this month, [1] last month.
    sint16 statistics[2][MAX_WAY_STATISTICS];
    uint16 max_speed;
    uint8 ribi : 4;
    uint8 ribi_maske : 4;
    uint8 flags;
    // This way's index in the list of all ways; UINT32_MAX while it is in none. A way leaves
    // the list in O(1): the last one takes its place.
    uint32 all_ways_index = UINT32_MAX;
};

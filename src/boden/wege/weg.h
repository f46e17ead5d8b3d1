// The base of every way on a ground (road, track, canal, runway ...): directions, speed limit,
// flags and traffic statistics. Only the base so far; the way kinds derive from it.
// A way is a map object of type obj_t::way and always stands at index 0 or 1 of its ground.
#pragma once

#include "dataobj/ribi.h"
#include "jorobj.h"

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
    enum { WAY_STAT_GOODS = 0, WAY_STAT_CONVOIS = 1, MAX_WAY_STATISTICS = 2 };

    // Reads a way of one way type from its record; the way kinds register theirs.
    typedef weg_t* (*reader_t)(loadsave_t* file);
    static void register_reader(waytype_t wt, reader_t reader);
    // The registered reader of the way type, null when none.
    static reader_t get_reader(waytype_t wt);

    weg_t() { init(); }
    explicit weg_t(koord3d pos) : obj_no_info_t(pos) { init(); }

    typ get_typ() const override { return way; }
    waytype_t get_waytype() const override = 0;
    image_id get_image() const override { return image; }
    image_id get_front_image() const override { return foreground_image; }
    // Turns position and directions.
    void rotate90() override;
    // A way of the public company may be removed by anybody.
    const char* is_deletable(const player_t* p) override;
    // The common way record: owner, directions, speed limit, flags and statistics.
    void rdwr(loadsave_t* file) override;

    // Resets every field to those of a new way.
    void init();

    const way_desc_t* get_desc() const { return desc; }
    void set_max_speed(sint32 s) { max_speed = (uint16)s; }
    sint32 get_max_speed() const { return max_speed; }
    void ribi_add(ribi_t::ribi r) { ribi = (uint8)(ribi | r); }
    void ribi_rem(ribi_t::ribi r) { ribi = (uint8)(ribi & ~r); }
    void set_ribi(ribi_t::ribi r) { ribi = (uint8)r; }
    ribi_t::ribi get_ribi_unmasked() const { return ribi; }
    void set_ribi_maske(ribi_t::ribi r) { ribi_maske = (uint8)r; }
    ribi_t::ribi get_ribi_maske() const { return ribi_maske; }
    // The directions without those of the mask.
    virtual ribi_t::ribi get_ribi() const { return (ribi_t::ribi)(ribi & ~ribi_maske); }
    uint8 get_flags() const { return flags; }
    void set_gehweg(bool on) { flags = on ? (flags | HAS_SIDEWALK) : (flags & ~HAS_SIDEWALK); }
    bool hat_gehweg() const { return flags & HAS_SIDEWALK; }
    bool is_crossing() const { return flags & HAS_CROSSING; }
    sint16 get_statistics(int month, int type) const { return statistics[month][type]; }
    void book(int amount, int type) { statistics[0][type] = (sint16)(statistics[0][type] + amount); }
    void set_image(image_id i) { image = i; }
    void set_foreground_image(image_id i) { foreground_image = i; }

protected:
    const way_desc_t* desc;

private:
    image_id image;
    image_id foreground_image;
    // [0] this month, [1] last month.
    sint16 statistics[2][MAX_WAY_STATISTICS];
    uint16 max_speed;
    uint8 ribi : 4;
    uint8 ribi_maske : 4;
    uint8 flags;
};

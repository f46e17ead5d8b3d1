// The base of everything that stands on a ground and lives in its object list: position,
// drawing offset, owner and flags. 16 bytes on 64-bit (vtable, koord3d with the x offset in its
// padding byte, the y offset, one byte).
#pragma once

#include <atomic>

#include "dataobj/koord3d.h"
#include "dataobj/koord3d_spare.h"
#include "display/image_id.h"
#include "jortypes.h"

class cbuffer_t;
class karte_t;
class loadsave_t;
class player_t;

class obj_t {
public:
    enum flag_values { no_flags = 0, dirty = 1, not_on_map = 2, is_vehicle = 4, highlight = 8 };

    // The type number; also the object's id in savegames. The old_ numbers occur only in
    // old savegames; 6 has no name.
    enum typ {
        undefined = -1,
        obj = 0,
        baum = 1,
        zeiger = 2,
        wolke = 3,
        sync_wolke = 4,
        async_wolke = 5,
        gebaeude = 7,
        signal = 8,
        bruecke = 9,
        tunnel = 10,
        old_gebaeudefundament = 11,
        bahndepot = 12,
        strassendepot = 13,
        schiffdepot = 14,
        raucher = 15,
        leitung = 16,
        pumpe = 17,
        senke = 18,
        roadsign = 19,
        pillar = 20,
        airdepot = 21,
        monoraildepot = 22,
        tramdepot = 23,
        maglevdepot = 24,
        wayobj = 25,
        way = 26,
        label = 27,
        field = 28,
        crossing = 29,
        groundobj = 30,
        narrowgaugedepot = 31,
        old_automobil = 32,
        old_waggon = 33,
        old_schiff = 34,
        old_aircraft = 35,
        old_monorailwaggon = 36,
        old_verkehr = 41,
        old_fussgaenger = 42,
        pedestrian = 64,
        road_user = 65,
        road_vehicle = 66,
        rail_vehicle = 67,
        monorail_vehicle = 68,
        maglev_vehicle = 69,
        narrowgauge_vehicle = 70,
        water_vehicle = 80,
        air_vehicle = 81,
        movingobj = 82,
        old_choosesignal = 95,
        old_presignal = 96,
        old_roadsign = 97,
        old_pillar = 98,
        old_airdepot = 99,
        old_monoraildepot = 100,
        old_tramdepot = 101
    };

    // The owner number of an object without owner.
    static constexpr uint8 NO_OWNER = 15;

    // Whether objects of kind t are depots (a depot_t of one way type each); a mask test, cheap
    // enough for the loops over a ground's objects.
    static constexpr bool is_depot(typ t) {
        constexpr uint64 depots = 1ull << bahndepot | 1ull << strassendepot | 1ull << schiffdepot |
                                  1ull << airdepot | 1ull << monoraildepot | 1ull << tramdepot |
                                  1ull << maglevdepot | 1ull << narrowgaugedepot;
        return (uint32)t < 64 && ((depots >> t) & 1) != 0;
    }

    // Draw every owned object blended with its owner's colour.
    static bool show_owner;
    // Told of every object as it is deleted (the window layer drops views of it); may be null.
    static void (*on_delete)(const obj_t* obj);

    obj_t();
    explicit obj_t(koord3d pos);
    virtual ~obj_t();
    obj_t(const obj_t&) = delete;
    obj_t& operator=(const obj_t&) = delete;

    // Resets position, offsets, owner and flags to those of a new object.
    void init();

    // A changed position marks the object dirty.
    void set_pos(koord3d k) {
        if (k != pos) {
            set_flag(dirty);
            pos = k;
        }
    }
    koord3d get_pos() const { return pos; }

    sint8 get_xoff() const { return pos.spare; }
    sint8 get_yoff() const { return yoff; }
    void set_xoff(sint8 x) { pos.spare = x; }
    void set_yoff(sint8 y) { yoff = y; }

    // The byte of owner and flags is read and written atomically: drawing threads whose strips
    // share a tile may mark the same object dirty at once.
    void set_flag(flag_values f) { byte().fetch_or((uint8)(f << 4), std::memory_order_relaxed); }
    void clear_flag(flag_values f) { byte().fetch_and((uint8) ~(f << 4), std::memory_order_relaxed); }
    bool get_flag(flag_values f) const { return ((load_byte() >> 4) & f) != 0; }
    bool is_moving() const { return get_flag(is_vehicle); }

    uint8 get_player_nr() const { return load_byte() & 15; }
    void set_player_nr(uint8 n) {
        std::atomic_ref<uint8> b = byte();
        uint8 old = b.load(std::memory_order_relaxed);
        while (!b.compare_exchange_weak(old, (uint8)((old & 0xF0) | (n & 15)), std::memory_order_relaxed)) {}
    }
    // The world's slot number of p; null means no owner.
    void set_owner(player_t* p);
    // The company in the owner's slot; null without owner or for an empty slot.
    player_t* get_owner() const;

    // Called with the removing company before a list or a way removal deletes the object.
    virtual void cleanup(player_t*) {}
    virtual const char* get_name() const { return "Ding"; }
    virtual typ get_typ() const = 0;
    virtual waytype_t get_waytype() const { return invalid_wt; }
    // False asks the object list to delete the object.
    virtual bool check_season(bool /*calc_only_season_change*/) { return true; }
    // Turns position and offsets with the map (a quarter turn clockwise).
    virtual void rotate90();
    virtual image_id get_image() const = 0;
    // The n-th upper layer of a multi-layer image.
    virtual image_id get_image(int /*n*/) const { return IMG_EMPTY; }
    virtual image_id get_front_image() const { return IMG_EMPTY; }
    // Colour with transparency bits (0x780000) in which the outline image is blended.
    virtual uint32 get_outline_colour() const { return 0; }
    virtual image_id get_outline_image() const { return IMG_EMPTY; }
    // The common record: offsets and owner (and the position before version 101000).
    virtual void rdwr(loadsave_t* file);
    // Rebuilds derived state after the whole map is loaded.
    virtual void finish_rd() {}
    // Appends the owner line.
    virtual void info(cbuffer_t& buf) const;
    // Opens the object's information window under its address (or raises the open one).
    virtual void show_info();
    // True when the object's life is managed elsewhere: an object list then never deletes it.
    virtual bool has_managed_lifecycle() const { return false; }
    // The refusal text, or null when p may remove the object.
    virtual const char* is_deletable(const player_t* p);
    // Draws the front image (in front of vehicles) at the object's offset.
    virtual void display_after(int xpos, int ypos, sint8 clip_num) const;
    virtual void display_overlay(int /*xpos*/, int /*ypos*/) const {}
    virtual void calc_image() {}

    // Draws all image layers, the outline or the highlight at the object's offset.
    void display(int xpos, int ypos, sint8 clip_num) const;
    // Marks the screen area of img drawn at this object's place with vertical offset yoff;
    // nothing without a view or for the empty image.
    void mark_image_dirty(image_id img, sint8 yoff) const;
    // True at or above the world's snow line or on an arctic square.
    bool is_in_snow() const;
    // The world's year in 96 steps of an eighth of a month, 1 (early January) to 96.
    static uint32 year_phase();

protected:
    static karte_t*& welt;

    // A moving object's offset within the tile at raster width r; nothing for others.
    virtual void add_screen_offset(int& /*x*/, int& /*y*/, int /*r*/) const {}

private:
    // The position with the x offset in its spare byte.
    koord3d_spare_t<sint8> pos{koord3d::invalid, 0};
    sint8 yoff;
    std::atomic_ref<uint8> byte() { return std::atomic_ref<uint8>(owner_flags); }
    uint8 load_byte() const {
        return std::atomic_ref<uint8>(const_cast<uint8&>(owner_flags)).load(std::memory_order_relaxed);
    }
    // Owner number in the low four bits, the flags in the high four.
    uint8 owner_flags;
};

// An object whose information window does nothing (ways and crossings).
class obj_no_info_t : public obj_t {
public:
    using obj_t::obj_t;
    void show_info() override {}
};

// The eight depot kinds, one per transport: each fixes its object type, name, line type, the
// tab names and image layout of its depot window and the setting that limits its convoys'
// length. Values only; everything else is depot_t's. The length is read from the world's
// settings at each call.
#pragma once

#include "jordepot.h"

// Rail depot and base of the four other track-bound kinds, which inherit its constructors, image
// layout and length limit. It leaves the tab names to depot_t, so those kinds show the same ones.
// A change to a layout value or to the limit here reaches all five.
class bahndepot_t : public depot_t {
public:
    bahndepot_t(koord3d pos, player_t* owner, const building_tile_desc_t* tile) : depot_t(pos, owner, tile) {}
    // While depot_t's constructor reads the file, virtual calls do not yet reach the overrides of
    // this class, so the loading code there cannot rely on get_typ() or get_waytype() to tell the
    // kind. The same holds for the other depots.
    explicit bahndepot_t(loadsave_t* file) : depot_t(file) {}
    typ get_typ() const override { return bahndepot; }
    waytype_t get_waytype() const override { return track_wt; }
    const char* get_name() const override { return "Bahndepot"; }
    jorline_t::linetype get_line_type() const override { return jorline_t::trainline; }
    int get_x_grid() const override { return 24; }
    int get_y_grid() const override { return 24; }
    int get_x_placement() const override { return -25; }
    int get_y_placement() const override { return -28; }
    unsigned get_max_convoi_length() const override;
};

// A bahndepot_t by inheritance, so a cast to that class succeeds for trams too; get_typ() is what
// tells the two apart. A new kind derived this way must override type, way type, name and line
// type, or it passes for a rail depot.
class tramdepot_t : public bahndepot_t {
public:
    using bahndepot_t::bahndepot_t;
    typ get_typ() const override { return tramdepot; }
    waytype_t get_waytype() const override { return tram_wt; }
    const char* get_name() const override { return "Tramdepot"; }
    jorline_t::linetype get_line_type() const override { return jorline_t::tramline; }
};

// Differs from the rail depot only in its four identifying values; convoy length follows the rail
// setting, as there is no override here.
class monoraildepot_t : public bahndepot_t {
public:
    using bahndepot_t::bahndepot_t;
    typ get_typ() const override { return monoraildepot; }
    waytype_t get_waytype() const override { return monorail_wt; }
    const char* get_name() const override { return "Monoraildepot"; }
    jorline_t::linetype get_line_type() const override { return jorline_t::monorailline; }
};

// Like the monorail depot, takes layout and the rail convoy limit from bahndepot_t.
class maglevdepot_t : public bahndepot_t {
public:
    using bahndepot_t::bahndepot_t;
    typ get_typ() const override { return maglevdepot; }
    waytype_t get_waytype() const override { return maglev_wt; }
    const char* get_name() const override { return "Maglevdepot"; }
    jorline_t::linetype get_line_type() const override { return jorline_t::maglevline; }
};

// Also bound to the rail convoy limit, with 24 as the value when no world exists.
class narrowgaugedepot_t : public bahndepot_t {
public:
    using bahndepot_t::bahndepot_t;
    typ get_typ() const override { return narrowgaugedepot; }
    waytype_t get_waytype() const override { return narrowgauge_wt; }
    const char* get_name() const override { return "Narrowgaugedepot"; }
    jorline_t::linetype get_line_type() const override { return jorline_t::narrowgaugeline; }
};

// Derives from depot_t directly, so layout, tab names and length limit are its own and changes to
// the rail depot do not reach it.
class strassendepot_t : public depot_t {
public:
    strassendepot_t(koord3d pos, player_t* owner, const building_tile_desc_t* tile)
        : depot_t(pos, owner, tile) {}
    explicit strassendepot_t(loadsave_t* file) : depot_t(file) {}
    typ get_typ() const override { return strassendepot; }
    waytype_t get_waytype() const override { return road_wt; }
    const char* get_name() const override { return "Strassendepot"; }
    // One line type serves the whole depot: buses, which have a tab of their own below, come under
    // truckline as well.
    jorline_t::linetype get_line_type() const override { return jorline_t::truckline; }
    // The only depot here that replaces the name of the electrics tab; the others keep what
    // depot_t returns.
    const char* get_electrics_name() const override { return "TrolleyBus_tab"; }
    const char* get_passenger_name() const override { return "Bus_tab"; }
    const char* get_zieher_name() const override { return "LKW_tab"; }
    const char* get_haenger_name() const override { return "Anhaenger_tab"; }
    int get_x_grid() const override { return 24; }
    int get_y_grid() const override { return 24; }
    int get_x_placement() const override { return -20; }
    int get_y_placement() const override { return -25; }
    unsigned get_max_convoi_length() const override;
};

// Replaces three tab names and keeps depot_t's electrics name.
class schiffdepot_t : public depot_t {
public:
    schiffdepot_t(koord3d pos, player_t* owner, const building_tile_desc_t* tile)
        : depot_t(pos, owner, tile) {}
    explicit schiffdepot_t(loadsave_t* file) : depot_t(file) {}
    typ get_typ() const override { return schiffdepot; }
    waytype_t get_waytype() const override { return water_wt; }
    const char* get_name() const override { return "Schiffdepot"; }
    jorline_t::linetype get_line_type() const override { return jorline_t::shipline; }
    const char* get_passenger_name() const override { return "Ferry_tab"; }
    const char* get_zieher_name() const override { return "Schiff_tab"; }
    const char* get_haenger_name() const override { return "Schleppkahn_tab"; }
    // The grid is not square, unlike that of the other kinds: 60 wide and 46 high, so width and
    // height must not be swapped or merged into one value.
    int get_x_grid() const override { return 60; }
    int get_y_grid() const override { return 46; }
    int get_x_placement() const override { return -1; }
    int get_y_placement() const override { return -11; }
    unsigned get_max_convoi_length() const override;
};

// Replaces only the passenger and zieher tab names; the haenger and electrics names remain those
// of depot_t. Its convoy limit without a world is 1, the lowest of all kinds.
class airdepot_t : public depot_t {
public:
    airdepot_t(koord3d pos, player_t* owner, const building_tile_desc_t* tile) : depot_t(pos, owner, tile) {}
    explicit airdepot_t(loadsave_t* file) : depot_t(file) {}
    typ get_typ() const override { return airdepot; }
    waytype_t get_waytype() const override { return air_wt; }
    // Does not follow the pattern of the class name, so the name cannot be derived from the type.
    const char* get_name() const override { return "Hangar"; }
    jorline_t::linetype get_line_type() const override { return jorline_t::airline; }
    const char* get_passenger_name() const override { return "Flug_tab"; }
    const char* get_zieher_name() const override { return "aircraft_tab"; }
    int get_x_grid() const override { return 36; }
    int get_y_grid() const override { return 36; }
    int get_x_placement() const override { return -10; }
    int get_y_placement() const override { return -23; }
    unsigned get_max_convoi_length() const override;
};

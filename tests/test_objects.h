// Test stand-ins for map object kinds, ways and convoy vehicles: fake obj_t kinds with a tag
// that survives the savegame, and a world fixture with temp-file streams.
#pragma once

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "jorobj.h"
#include "jorworld.h"
#include "vehicle/vehicle.h"

// Any object type, with a tag saved behind the common record.
class test_obj_t : public obj_t {
public:
    test_obj_t(typ t, uint16 tag = 0, sint8 yoff = 0, sint8 xoff = 0) : type(t), tag(tag) {
        set_yoff(yoff);
        set_xoff(xoff);
    }
    typ get_typ() const override { return type; }
    image_id get_image() const override { return IMG_EMPTY; }
    waytype_t get_waytype() const override { return wt; }
    void rdwr(loadsave_t* file) override {
        obj_t::rdwr(file);
        file->rdwr_short(tag);
    }
    bool check_season(bool) override { return keep; }

    typ type;
    uint16 tag;
    waytype_t wt = invalid_wt;
    bool keep = true;
};

template <obj_t::typ T>
obj_t* load_test_obj(loadsave_t* file) {
    test_obj_t* o = new test_obj_t(T);
    o->rdwr(file);
    return o;
}

class test_way_t : public weg_t {
public:
    explicit test_way_t(waytype_t wt) : wt(wt) {}
    waytype_t get_waytype() const override { return wt; }
    waytype_t wt;
};

template <waytype_t W>
weg_t* load_test_way(loadsave_t* file) {
    test_way_t* w = new test_way_t(W);
    w->rdwr(file);
    return w;
}

class test_vehicle_t : public vehicle_t {
public:
    test_vehicle_t(typ t, uint8 lane, ribi_t::ribi dir) : type(t), lane(lane) { direction = dir; }
    typ get_typ() const override { return type; }
    image_id get_image() const override { return IMG_EMPTY; }
    waytype_t get_waytype() const override { return road_wt; }
    uint8 get_disp_lane() const override { return lane; }
    typ type;
    uint8 lane;
};

// Registers the fake kinds' loaders: trees, buildings and labels; roads and tracks.
inline void register_test_loaders() {
    objlist_t::register_loader(obj_t::baum, load_test_obj<obj_t::baum>);
    objlist_t::register_loader(obj_t::gebaeude, load_test_obj<obj_t::gebaeude>);
    objlist_t::register_loader(obj_t::label, load_test_obj<obj_t::label>);
    weg_t::register_reader(road_wt, load_test_way<road_wt>);
    weg_t::register_reader(track_wt, load_test_way<track_wt>);
}

// Puts the program's own loaders back, so that tests after this one read real savegames.
inline void restore_builtin_loaders() {
    objlist_t::register_builtin_loaders();
    weg_t::register_reader(road_wt, nullptr);
    weg_t::register_reader(track_wt, nullptr);
}

// A unique temp file that is removed with the object.
struct temp_save_t {
    std::string path;
    explicit temp_save_t(const char* tag) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = ::testing::TempDir() + "jor_map_" + std::to_string(getpid()) + "_" + name + "_" + tag;
    }
    ~temp_save_t() { remove(path.c_str()); }
};

// Writes with write to a temp file named after tag, reads it back with read; false when the
// stream reports an error.
inline bool save_round_trip(const char* tag, loadsave_t::mode_t mode, const char* version,
                            const std::function<void(loadsave_t*)>& write,
                            const std::function<void(loadsave_t*)>& read) {
    temp_save_t file(tag);
    {
        loadsave_t f;
        if (!f.wr_open(file.path.c_str(), mode, "pak/", version)) return false;
        write(&f);
        if (f.close() != nullptr) return false;
    }
    loadsave_t f;
    if (!f.rd_open(file.path.c_str())) return false;
    read(&f);
    const bool ok = !f.is_error();
    f.close();
    return ok;
}

// Test helper: the way world with two companies, and bridge, tunnel and way-object types made
// from pak node bytes with numbered images; plus a savegame round trip through a temp file.
#pragma once

#include <functional>
#include <memory>

#include "../boden/way_world.h"
#include "../test_objects.h"
#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "boden/brueckenboden.h"
#include "boden/tunnelboden.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/reader/bridge_reader.h"
#include "descriptor/reader/tunnel_reader.h"
#include "descriptor/reader/way_obj_reader.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_obj_desc.h"
#include "obj/wayobj.h"

class infra_obj_test : public way_world_test {
protected:
    static constexpr uint8 COMPANY = 3;
    player_t* company = nullptr;
    player_t* public_player = nullptr;

    void SetUp() override {
        way_world_test::SetUp();
        // Start without bridges, tunnels or way objects another suite left registered.
        bridge_builder_t::clear_descs();
        tunnel_builder_t::clear_descs();
        wayobj_t::clear_descs();
        public_player = new player_t(1);
        company = new player_t(COMPANY);
        world->set_player(1, public_player);
        world->set_player(COMPANY, company);
        // Snow from height SNOWLINE all year.
        world->get_settings().set_climate_border(arctic_climate, SNOWLINE - 1);
        world->get_settings().set_winter_snowline(SNOWLINE);
        world->set_date(1950, 0, 0);
        world->recalc_season_snowline(false);
    }
    static constexpr sint16 SNOWLINE = 10;

    // A bridge deck above square (x, y) at height z.
    grund_t* add_deck(sint16 x, sint16 y, sint8 z, slope_t::type way_slope = slope_t::flat) {
        grund_t* gr = new brueckenboden_t(koord3d(x, y, z), slope_t::flat, way_slope);
        world->access(koord(x, y))->boden_hinzufuegen(gr);
        return gr;
    }
    // Replaces the surface of (x, y) by gr and returns it.
    grund_t* set_surface(grund_t* gr) {
        world->access(gr->get_pos().get_2d())->kartenboden_setzen(gr, true);
        return world->lookup_kartenboden(gr->get_pos().get_2d());
    }
    // A way of desc on gr with those directions, owned by owner.
    weg_t* build_on(grund_t* gr, const way_desc_t* desc, ribi_t::ribi ribi, player_t* owner) {
        weg_t* w = weg_t::alloc(desc->get_waytype());
        w->set_desc(desc);
        gr->neuen_weg_bauen(w, ribi, owner);
        return w;
    }
    void TearDown() override {
        world.reset();
        bridge_builder_t::clear_descs();
        tunnel_builder_t::clear_descs();
        wayobj_t::clear_descs();
        way_world_test::TearDown();
    }

    template <class T>
    T* keep(T* d) {
        made.push_back(d);
        return d;
    }

    // The n image numbers first, first + 1, ...
    static std::vector<image_id> numbered(image_id first, int n) {
        std::vector<image_id> v;
        for (int i = 0; i < n; i++) v.push_back((image_id)(first + i));
        return v;
    }

    struct bridge_spec_t {
        const char* name = "bridge";
        waytype_t wt = track_wt;
        uint16 speed = 120;
        sint32 price = 1000;
        sint32 maintenance = 30;
        uint8 pillars = 1;
        bool asymmetric = false;
        bool doubles = false; // images for the double-height kinds too
        bool snow = false;    // a snow list with image 500 + kind
    };
    // Background images are 100 + kind, foreground 200 + kind.
    bridge_desc_t* add_bridge(const bridge_spec_t& s) {
        pak_bytes_t b;
        b.version(8).u16(s.speed).s32(s.price).s32(s.maintenance).u8((uint8)s.wt).u8(s.pillars).u8(0);
        b.u16(0).u16(65535).u8(s.asymmetric ? 1 : 0).u8(7).s8(s.snow ? 1 : 0);
        bridge_desc_t* d = infra_test::read_bytes<bridge_desc_t>(bridge_reader_t::the_instance, b.take());
        const int kinds = s.doubles ? 24 : 12;
        infra_test::set_children(
            d, {infra_test::text(s.name), nullptr, infra_test::image_list(numbered(100, kinds)),
                infra_test::image_list(numbered(200, kinds)), infra_test::cursor_skin(1, 2, s.name),
                infra_test::image_list(numbered(500, s.snow ? kinds : 0)), infra_test::image_list({})});
        bridge_builder_t::register_desc(d);
        return keep(d);
    }

    // Portal images: background 10 + index, foreground 40 + index (16 each: four broad types).
    tunnel_desc_t* add_tunnel(const char* name, waytype_t wt, sint32 speed, bool broad,
                              sint32 maintenance = 40, sint32 price = 5000) {
        pak_bytes_t b;
        b.version(5).s32(speed).s32(price).s32(maintenance).u8((uint8)wt).u16(0).u16(65535).u16(0).s8(0);
        b.u8(0).u8(broad ? 1 : 0);
        tunnel_desc_t* d = infra_test::read_bytes<tunnel_desc_t>(tunnel_reader_t::the_instance, b.take());
        infra_test::set_children(d,
                                 {infra_test::text(name), nullptr, infra_test::image_list(numbered(10, 16)),
                                  infra_test::image_list(numbered(40, 16)), infra_test::cursor_skin()});
        tunnel_builder_t::register_desc(d);
        return keep(d);
    }

    struct wire_spec_t {
        const char* name = "wire";
        waytype_t wt = track_wt;
        sint32 speed = 200;
        sint32 price = 300;
        sint32 maintenance = 7;
        uint8 own_wt = overheadlines_wt;
        bool diagonals = false; // slope images (which announce diagonals) and diagonal images
        bool tool = true;       // a cursor skin with an icon
        uint16 intro = 0;
        uint16 retire = 65535;
    };
    // Flat images: front 1000 + ribi, back 1100 + ribi; slopes 1200/1300 + index; diagonals
    // 1400/1500 + index.
    way_obj_desc_t* add_wire(const wire_spec_t& s) {
        pak_bytes_t b;
        b.version(1).s32(s.price).s32(s.maintenance).s32(s.speed).u16(s.intro).u16(s.retire);
        b.u8((uint8)s.wt).u8(s.own_wt);
        way_obj_desc_t* d = infra_test::read_bytes<way_obj_desc_t>(way_obj_reader_t::the_instance, b.take());
        const int slopes = s.diagonals ? 4 : 0;
        infra_test::set_children(
            d,
            {infra_test::text(s.name), nullptr, infra_test::image_list(numbered(1000, 16)),
             infra_test::image_list(numbered(1100, 16)), infra_test::image_list(numbered(1200, slopes)),
             infra_test::image_list(numbered(1300, slopes)), infra_test::image_list(numbered(1400, slopes)),
             infra_test::image_list(numbered(1500, slopes)), s.tool ? infra_test::cursor_skin() : nullptr});
        wayobj_t::register_desc(d);
        return keep(d);
    }

    // Writes with write, reads back with read; false when the stream reports an error.
    static bool round_trip(const char* version, const std::function<void(loadsave_t*)>& write,
                           const std::function<void(loadsave_t*)>& read,
                           loadsave_t::mode_t mode = loadsave_t::binary) {
        return save_round_trip("infra", mode, version, write, read);
    }

    // Saves obj alone in an object list at pos (the list takes it) and reads the list back into
    // loaded at read_at (pos when invalid); false when the stream reports an error.
    static bool list_round_trip(const char* version, obj_t* obj, koord3d pos, objlist_t& loaded,
                                koord3d read_at = koord3d::invalid) {
        std::unique_ptr<obj_t> owned(obj);
        return round_trip(
            version,
            [&](loadsave_t* f) {
                objlist_t list;
                list.add(owned.release());
                list.rdwr(f, pos);
            },
            [&](loadsave_t* f) { loaded.rdwr(f, read_at == koord3d::invalid ? pos : read_at); });
    }
};

// The demo set's buildings: city houses of several levels for living, shops and industry,
// town halls, an attraction, a monument, headquarters, and stops, docks, extensions (some in
// several turns) and depots for every way type. Stops and depots carry the company colour and a cursor for
// their tool.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "demo/demo_pakset.h"
#include "demo/infra_draw.h"
#include "demo/obj_draw.h"
#include "descriptor/building_desc.h"
#include "pakwriter/building_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"
#include "pakwriter/skin_writer.h"

namespace {

typedef pak_raster_t R;

// How one tile of a building looks.
struct look_t {
    int height;
    PIXVAL wall, roof;
    bool gable = false;
    // Company colour band around the top (stops, depots, headquarters).
    bool company = false;
    int window_rows = 1;
};

pak_node_t tile_image(const look_t& l) {
    R r = obj_draw_t::tile_raster(l.height + (l.gable ? 12 : 4));
    obj_draw_t::box(r, 0.12, 0.12, 0.88, 0.88, 0, l.height, l.wall, l.gable ? l.wall : l.roof);
    if (l.gable) obj_draw_t::gable(r, 0.08, 0.08, 0.92, 0.92, l.height, 12, l.roof);
    if (l.company)
        obj_draw_t::box(r, 0.1, 0.1, 0.9, 0.9, l.height, 3, obj_draw_t::player(6), obj_draw_t::player(10));
    obj_draw_t::windows(r, 0.12, 0.88, 0.88, 0, l.window_rows, R::rgb(250, 240, 160));
    return obj_draw_t::finish(std::move(r));
}

// A flat platform with a shelter: stops for ways, where vehicles stand on the tile.
pak_node_t stop_image(PIXVAL floor, PIXVAL roof) {
    R r = obj_draw_t::tile_raster(30);
    obj_draw_t::box(r, 0.05, 0.7, 0.95, 0.95, 0, 2, floor, floor);
    obj_draw_t::box(r, 0.1, 0.78, 0.2, 0.88, 2, 16, R::rgb(120, 120, 120), R::rgb(120, 120, 120));
    obj_draw_t::box(r, 0.8, 0.78, 0.9, 0.88, 2, 16, R::rgb(120, 120, 120), R::rgb(120, 120, 120));
    obj_draw_t::box(r, 0.05, 0.72, 0.95, 0.95, 18, 3, roof, obj_draw_t::player(8));
    return obj_draw_t::finish(std::move(r));
}

// One image array with a single image: list 0 (height 0), phase 0.
pak_node_t single(pak_node_t image) {
    std::vector<pak_node_t> list;
    list.push_back(std::move(image));
    std::vector<pak_node_t> lists;
    lists.push_back(image_writer_t::image_list(std::move(list)));
    return image_writer_t::image_array(std::move(lists));
}

// Tiles for every layout of a building, all drawn alike (a second look for odd layouts).
std::vector<pak_node_t> tiles(const building_writer_t::building_t& b, pak_node_t (*draw)(const void*, int),
                              const void* ctx) {
    std::vector<pak_node_t> out;
    uint16 index = 0;
    for (int l = 0; l < b.layouts; l++) {
        const int n = b.size_x * b.size_y;
        for (int i = 0; i < n; i++) {
            std::vector<pak_node_t> bg, fg;
            bg.push_back(single(draw(ctx, l)));
            fg.push_back(image_writer_t::image_array({}));
            out.push_back(building_writer_t::tile(index++, 1, std::move(bg), std::move(fg)));
        }
    }
    return out;
}

pak_node_t look_of(const void* ctx, int) {
    return tile_image(*static_cast<const look_t*>(ctx));
}

struct stop_look_t {
    PIXVAL floor, roof;
};

pak_node_t stop_of(const void* ctx, int) {
    const stop_look_t* s = static_cast<const stop_look_t*>(ctx);
    return stop_image(s->floor, s->roof);
}

pak_node_t cursor_of(const std::string& name, PIXVAL c) {
    return skin_writer_t::cursor(name, demo_pakset_t::COPYRIGHT,
                                 infra_draw_t::cursor_images(c, obj_draw_t::OUTLINE));
}

building_writer_t::building_t base(const char* name, uint8 type, uint16 level) {
    building_writer_t::building_t b;
    b.name = name;
    b.copyright = demo_pakset_t::COPYRIGHT;
    b.type = type;
    b.level = level;
    return b;
}

} // namespace

bool write_demo_buildings(const demo_pakset_t& set) {
    std::vector<pak_node_t> city;
    struct house_t {
        const char* name;
        uint8 type;
        uint16 level;
        look_t look;
    };
    const house_t houses[] = {
        {"RES_cottage", building_desc_t::city_res, 1, {14, R::rgb(230, 210, 170), R::rgb(170, 60, 40), true}},
        {"RES_house",
         building_desc_t::city_res,
         2,
         {22, R::rgb(220, 200, 150), R::rgb(150, 50, 40), true, false, 2}},
        {"RES_flats",
         building_desc_t::city_res,
         4,
         {38, R::rgb(200, 190, 180), R::rgb(90, 90, 100), false, false, 4}},
        {"COM_shop", building_desc_t::city_com, 1, {16, R::rgb(120, 170, 220), R::rgb(60, 90, 150), false}},
        {"COM_offices",
         building_desc_t::city_com,
         3,
         {44, R::rgb(140, 190, 230), R::rgb(70, 100, 160), false, false, 4}},
        {"IND_workshop",
         building_desc_t::city_ind,
         1,
         {16, R::rgb(170, 150, 120), R::rgb(100, 90, 80), true}},
        {"IND_hall",
         building_desc_t::city_ind,
         2,
         {24, R::rgb(150, 140, 130), R::rgb(80, 80, 80), false, false, 2}},
    };
    for (const house_t& h : houses) {
        building_writer_t::building_t b = base(h.name, h.type, h.level);
        b.allowed_climates = 0xFFFE;
        city.push_back(building_writer_t::building(b, tiles(b, look_of, &h.look)));
    }
    // A 2x2 block of flats and the special city buildings.
    {
        const look_t look{30, R::rgb(210, 180, 160), R::rgb(110, 70, 60), false, false, 3};
        building_writer_t::building_t b = base("RES_block", building_desc_t::city_res, 6);
        b.size_x = b.size_y = 2;
        city.push_back(building_writer_t::building(b, tiles(b, look_of, &look)));
    }
    {
        const look_t look{34, R::rgb(240, 230, 200), R::rgb(60, 120, 70), true, false, 2};
        building_writer_t::building_t b = base("Townhall", building_desc_t::townhall, 4);
        b.size_x = b.size_y = 2;
        b.layouts = 2;
        city.push_back(building_writer_t::building(b, tiles(b, look_of, &look)));
    }
    // ---- town halls, attractions and monuments: the town hall of 1,000 citizens, on the
    // first town hall's footprint so that it replaces it in place.
    {
        const look_t look{44, R::rgb(235, 220, 190), R::rgb(50, 100, 60), true, false, 3};
        building_writer_t::building_t b = base("Townhall_1000", building_desc_t::townhall, 8);
        b.size_x = b.size_y = 2;
        b.layouts = 2;
        b.extra_data = 1000;
        city.push_back(building_writer_t::building(b, tiles(b, look_of, &look)));
    }
    {
        const look_t look{28, R::rgb(250, 250, 240), R::rgb(200, 170, 40), true, false, 1};
        building_writer_t::building_t b = base("Museum", building_desc_t::attraction_city, 3);
        b.extra_data = 500;
        city.push_back(building_writer_t::building(b, tiles(b, look_of, &look)));
    }
    {
        const look_t look{46, R::rgb(190, 190, 200), R::rgb(160, 160, 170), false, false, 0};
        building_writer_t::building_t b = base("Obelisk", building_desc_t::monument, 2);
        city.push_back(building_writer_t::building(b, tiles(b, look_of, &look)));
    }
    for (int level = 0; level < 2; level++) {
        const look_t look{20 + 16 * level, R::rgb(230, 230, 230), R::rgb(80, 80, 90), false, true, 1 + level};
        building_writer_t::building_t b = base(level ? "Headquarters_2" : "Headquarters_1",
                                               building_desc_t::headquarters, uint16(1 + level));
        b.extra_data = uint32(level);
        pak_node_t cursor = cursor_of(b.name, R::rgb(200, 200, 200));
        city.push_back(building_writer_t::building(b, tiles(b, look_of, &look), &cursor));
    }
    // ---- growth by building, orientation and renovation
    // A corner shop with eight layouts (four turns and four corners) and a 2x2 market hall in
    // two turns, so that growth has corner and large commercial buildings to orient.
    {
        const look_t look{18, R::rgb(200, 150, 110), R::rgb(120, 60, 50), false, false, 1};
        building_writer_t::building_t b = base("COM_corner_shop", building_desc_t::city_com, 2);
        b.layouts = 8;
        city.push_back(building_writer_t::building(b, tiles(b, look_of, &look)));
    }
    {
        const look_t look{26, R::rgb(180, 200, 210), R::rgb(70, 110, 130), true, false, 2};
        building_writer_t::building_t b = base("COM_market_hall", building_desc_t::city_com, 4);
        b.size_x = b.size_y = 2;
        b.layouts = 2;
        city.push_back(building_writer_t::building(b, tiles(b, look_of, &look)));
    }
    // A house of each kind in four turns, beside the single-layout ones above.
    {
        const house_t turned[] = {
            {"RES_terrace",
             building_desc_t::city_res,
             1,
             {20, R::rgb(210, 170, 140), R::rgb(130, 70, 50), true, false, 2}},
            {"COM_kiosk",
             building_desc_t::city_com,
             1,
             {14, R::rgb(110, 190, 180), R::rgb(50, 120, 110), false}},
            {"IND_shed",
             building_desc_t::city_ind,
             1,
             {14, R::rgb(160, 160, 140), R::rgb(110, 100, 70), true}},
        };
        for (const house_t& h : turned) {
            building_writer_t::building_t b = base(h.name, h.type, h.level);
            b.layouts = 4;
            city.push_back(building_writer_t::building(b, tiles(b, look_of, &h.look)));
        }
    }
    if (!set.write_pak("buildings.city.pak", std::move(city))) return false;

    // Stops, docks, extensions and depots for every way type.
    std::vector<pak_node_t> transport;
    struct way_t {
        const char* name;
        uint32 wt;
        PIXVAL floor, roof;
        uint8 enables;
        uint8 type;
    };
    const way_t ways[] = {
        {"BusStop", road_wt, R::rgb(150, 150, 150), R::rgb(60, 120, 200), 1, building_desc_t::generic_stop},
        {"TruckStop", road_wt, R::rgb(140, 130, 110), R::rgb(160, 110, 50), 4, building_desc_t::generic_stop},
        {"TrainStation", track_wt, R::rgb(170, 160, 150), R::rgb(150, 40, 40), 7,
         building_desc_t::generic_stop},
        {"TramStop", tram_wt, R::rgb(160, 160, 160), R::rgb(200, 60, 60), 1, building_desc_t::generic_stop},
        {"MonorailStop", monorail_wt, R::rgb(180, 180, 190), R::rgb(70, 70, 160), 1,
         building_desc_t::generic_stop},
        {"MaglevStop", maglev_wt, R::rgb(200, 200, 210), R::rgb(40, 150, 160), 1,
         building_desc_t::generic_stop},
        {"NarrowgaugeStop", narrowgauge_wt, R::rgb(160, 150, 130), R::rgb(120, 80, 40), 5,
         building_desc_t::generic_stop},
        {"AirportTerminal", air_wt, R::rgb(190, 190, 190), R::rgb(220, 220, 230), 5,
         building_desc_t::generic_stop},
        {"Harbour", water_wt, R::rgb(130, 110, 90), R::rgb(90, 70, 50), 7, building_desc_t::dock},
        {"PostOffice", ignore_wt, R::rgb(220, 200, 60), R::rgb(200, 160, 30), 2,
         building_desc_t::generic_extension},
    };
    for (const way_t& w : ways) {
        building_writer_t::building_t b = base(w.name, w.type, 1);
        b.extra_data = w.wt;
        b.enables = w.enables;
        b.capacity = 64;
        // Two layouts make through stops: they stand on straight ways and way ends alike, so a
        // row of them is a longer station. A dock faces the water, one layout per slope.
        b.layouts = w.type == building_desc_t::generic_stop ? 2 : w.type == building_desc_t::dock ? 4 : 1;
        b.flags = building_desc_t::FLAG_HAS_CURSOR;
        const stop_look_t look{w.floor, w.roof};
        pak_node_t cursor = cursor_of(b.name, w.roof);
        transport.push_back(building_writer_t::building(b, tiles(b, stop_of, &look), &cursor));
    }
    // Station extensions that stand in several directions: a 2x1 road goods shed in two turns
    // and a rail station hall in eight (more than the four turns a direction chooser shows).
    struct extension_t {
        const char* name;
        uint32 wt;
        sint16 size_x;
        uint8 layouts, enables;
        PIXVAL wall, roof;
    };
    const extension_t extensions[] = {
        {"GoodsShed", road_wt, 2, 2, 4, R::rgb(170, 140, 100), R::rgb(110, 80, 50)},
        {"StationHall", track_wt, 1, 8, 3, R::rgb(200, 190, 170), R::rgb(90, 100, 120)},
    };
    for (const extension_t& e : extensions) {
        building_writer_t::building_t b = base(e.name, building_desc_t::generic_extension, 1);
        b.extra_data = e.wt;
        b.enables = e.enables;
        b.capacity = 32;
        b.size_x = e.size_x;
        b.layouts = e.layouts;
        b.flags = building_desc_t::FLAG_HAS_CURSOR;
        const look_t look{18, e.wall, e.roof, true, true, 1};
        pak_node_t cursor = cursor_of(b.name, e.roof);
        transport.push_back(building_writer_t::building(b, tiles(b, look_of, &look), &cursor));
    }
    struct depot_t {
        const char* name;
        uint32 wt;
        PIXVAL wall;
    };
    const depot_t depots[] = {
        {"CarDepot", road_wt, R::rgb(170, 170, 170)},
        {"TrainDepot", track_wt, R::rgb(150, 90, 60)},
        {"TramDepot", tram_wt, R::rgb(180, 100, 100)},
        {"ShipDepot", water_wt, R::rgb(110, 130, 150)},
        {"MonorailDepot", monorail_wt, R::rgb(120, 120, 170)},
        {"MaglevDepot", maglev_wt, R::rgb(90, 160, 170)},
        {"NarrowgaugeDepot", narrowgauge_wt, R::rgb(150, 120, 80)},
        {"AirDepot", air_wt, R::rgb(200, 200, 210)},
    };
    for (const depot_t& d : depots) {
        building_writer_t::building_t b = base(d.name, building_desc_t::depot, 1);
        b.extra_data = d.wt;
        b.layouts = 4;
        b.flags = building_desc_t::FLAG_HAS_CURSOR;
        const look_t look{22, d.wall, R::rgb(70, 70, 70), true, true, 0};
        pak_node_t cursor = cursor_of(b.name, d.wall);
        transport.push_back(building_writer_t::building(b, tiles(b, look_of, &look), &cursor));
    }
    if (!set.write_pak("buildings.transport.pak", std::move(transport))) return false;
    // The city rules are the game's own file, copied as it is.
    std::ifstream rules_file(JOR_CITYRULES_FILE, std::ios::binary);
    if (!rules_file) {
        fprintf(stderr, "cannot read %s\n", JOR_CITYRULES_FILE);
        return false;
    }
    const std::vector<uint8> rules((std::istreambuf_iterator<char>(rules_file)),
                                   std::istreambuf_iterator<char>());
    return set.write_file("config/cityrules.tab", rules);
}

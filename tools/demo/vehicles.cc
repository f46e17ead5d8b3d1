// The demo set's vehicles: buses, a mail van and trucks for every freight good of the factories,
// a steam locomotive with coaches and wagons, trams, monorail, maglev and narrow-gauge trains,
// ships and an aircraft. Each has eight direction images empty and loaded; freight cars show
// their load in the goods' colour.
#include "demo/demo_pakset.h"
#include "demo/obj_draw.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"
#include "pakwriter/vehicle_writer.h"

namespace {

typedef pak_raster_t R;

struct look_t {
    double len, width;
    int height;
    PIXVAL body;
};

pak_node_t directions(const look_t& l, PIXVAL load) {
    std::vector<pak_node_t> images;
    for (int d = 0; d < 8; d++) {
        R r = obj_draw_t::tile_raster(l.height + 8);
        obj_draw_t::mover(r, d, l.len, l.width, l.height, l.body, load, obj_draw_t::player(7));
        images.push_back(obj_draw_t::finish(std::move(r)));
    }
    return image_writer_t::image_list(std::move(images));
}

// Loaded images by [direction][freight index] for the given load colours.
pak_node_t freight_directions(const look_t& l, const std::vector<PIXVAL>& loads) {
    std::vector<pak_node_t> rows;
    for (int d = 0; d < 8; d++) {
        std::vector<pak_node_t> per_goods;
        for (PIXVAL load : loads) {
            R r = obj_draw_t::tile_raster(l.height + 8);
            obj_draw_t::mover(r, d, l.len, l.width, l.height, l.body, load, obj_draw_t::player(7));
            per_goods.push_back(obj_draw_t::finish(std::move(r)));
        }
        rows.push_back(image_writer_t::image_list(std::move(per_goods)));
    }
    return image_writer_t::image_array(std::move(rows));
}

vehicle_writer_t::vehicle_t base(const char* name, uint8 wt, uint16 speed, uint16 capacity,
                                 const char* freight) {
    vehicle_writer_t::vehicle_t v;
    v.name = name;
    v.copyright = demo_pakset_t::COPYRIGHT;
    v.waytype = wt;
    v.topspeed = speed;
    v.capacity = capacity;
    v.freight = freight;
    v.intro_date = 1900 * 12;
    v.retire_date = 2100 * 12;
    return v;
}

} // namespace

bool write_demo_vehicles(const demo_pakset_t& set) {
    std::vector<pak_node_t> nodes;
    const PIXVAL passengers = R::rgb(250, 240, 200), coal = R::rgb(30, 30, 30), ore = R::rgb(150, 70, 40);
    const PIXVAL steel = R::rgb(150, 160, 180), furniture = R::rgb(200, 150, 90),
                 timber = R::rgb(160, 110, 60);

    // Road.
    {
        vehicle_writer_t::vehicle_t v = base("Bus", road_wt, 70, 40, "Passagiere");
        v.power = 120;
        // A bus on a first town line carries 40-60 passengers a month: at this running cost
        // their fares pay for it and its stops.
        v.running_cost = 6;
        v.engine_type = 1;
        const look_t l{0.7, 0.3, 16, R::rgb(230, 200, 40)};
        nodes.push_back(vehicle_writer_t::vehicle(v, directions(l, 0), directions(l, passengers)));
    }
    {
        vehicle_writer_t::vehicle_t v = base("Mail_Van", road_wt, 80, 20, "Post");
        v.power = 90;
        const look_t l{0.5, 0.3, 12, R::rgb(240, 200, 30)};
        nodes.push_back(vehicle_writer_t::vehicle(v, directions(l, 0), directions(l, R::rgb(200, 50, 50))));
    }
    {
        vehicle_writer_t::vehicle_t v = base("Bulk_Truck", road_wt, 60, 20, "Kohle");
        v.power = 160;
        const look_t l{0.6, 0.3, 10, R::rgb(60, 110, 170)};
        nodes.push_back(vehicle_writer_t::vehicle(v, directions(l, 0), freight_directions(l, {coal, ore}),
                                                  {"Kohle", "Eisenerz"}));
    }
    // The steel mill's and the tree farm's goods: a box truck for piece goods and a timber truck.
    {
        vehicle_writer_t::vehicle_t v = base("Goods_Truck", road_wt, 60, 20, "Stahl");
        v.power = 160;
        const look_t l{0.6, 0.3, 12, R::rgb(170, 60, 50)};
        nodes.push_back(vehicle_writer_t::vehicle(
            v, directions(l, 0), freight_directions(l, {steel, furniture}), {"Stahl", "Moebel"}));
    }
    {
        vehicle_writer_t::vehicle_t v = base("Timber_Truck", road_wt, 60, 20, "Holz");
        v.power = 160;
        const look_t l{0.65, 0.28, 9, R::rgb(60, 120, 60)};
        nodes.push_back(
            vehicle_writer_t::vehicle(v, directions(l, 0), freight_directions(l, {timber}), {"Holz"}));
    }
    // Rail: a locomotive that may pull anything, coaches and wagons behind it.
    {
        vehicle_writer_t::vehicle_t v = base("Steam_Locomotive", track_wt, 90, 0, "");
        v.power = 900;
        v.engine_type = 0;
        v.weight_kg = 60000;
        v.leaders = {""};
        v.trailers = {"any"};
        const look_t l{0.8, 0.3, 16, R::rgb(40, 40, 40)};
        nodes.push_back(vehicle_writer_t::vehicle(v, directions(l, 0), directions(l, 0)));
    }
    // A freight locomotive without a trailer list: it may run alone or pull anything, so that the
    // computer players' engine search, which passes over engines with trailer lists, finds one.
    {
        vehicle_writer_t::vehicle_t v = base("Freight_Locomotive", track_wt, 80, 0, "");
        v.power = 700;
        v.engine_type = 0;
        v.weight_kg = 50000;
        v.leaders = {""};
        const look_t l{0.8, 0.3, 16, R::rgb(70, 40, 30)};
        nodes.push_back(vehicle_writer_t::vehicle(v, directions(l, 0), directions(l, 0)));
    }
    {
        vehicle_writer_t::vehicle_t v = base("Coach", track_wt, 100, 50, "Passagiere");
        v.leaders = {"Steam_Locomotive", "Coach", "Coal_Wagon"};
        const look_t l{0.8, 0.3, 14, R::rgb(40, 120, 60)};
        nodes.push_back(vehicle_writer_t::vehicle(v, directions(l, 0), directions(l, passengers)));
    }
    {
        vehicle_writer_t::vehicle_t v = base("Coal_Wagon", track_wt, 80, 30, "Kohle");
        const look_t l{0.7, 0.3, 8, R::rgb(110, 80, 60)};
        nodes.push_back(vehicle_writer_t::vehicle(v, directions(l, 0), freight_directions(l, {coal, ore}),
                                                  {"Kohle", "Eisenerz"}));
    }
    {
        vehicle_writer_t::vehicle_t v = base("Goods_Wagon", track_wt, 80, 30, "Stahl");
        const look_t l{0.7, 0.3, 12, R::rgb(120, 50, 40)};
        nodes.push_back(vehicle_writer_t::vehicle(
            v, directions(l, 0), freight_directions(l, {steel, furniture}), {"Stahl", "Moebel"}));
    }
    {
        vehicle_writer_t::vehicle_t v = base("Timber_Wagon", track_wt, 80, 30, "Holz");
        const look_t l{0.75, 0.28, 7, R::rgb(90, 70, 50)};
        nodes.push_back(
            vehicle_writer_t::vehicle(v, directions(l, 0), freight_directions(l, {timber}), {"Holz"}));
    }
    // The other track kinds and the water and air vehicles.
    struct single_t {
        const char* name;
        uint8 wt;
        uint16 speed, capacity;
        uint32 power;
        uint8 engine;
        look_t look;
        const char* freight;
    };
    const single_t singles[] = {
        {"Tram", tram_wt, 60, 60, 300, 2, {0.8, 0.3, 14, R::rgb(210, 50, 50)}, "Passagiere"},
        {"Monorail_Car", monorail_wt, 120, 60, 600, 2, {0.8, 0.3, 14, R::rgb(90, 90, 200)}, "Passagiere"},
        {"Maglev_Car", maglev_wt, 300, 70, 1500, 2, {0.9, 0.28, 12, R::rgb(230, 230, 240)}, "Passagiere"},
        {"Narrowgauge_Railcar",
         narrowgauge_wt,
         60,
         30,
         200,
         1,
         {0.6, 0.26, 12, R::rgb(150, 100, 50)},
         "Passagiere"},
        {"Ferry", water_wt, 30, 120, 500, 1, {0.9, 0.4, 12, R::rgb(240, 240, 240)}, "Passagiere"},
        {"Cargo_Ship", water_wt, 25, 200, 700, 1, {0.95, 0.45, 10, R::rgb(80, 60, 50)}, "Kohle"},
        {"Goods_Ship", water_wt, 25, 160, 700, 1, {0.95, 0.42, 12, R::rgb(60, 80, 120)}, "Stahl"},
        {"Timber_Ship", water_wt, 25, 160, 700, 1, {0.95, 0.42, 8, R::rgb(100, 80, 50)}, "Holz"},
        {"Propeller_Plane", air_wt, 250, 30, 2000, 1, {0.8, 0.6, 8, R::rgb(200, 200, 210)}, "Passagiere"},
    };
    for (const single_t& s : singles) {
        vehicle_writer_t::vehicle_t v = base(s.name, s.wt, s.speed, s.capacity, s.freight);
        v.power = s.power;
        v.engine_type = s.engine;
        const std::string freight = s.freight;
        const PIXVAL load = freight == "Kohle"   ? coal
                            : freight == "Stahl" ? steel
                            : freight == "Holz"  ? timber
                                                 : passengers;
        nodes.push_back(vehicle_writer_t::vehicle(v, directions(s.look, 0), directions(s.look, load)));
    }
    // ---- freight player: an unpowered coal barge and the tug that leads it
    {
        vehicle_writer_t::vehicle_t v = base("Tug", water_wt, 25, 0, "");
        v.power = 400;
        v.engine_type = 1;
        v.leaders = {""};
        v.trailers = {"Coal_Barge"};
        const look_t l{0.5, 0.35, 10, R::rgb(200, 60, 40)};
        nodes.push_back(vehicle_writer_t::vehicle(v, directions(l, 0), directions(l, 0)));
    }
    {
        vehicle_writer_t::vehicle_t v = base("Coal_Barge", water_wt, 20, 150, "Kohle");
        v.leaders = {"Tug"};
        const look_t l{0.9, 0.4, 6, R::rgb(90, 70, 50)};
        nodes.push_back(
            vehicle_writer_t::vehicle(v, directions(l, 0), freight_directions(l, {coal}), {"Kohle"}));
    }
    return set.write_pak("vehicles.pak", std::move(nodes));
}

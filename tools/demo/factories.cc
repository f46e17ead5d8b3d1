// The demo set's factories: a small chain from a coal mine and an iron ore mine to a steel
// mill and a furniture factory, a timber farm with fields, a furniture store in town, a forge
// drawing power and a coal power plant. Buildings are shaded halls with chimneys, each kind in
// its own colour.
#include "demo/demo_pakset.h"
#include "demo/obj_draw.h"
#include "descriptor/building_desc.h"
#include "pakwriter/building_writer.h"
#include "pakwriter/factory_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"
#include "pakwriter/skin_writer.h"

namespace {

typedef pak_raster_t R;

// Describes one factory's hall: sx and sy are its size in tiles, and height sets the walls, the
// count passed for the windows and the room kept above the tile. The kinds below are filled in by
// position, so moving a field means changing every one of them.
struct kind_t {
    const char* name;
    uint16 placement;
    sint16 sx, sy;
    PIXVAL wall, roof;
    int height;
    bool chimney;
};

// Draws the hall for one tile of a factory. x and y matter just for the chimney; otherwise each
// tile shows the same complete hall, so a 2 by 2 mill is four halls side by side with narrow gaps
// between them.
pak_node_t hall_image(const kind_t& k, int x, int y) {
    // With a chimney every tile of the kind gets the 24 of headroom, though the chimney stands on
    // one tile. It is 22 high, so a much taller one needs a larger allowance here.
    R r = obj_draw_t::tile_raster(k.height + (k.chimney ? 24 : 4));
    obj_draw_t::box(r, 0.05, 0.05, 0.95, 0.95, 0, k.height, k.wall, k.roof);
    // The window count is a whole-number division: a height of 20 gives 1, 34 gives 2, and a
    // height below 12 would give 0.
    obj_draw_t::windows(r, 0.05, 0.95, 0.95, 0, k.height / 12, R::rgb(240, 220, 120));
    if (k.chimney && x == 0 && y == 0) {
        obj_draw_t::box(r, 0.6, 0.2, 0.75, 0.35, k.height, 22, R::rgb(140, 60, 50), R::rgb(40, 30, 30));
    }
    return obj_draw_t::finish(std::move(r));
}

pak_node_t factory_building(const kind_t& k) {
    building_writer_t::building_t b;
    b.name = k.name;
    b.copyright = demo_pakset_t::COPYRIGHT;
    b.type = building_desc_t::factory;
    b.level = 1;
    b.size_x = k.sx;
    b.size_y = k.sy;
    // A square keeps its footprint when turned, so one layout does. An oblong one gets a second
    // with the sides swapped: 2 by 1 gives w 2 and h 1 in layout 0, then w 1 and h 2 in layout 1.
    b.layouts = k.sx == k.sy ? 1 : 2;
    b.allowed_climates = 0xFFFE;
    std::vector<pak_node_t> tiles;
    // Runs on across the layouts instead of starting again: a 2 by 1 factory has tiles 0 and 1 in
    // layout 0, then 2 and 3 in layout 1.
    uint16 index = 0;
    for (int l = 0; l < b.layouts; l++) {
        const int w = l & 1 ? k.sy : k.sx, h = l & 1 ? k.sx : k.sy;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                std::vector<pak_node_t> list;
                list.push_back(hall_image(k, x, y));
                std::vector<pak_node_t> lists;
                lists.push_back(image_writer_t::image_list(std::move(list)));
                std::vector<pak_node_t> bg, fg;
                bg.push_back(image_writer_t::image_array(std::move(lists)));
                fg.push_back(image_writer_t::image_array({}));
                tiles.push_back(building_writer_t::tile(index++, 1, std::move(bg), std::move(fg)));
            }
        }
    }
    return building_writer_t::building(b, std::move(tiles));
}

// Grey puffs growing upwards, the smoke of chimneys.
pak_node_t smoke_skin(const char* name) {
    std::vector<pak_node_t> images;
    for (int i = 0; i < 4; i++) {
        R r(32, 32);
        // From the first puff to the last the centre rises from y 24 to 12, the radius grows from
        // 4 to 10 and the shade falls from 100 to 70. The last circle spans y 2 to 22, which
        // leaves room for its outline in the raster.
        pak_draw_t::fill_circle(r, 16, 24 - 4 * i, 4 + i * 2,
                                pak_draw_t::shade(R::rgb(200, 200, 200), 100 - 10 * i));
        pak_draw_t::outline(r, R::rgb(90, 90, 90));
        images.push_back(image_writer_t::image(r, 16, -32));
    }
    return skin_writer_t::smoke(name, demo_pakset_t::COPYRIGHT,
                                image_writer_t::image_list(std::move(images)));
}

// Rows of crops on a flat tile; the second image is the snowy field.
pak_node_t field_skin(const char* name, PIXVAL crop) {
    std::vector<pak_node_t> images;
    for (int snow = 0; snow < 2; snow++) {
        R r = obj_draw_t::tile_raster(8);
        pak_draw_t::flat_diamond(r, demo_pakset_t::TILE_WIDTH,
                                 snow ? R::rgb(235, 235, 245) : R::rgb(120, 90, 50));
        // Five rows start at 0.1, 0.3, 0.5, 0.7 and 0.9. The limit of 0.95 lies clear of 0.9, so
        // rounding in the repeated additions cannot drop the last row, which ends at 0.98.
        for (double a = 0.1; a < 0.95; a += 0.2) {
            obj_draw_t::box(r, a, 0.1, a + 0.08, 0.9, 0, 3, snow ? R::rgb(220, 225, 235) : crop,
                            snow ? R::rgb(250, 250, 255) : pak_draw_t::shade(crop, 120));
        }
        images.push_back(obj_draw_t::finish(std::move(r)));
    }
    return skin_writer_t::field(name, demo_pakset_t::COPYRIGHT,
                                image_writer_t::image_list(std::move(images)));
}

// Fills in the settings the demo factories share; the arguments are what differs. Each call
// returns a fresh value, so the store, the forge and the plant can overwrite single fields without
// touching the others. The boosts are not set here and keep what factory_t starts with.
factory_writer_t::factory_t values(uint16 placement, uint16 productivity, uint8 color, uint16 weight = 10) {
    factory_writer_t::factory_t f;
    f.placement = placement;
    f.productivity = productivity;
    f.color = color;
    f.distribution_weight = weight;
    f.expand_probability = 5;
    f.expand_minimum = 1;
    f.expand_range = 20;
    f.expand_times = 3;
    f.pax_demand = 20;
    f.mail_demand = 10;
    f.electric_demand = 200;
    f.sound_id = 2;
    f.sound_interval = 10000;
    return f;
}

} // namespace

// Goods tie the chain together by name: Kohle in the mine's output list has to be spelled the same
// in the input lists of the steel mill and the power plant. The colour numbers run from 80 to 112
// in steps of four, a different one for each factory.
bool write_demo_factories(const demo_pakset_t& set) {
    std::vector<pak_node_t> nodes;
    const kind_t coal{"Kohlebergwerk", 0, 2, 2, R::rgb(80, 80, 80), R::rgb(40, 40, 40), 20, false};
    nodes.push_back(factory_writer_t::factory(values(0, 20, 80), factory_building(coal), nullptr, {},
                                              {{"Kohle", 200, 256}}));
    const kind_t ore{"Eisenerzmine", 0, 2, 1, R::rgb(170, 90, 60), R::rgb(110, 60, 40), 18, false};
    nodes.push_back(factory_writer_t::factory(values(0, 16, 84), factory_building(ore), nullptr, {},
                                              {{"Eisenerz", 200, 256}}));
    const kind_t steel{"Stahlwerk", 0, 2, 2, R::rgb(100, 110, 140), R::rgb(60, 60, 80), 30, true};
    // Held in a variable because factory() takes the smoke by pointer. The chimney flag just draws
    // the stack: Moebelfabrik and Schmiede have one but pass nullptr for the smoke.
    pak_node_t steel_smoke = factory_writer_t::smoke(0, 0, 8, -20, smoke_skin("Stahlwerk_smoke"));
    nodes.push_back(factory_writer_t::factory(values(0, 12, 88), factory_building(steel), &steel_smoke,
                                              {{"Kohle", 400, 2, 256}, {"Eisenerz", 400, 2, 256}},
                                              {{"Stahl", 200, 256}}));
    const kind_t timber{"Holzfarm", 0, 1, 1, R::rgb(140, 100, 60), R::rgb(60, 110, 50), 14, false};
    factory_writer_t::fields_t fields;
    fields.classes.push_back({true, 12, 40, 100, field_skin("Holzfeld", R::rgb(50, 130, 50))});
    nodes.push_back(factory_writer_t::factory(values(5, 10, 92), factory_building(timber), nullptr, {},
                                              {{"Holz", 200, 256}}, &fields));
    const kind_t furniture{"Moebelfabrik", 0, 2, 1, R::rgb(200, 160, 110), R::rgb(120, 80, 50), 22, true};
    nodes.push_back(factory_writer_t::factory(values(0, 10, 96), factory_building(furniture), nullptr,
                                              {{"Stahl", 200, 1, 128}, {"Holz", 200, 1, 256}},
                                              {{"Moebel", 200, 256}}));
    const kind_t store{"Moebelhaus", 2, 1, 1, R::rgb(230, 120, 160), R::rgb(150, 60, 90), 18, false};
    // The store draws shoppers and letters, which boost its trade.
    factory_writer_t::factory_t store_values = values(2, 8, 100);
    store_values.pax_demand = 60;
    store_values.mail_demand = 30;
    store_values.pax_boost = 64;
    store_values.mail_boost = 32;
    nodes.push_back(factory_writer_t::factory(store_values, factory_building(store), nullptr,
                                              {{"Moebel", 100, 1, 256}}, {}));
    // A forge working steel, boosted by the power it draws.
    const kind_t forge{"Schmiede", 0, 1, 1, R::rgb(120, 70, 60), R::rgb(70, 40, 40), 16, true};
    factory_writer_t::factory_t forge_values = values(0, 8, 108);
    forge_values.electric_demand = 400;
    forge_values.electric_boost = 128;
    nodes.push_back(factory_writer_t::factory(forge_values, factory_building(forge), nullptr,
                                              {{"Stahl", 200, 1, 256}}, {}));
    // The plant's weight of 5, passed to values() below, is half the default of 10.
    const kind_t plant{"Coal Power Plant", 0, 2, 2, R::rgb(200, 200, 190), R::rgb(120, 120, 110), 34, true};
    pak_node_t plant_smoke = factory_writer_t::smoke(0, 0, 8, -24, smoke_skin("Power_smoke"));
    // The plant's workers and mail boost it too.
    factory_writer_t::factory_t plant_values = values(0, 30, 104, 5);
    plant_values.pax_demand = 40;
    plant_values.mail_demand = 20;
    plant_values.pax_boost = 32;
    plant_values.mail_boost = 16;
    nodes.push_back(factory_writer_t::factory(plant_values, factory_building(plant), &plant_smoke,
                                              {{"Kohle", 400, 1, 256}}, {}));
    // ---- freight player: a coal producer on open water, the start of a ship leg. It weighs
    // nothing, so that generated worlds never draw it: maps and tests place it themselves.
    const kind_t rig{"Kohlefoerderinsel", 1, 1, 1, R::rgb(150, 150, 160), R::rgb(90, 90, 100), 16, false};
    nodes.push_back(factory_writer_t::factory(values(1, 12, 112, 0), factory_building(rig), nullptr, {},
                                              {{"Kohle", 200, 256}}));
    // The list holds the factory nodes alone; their buildings, smoke and fields were handed to
    // factory() and are not added separately.
    return set.write_pak("factories.pak", std::move(nodes));
}

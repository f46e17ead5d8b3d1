// The demo set's further station buildings: a mail terminal that faces its road's end, a wide
// passenger platform with two sides, a 2 x 1 warehouse beside a stop, a pier of joining docks, a
// flat harbour on level land, and the foundation elevated monorail depots stand on.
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

// A platform with a roof; odd layouts are drawn a little narrower so that turned ones show.
pak_node_t platform_image(PIXVAL floor, PIXVAL roof, int layout, int height) {
    R r = obj_draw_t::tile_raster(height + 12);
    const double inset = (layout & 1) ? 0.2 : 0.05;
    obj_draw_t::box(r, inset, 0.65, 1.0 - inset, 0.95, 0, 2, floor, floor);
    if (height > 0) obj_draw_t::box(r, inset, 0.7, 1.0 - inset, 0.92, 2, height, roof, obj_draw_t::player(8));
    return obj_draw_t::finish(std::move(r));
}

pak_node_t single(pak_node_t image) {
    std::vector<pak_node_t> list;
    list.push_back(std::move(image));
    std::vector<pak_node_t> lists;
    lists.push_back(image_writer_t::image_list(std::move(list)));
    return image_writer_t::image_array(std::move(lists));
}

struct kind_t {
    const char* name;
    uint8 type;
    uint32 wt;
    uint8 layouts;
    sint16 size_x;
    uint8 enables;
    PIXVAL floor, roof;
    int height;
    bool cursor;
};

pak_node_t building_of(const kind_t& k) {
    building_writer_t::building_t b;
    b.name = k.name;
    b.copyright = demo_pakset_t::COPYRIGHT;
    b.type = k.type;
    b.extra_data = k.wt;
    b.layouts = k.layouts;
    b.size_x = k.size_x;
    b.enables = k.enables;
    b.capacity = k.enables ? 64 : 0;
    b.flags = k.cursor ? building_desc_t::FLAG_HAS_CURSOR : 0;
    std::vector<pak_node_t> tiles;
    uint16 index = 0;
    for (int l = 0; l < b.layouts; l++) {
        for (int i = 0; i < b.size_x * b.size_y; i++) {
            std::vector<pak_node_t> bg, fg;
            bg.push_back(single(platform_image(k.floor, k.roof, l, k.height)));
            fg.push_back(image_writer_t::image_array({}));
            tiles.push_back(building_writer_t::tile(index++, 1, std::move(bg), std::move(fg)));
        }
    }
    if (!k.cursor) return building_writer_t::building(b, std::move(tiles));
    pak_node_t cursor = skin_writer_t::cursor(b.name, demo_pakset_t::COPYRIGHT,
                                              infra_draw_t::cursor_images(k.roof, obj_draw_t::OUTLINE));
    return building_writer_t::building(b, std::move(tiles), &cursor);
}

} // namespace

bool write_demo_stations(const demo_pakset_t& set) {
    // The terminal and the platform serve what the computer players never ask for (mail, and
    // passengers by rail), so that their choice among the stops stays as it was.
    const kind_t kinds[] = {
        {"MailTerminal", building_desc_t::generic_stop, road_wt, 4, 1, 2, R::rgb(150, 150, 160),
         R::rgb(40, 90, 170), 16, true},
        {"TrainPlatform", building_desc_t::generic_stop, track_wt, 16, 1, 1, R::rgb(170, 165, 150),
         R::rgb(130, 50, 40), 14, true},
        {"Warehouse", building_desc_t::generic_extension, ignore_wt, 2, 2, 4, R::rgb(150, 120, 90),
         R::rgb(110, 80, 60), 20, true},
        {"Pier", building_desc_t::dock, water_wt, 16, 1, 7, R::rgb(120, 100, 80), R::rgb(80, 60, 40), 6,
         true},
        {"FlatHarbour", building_desc_t::flat_dock, water_wt, 4, 1, 7, R::rgb(130, 120, 100),
         R::rgb(70, 80, 100), 10, true},
        {"MonorailGround", building_desc_t::others, ignore_wt, 1, 1, 0, R::rgb(140, 140, 140),
         R::rgb(110, 110, 110), 0, false},
    };
    std::vector<pak_node_t> objects;
    for (const kind_t& k : kinds) objects.push_back(building_of(k));
    return set.write_pak("buildings.stations.pak", std::move(objects));
}

// The demo set's scenery and city life: a tree for each climate in five ages (two temperate kinds
// under one English name), rocks and bushes, wandering deer, city cars and pedestrians. Every
// picture is drawn at the demo tile width.
#include "demo/demo_pakset.h"
#include "demo/obj_draw.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"
#include "pakwriter/scenery_writer.h"

namespace {

// Draws small pictures in code and packs them into three paks: trees, ground objects, and city
// cars with pedestrians. Each picture starts as its own raster, is painted through obj_draw_t or
// pak_draw_t, and is turned into a node by finish. The image helpers nest those nodes into lists
// and arrays whose order is the index order, and write_demo_scenery passes them to
// scenery_writer_t and writes one pak after another, stopping at the first that fails.
typedef pak_raster_t R;

// Images by [age][season]: the crown grows with the age; season 1 is snowy.
pak_node_t tree_images(PIXVAL crown, int seasons) {
    std::vector<pak_node_t> ages;
    for (int age = 0; age < 5; age++) {
        std::vector<pak_node_t> per_season;
        for (int s = 0; s < seasons; s++) {
            // The raster is moved into finish below, so every picture needs a new one.
            R r = obj_draw_t::tile_raster(48);
            // A kind with one season never reaches s == 1 and so gets no snowy picture.
            const PIXVAL c = s == 1 ? pak_draw_t::mix(crown, R::rgb(245, 245, 250), 160) : crown;
            // The two sizes grow from 4 and 4 at age 0 to 16 and 12 at age 4.
            obj_draw_t::tree(r, 4 + 3 * age, 4 + 2 * age, c, R::rgb(100, 70, 40));
            per_season.push_back(obj_draw_t::finish(std::move(r)));
        }
        ages.push_back(image_writer_t::image_list(std::move(per_season)));
    }
    return image_writer_t::image_array(std::move(ages));
}

// One image list (the flat slope, or one direction) per entry of first, one season each.
pak_node_t object_images(int lists, void (*draw)(R&, int)) {
    std::vector<pak_node_t> out;
    for (int i = 0; i < lists; i++) {
        R r = obj_draw_t::tile_raster(24);
        // The list index goes to the callback, which may use it as a direction, as draw_deer does,
        // or ignore it.
        draw(r, i);
        std::vector<pak_node_t> one;
        one.push_back(obj_draw_t::finish(std::move(r)));
        out.push_back(image_writer_t::image_list(std::move(one)));
    }
    return image_writer_t::image_array(std::move(out));
}

void draw_rock(R& r, int) {
    obj_draw_t::box(r, 0.35, 0.4, 0.65, 0.65, 0, 8, R::rgb(130, 125, 120), R::rgb(170, 165, 160));
}

void draw_bush(R& r, int) {
    int x, y;
    obj_draw_t::at(r, 0.5, 0.5, 0, x, y);
    // The centre lies 5 pixels above the ground point and the radius is 6, so the bush reaches
    // just past that point and doesn't float.
    pak_draw_t::fill_circle(r, x, y - 5, 6, R::rgb(60, 120, 50));
}

void draw_deer(R& r, int d) {
    obj_draw_t::mover(r, d, 0.3, 0.1, 8, R::rgb(150, 100, 60), 0);
}

// Cars have one picture per direction and no frames, so this returns a flat list of eight, not an
// array of lists.
pak_node_t car_images(PIXVAL body) {
    std::vector<pak_node_t> images;
    for (int d = 0; d < 8; d++) {
        R r = obj_draw_t::tile_raster(16);
        obj_draw_t::mover(r, d, 0.4, 0.22, 8, body, 0);
        images.push_back(obj_draw_t::finish(std::move(r)));
    }
    return image_writer_t::image_list(std::move(images));
}

// Walking figures by [direction][frame]: two frames with the legs apart and together.
pak_node_t walker_images(PIXVAL coat) {
    std::vector<pak_node_t> dirs;
    for (int d = 0; d < 8; d++) {
        std::vector<pak_node_t> frames;
        for (int f = 0; f < 2; f++) {
            R r = obj_draw_t::tile_raster(20);
            int x, y;
            obj_draw_t::at(r, 0.5, 0.5, 0, x, y);
            // Frame 0 puts the legs at x - 1 and x + 1, frame 1 at x - 2 and x + 2, which are the
            // outer columns of the coat. The direction d isn't used in the drawing, so all eight
            // directions share the same two pictures.
            pak_draw_t::fill_rect(r, x - 1 - f, y - 4, 1, 4, R::rgb(40, 40, 60));
            pak_draw_t::fill_rect(r, x + 1 + f, y - 4, 1, 4, R::rgb(40, 40, 60));
            pak_draw_t::fill_rect(r, x - 2, y - 10, 5, 6, coat);
            pak_draw_t::fill_circle(r, x, y - 12, 2, R::rgb(240, 200, 170));
            frames.push_back(obj_draw_t::finish(std::move(r)));
        }
        dirs.push_back(image_writer_t::image_list(std::move(frames)));
    }
    return image_writer_t::image_array(std::move(dirs));
}

} // namespace

bool write_demo_scenery(const demo_pakset_t& set) {
    const std::string c = demo_pakset_t::COPYRIGHT;
    std::vector<pak_node_t> trees;
    struct tree_t {
        const char* name;
        uint16 climates;
        PIXVAL crown;
        uint8 seasons;
    };
    // Climates are bit masks: 1 << 4 is climate 4 alone, which four of the kinds share.
    const tree_t kinds[] = {
        {"Cactus", 1 << 1, R::rgb(90, 150, 70), 1},
        {"Palm", 1 << 2, R::rgb(40, 170, 60), 1},
        {"Cypress", 1 << 3, R::rgb(40, 100, 50), 1},
        {"Oak", 1 << 4, R::rgb(50, 130, 40), 2},
        {"Birch", 1 << 4, R::rgb(120, 180, 70), 2},
        {"Spruce", 1 << 5, R::rgb(30, 90, 50), 2},
        {"Mountain_Pine", 1 << 6, R::rgb(50, 90, 60), 2},
        {"Snow_Fir", 1 << 7, R::rgb(60, 100, 80), 2},
        // Two kinds sharing one translated name (see texts.cc), told apart by object name.
        {"Beech", 1 << 4, R::rgb(70, 140, 50), 2},
        {"Copper_Beech", 1 << 4, R::rgb(130, 60, 50), 2},
    };
    // The same season count goes to the descriptor and to tree_images; keep them equal, or the
    // descriptor won't match the pictures stored.
    for (const tree_t& t : kinds) {
        trees.push_back(
            scenery_writer_t::tree(t.name, c, t.climates, 10, t.seasons, tree_images(t.crown, t.seasons)));
    }
    if (!set.write_pak("trees.pak", std::move(trees))) return false;

    std::vector<pak_node_t> objects;
    // The mask 0xFE sets bits 1 to 7, every climate that has a tree above.
    objects.push_back(
        scenery_writer_t::groundobj("Rock", c, 0xFE, 10, 1, false, 0, 0, 5000, object_images(1, draw_rock)));
    objects.push_back(
        scenery_writer_t::groundobj("Bush", c, 0x1C, 20, 1, true, 0, 0, 1000, object_images(1, draw_bush)));
    // Eight lists, one per direction; 0x30 sets climates 4 and 5.
    objects.push_back(
        scenery_writer_t::groundobj("Deer", c, 0x30, 5, 1, true, 5, 0, 0, object_images(8, draw_deer)));
    if (!set.write_pak("groundobjs.pak", std::move(objects))) return false;

    std::vector<pak_node_t> life;
    // The year times 12 gives a count of months, so 1900 * 12 is 22800.
    life.push_back(scenery_writer_t::citycar("Red_Car", c, 10, 80, 1900 * 12, 2100 * 12,
                                             car_images(R::rgb(200, 40, 40))));
    life.push_back(scenery_writer_t::citycar("Blue_Car", c, 8, 90, 1920 * 12, 2100 * 12,
                                             car_images(R::rgb(40, 70, 200))));
    life.push_back(
        scenery_writer_t::citycar("Van", c, 4, 70, 1900 * 12, 2100 * 12, car_images(R::rgb(230, 230, 230))));
    life.push_back(
        scenery_writer_t::pedestrian("Walker_Green", c, 10, 4, 20, walker_images(R::rgb(60, 150, 60))));
    life.push_back(
        scenery_writer_t::pedestrian("Walker_Red", c, 6, 4, 20, walker_images(R::rgb(180, 50, 60))));
    return set.write_pak("citylife.pak", std::move(life));
}

/*
 * Assembles five small pak files in memory: goods, buildings, factories, vehicles and scenery.
 * Current layouts come from the writer classes, while old ones are packed by hand, field by field.
 * Small helpers supply the repeated images, lists, arrays and named nodes. Each section gathers
 * its objects in a vector and moves that into a file. Factories and the wagon name goods from the
 * first file, so those names must match across sections.
 */
#include "pakwriter/object_samples.h"

#include "descriptor/reader/obj_node_info.h"
#include "pakwriter/basic_writer.h"
#include "pakwriter/building_writer.h"
#include "pakwriter/factory_writer.h"
#include "pakwriter/goods_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/scenery_writer.h"
#include "pakwriter/vehicle_writer.h"

namespace {

const char* const C = "sample";

pak_node_t image() {
    // One row of two pixels in the full-square form: 0, the width 2, two pixel words, closing 0.
    // The five words must agree with the size 2 x 1 given before them.
    return image_writer_t::image_words(0, 0, 2, 1, {0, 2, 0x1234, 0x8003, 0}, true);
}

pak_node_t list(int n) {
    std::vector<pak_node_t> images;
    for (int i = 0; i < n; i++) images.push_back(image());
    return image_writer_t::image_list(std::move(images));
}

// The first number counts lists, the second the images in each: array(8, 2) holds 16 images, and
// array(0, 0) is a valid node with a zero count.
pak_node_t array(int lists, int n) {
    std::vector<pak_node_t> out;
    for (int i = 0; i < lists; i++) out.push_back(list(n));
    return image_writer_t::image_array(std::move(out));
}

// The texts become children 0 and 1, so whatever the caller adds starts at child 2.
pak_node_t named(const char* type, std::vector<uint8> data, const char* name) {
    pak_node_t n(type, std::move(data));
    basic_writer_t::add_name_and_copyright(n, name, C);
    return n;
}

pak_file_t with(std::vector<pak_node_t> objects) {
    pak_file_t f;
    f.root.children = std::move(objects);
    return f;
}

// One season, since each vector holds one array. The background's list has two images, as many as
// the phases passed on; the foreground has one.
pak_node_t tile(uint16 index) {
    std::vector<pak_node_t> bg, fg;
    bg.push_back(array(1, 2));
    fg.push_back(array(1, 1));
    return building_writer_t::tile(index, 2, std::move(bg), std::move(fg));
}

} // namespace

std::vector<std::pair<std::string, pak_file_t>> object_samples_t::files() {
    std::vector<std::pair<std::string, pak_file_t>> out;

    // The goods the samples carry and make.
    std::vector<pak_node_t> goods;
    // Factories and the wagon below refer to these two names; renaming one here means renaming it
    // there too.
    for (const char* name : {"Grain", "Flour"}) {
        goods_writer_t::goods_t g;
        g.name = name;
        g.catg = 1;
        goods.push_back(goods_writer_t::goods(g));
    }
    out.emplace_back("goods.pak", with(std::move(goods)));

    // Buildings: the newest layout with a cursor, an old version 3 depot and a version 0 house.
    building_writer_t::building_t stop;
    stop.name = "SampleStop";
    stop.type = 34;
    stop.extra_data = 1;
    stop.size_x = 2;
    stop.layouts = 2;
    std::vector<pak_node_t> tiles;
    // Two layouts of a 2 x 1 building need 2 x 2 x 1 = 4 tiles, numbered 0 to 3 in list order.
    for (uint16 i = 0; i < 4; i++) tiles.push_back(tile(i));
    pak_node_t cursor = named("CURS", {}, "SampleStop");
    cursor.add_child(list(2));
    std::vector<pak_node_t> buildings;
    buildings.push_back(building_writer_t::building(stop, std::move(tiles), &cursor));
    // Packed by hand because building_writer_t writes version 9 only. Up to the layouts byte the
    // fields have the same order and widths as there; the record ends sooner.
    pak_node_t depot = named("BUIL",
                             pak_bytes_t()
                                 .version(3)
                                 .u8(3)
                                 .u8(6)
                                 .u16(0)
                                 .u32(0)
                                 .s16(1)
                                 .s16(1)
                                 .u8(1)
                                 .u8(128)
                                 .u8(0)
                                 .u8(10)
                                 .u16(30401)
                                 .u16(40000)
                                 .take(),
                             "SampleTrainStop");
    // The old tile record is 8 bytes long and written without a version.
    depot.add_child(pak_node_t("TILE", pak_bytes_t().u32(0).u16(1).u16(0).take()));
    // back() is the tile just added; the reference holds only until depot gets another child. The
    // second array, with no lists, fills the foreground's place.
    depot.children.back().add_child(array(1, 1));
    depot.children.back().add_child(array(0, 0));
    buildings.push_back(std::move(depot));
    // An unversioned record of 28 bytes combined with a version 2 tile, so old and new nodes meet
    // in one object.
    pak_node_t house = named(
        "BUIL", pak_bytes_t().u32(0).u32(0).u32(2).u32(0).s16(1).s16(1).u32(1).u32(0).take(), "SampleHouse");
    house.add_child(tile(0));
    buildings.push_back(std::move(house));
    out.emplace_back("buildings.pak", with(std::move(buildings)));

    // A factory with every part, and an old one with a version 1 field group.
    building_writer_t::building_t fb;
    fb.name = "SampleMill";
    fb.type = 4;
    std::vector<pak_node_t> ft;
    ft.push_back(tile(0));
    factory_writer_t::fields_t fields;
    pak_node_t fiel = named("FIEL", {}, "SampleField");
    fiel.add_child(list(2));
    // Values follow the declaration order of field_class_t: snow, production 10, storage 20, spawn
    // weight 30, images. The skin is moved in, so fiel is used up here.
    fields.classes.push_back({true, 10, 20, 30, std::move(fiel)});
    pak_node_t smok = named("SMOK", {}, "SampleSmoke");
    smok.add_child(list(3));
    pak_node_t smoke = factory_writer_t::smoke(0, 0, 4, -8, std::move(smok));
    factory_writer_t::factory_t fv;
    // The name counts only together with -2, so both are set.
    fv.sound_id = -2;
    fv.sound_name = "mill.wav";
    std::vector<pak_node_t> factories;
    // Only the goods name is given for the input and output; the rest keep their defaults, such as
    // capacity 100 and factor 256.
    factories.push_back(factory_writer_t::factory(fv, building_writer_t::building(fb, std::move(ft)), &smoke,
                                                  {{"Grain"}}, {{"Flour"}}, &fields));
    // An unversioned record, with children in the same order as factory() adds them: building,
    // smoke, product, field group. There is no input, so the product follows the smoke directly.
    pak_node_t old("FACT",
                   pak_bytes_t().u16(0).u16(0).u16(5).u16(10).u16(3).u8(1).u8(0).u16(0).u16(1).take());
    building_writer_t::building_t ob;
    ob.name = "SampleFarm";
    ob.type = 4;
    std::vector<pak_node_t> ot;
    ot.push_back(tile(0));
    old.add_child(building_writer_t::building(ob, std::move(ot)));
    old.add_child(basic_writer_t::xref(obj_fsmoke, "", false));
    pak_node_t product("FPRO", pak_bytes_t().u16(50).take());
    product.add_child(basic_writer_t::xref(obj_good, "Grain", true));
    old.add_child(std::move(product));
    // In this version 1 group the field skin hangs directly under the FFIE node, without the FFCL
    // node that the newest layout puts between them.
    pak_node_t group("FFIE", pak_bytes_t().version(1).u8(0).u16(100).u16(8).u16(6).u16(2).take());
    pak_node_t field = named("FIEL", {}, "SampleOldField");
    field.add_child(list(1));
    group.add_child(std::move(field));
    old.add_child(std::move(group));
    factories.push_back(std::move(old));
    out.emplace_back("factories.pak", with(std::move(factories)));

    // Vehicles: the newest layout with couplings and freight rows, and the oldest form.
    vehicle_writer_t::vehicle_t v;
    v.name = "SampleWagon";
    v.freight = "Grain";
    v.leaders = {"", "SampleWagon"};
    v.trailers = {"any"};
    std::vector<pak_node_t> vehicles;
    // The eight lists hold two images each, matching the two goods named after them; keep both
    // numbers in step.
    vehicles.push_back(vehicle_writer_t::vehicle(v, list(8), array(8, 2), {"Grain", "Flour"}));
    // The oldest form has no version: nine 16-bit values and one 32-bit value make 22 bytes.
    pak_node_t oldest = named(
        "VHCL",
        pak_bytes_t().u16(4).u16(20).u32(1000).u16(80).u16(12).u16(300).u16(5).u16(3).u16(0).u16(0).take(),
        "SampleOldLoco");
    // Two non-fatal references with empty names hold the goods and smoke places, so the image
    // lists begin at child 4.
    oldest.add_child(basic_writer_t::xref(obj_good, "", false));
    oldest.add_child(basic_writer_t::xref(obj_smoke, "", false));
    oldest.add_child(list(4));
    oldest.add_child(list(4));
    vehicles.push_back(std::move(oldest));
    out.emplace_back("vehicles.pak", with(std::move(vehicles)));

    // Scenery and city life, old and new.
    std::vector<pak_node_t> scenery;
    scenery.push_back(scenery_writer_t::tree("SampleTree", C, 16, 5, 2, array(5, 2)));
    // Both trees hold ten images, grouped differently: five lists of two in the new one, ten lists
    // of one here.
    pak_node_t old_tree = named("TREE", pak_bytes_t().version(1).u8(0).u8(4).take(), "SampleOldTree");
    old_tree.add_child(array(10, 1));
    scenery.push_back(std::move(old_tree));
    // The rock and the sheep go through the same writer with the flag false and true, and with one
    // and eight image lists, to cover both kinds.
    scenery.push_back(scenery_writer_t::groundobj("SampleRock", C, 254, 3, 1, false, 0, 0, 100, array(1, 1)));
    scenery.push_back(scenery_writer_t::groundobj("SampleSheep", C, 16, 3, 1, true, 4, 0, 0, array(8, 1)));
    scenery.push_back(scenery_writer_t::citycar("SampleCar", C, 5, 50, 100, 2000, list(8)));
    pak_node_t old_car =
        named("CCAR", pak_bytes_t().version(1).u16(3).u16(800).u16(31203).u16(32000).take(), "SampleOldCar");
    old_car.add_child(list(8));
    scenery.push_back(std::move(old_car));
    scenery.push_back(scenery_writer_t::pedestrian("SampleWalker", C, 5, 2, 20, array(8, 2)));
    // A single word without a version is the whole record. The images are one plain list, where
    // the new pedestrian takes an array of lists.
    pak_node_t old_walker = named("PASS", pak_bytes_t().u16(5).take(), "SampleOldWalker");
    old_walker.add_child(list(8));
    scenery.push_back(std::move(old_walker));
    out.emplace_back("scenery.pak", with(std::move(scenery)));
    return out;
}

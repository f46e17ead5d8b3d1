// Writes starting inputs for fuzz_infra_nodes: pak files with a way of every version, a way
// object, bridges of old and new layouts, a tunnel with its way, a crossing and signs, each
// with a few image children (some lists short, some children of the wrong kind).
#include <cstdio>
#include <string>
#include <vector>

#include "pakwriter/basic_writer.h"
#include "pakwriter/bridge_writer.h"
#include "pakwriter/crossing_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_file.h"
#include "pakwriter/skin_writer.h"
#include "pakwriter/way_writer.h"

namespace {

// Builds three pak files as node trees in memory and writes each one when its tree is complete.
// Small helpers supply image lists of a chosen length and cursors, so that lists of differing
// length and children of another kind can be placed among regular ones. A file that fails to write
// is reported on stderr and the run goes on with the next.
void write_seed(const std::string& folder, const std::string& name, const pak_file_t& file) {
    std::string error;
    if (!file.write(folder + "/" + name, &error)) fprintf(stderr, "%s\n", error.c_str());
}

// Returns a list of n images that share the same words and differ only in their first argument, i.
// With n = 0 the list has no children.
pak_node_t images(int n) {
    const std::vector<uint16> rows = {1, 2, 0x7C00, 0x8003, 0, 0, 1, 0x03E0, 0};
    std::vector<pak_node_t> list;
    for (int i = 0; i < n; i++) list.push_back(image_writer_t::image_words(sint16(i), 0, 3, 2, rows, true));
    return image_writer_t::image_list(std::move(list));
}

pak_node_t cursor(const std::string& name) {
    return skin_writer_t::cursor(name, "seed", images(2));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];

    pak_file_t ways;
    for (uint16 version = 1; version <= 6; version++) {
        way_writer_t::way_t w;
        w.name = "way" + std::to_string(version);
        // Version 3 gets type 7; the others follow 1 + version % 3, so versions 1, 2, 4, 5 and 6
        // get 2, 3, 2, 3 and 1.
        w.wtyp = uint8(version == 3 ? 7 : 1 + version % 3);
        w.topspeed = 40 * version;
        w.number_of_seasons = sint8(version >= 4 ? 1 : 0);
        pak_node_t n("WAY", way_writer_t::way_data(version, w));
        basic_writer_t::add_name_and_copyright(n, w.name, "seed");
        n.add_child(images(version == 6 ? 26 : 16));
        n.add_child(images(version));
        // Children are told apart by their place, so version 2 has a text node exactly where the
        // other versions have an image list.
        n.add_child(version == 2 ? basic_writer_t::text("not a list") : images(4));
        n.add_child(cursor(w.name));
        // This extra list goes with the season count of 1, which is also set from version 4 on.
        if (version >= 4) n.add_child(images(3));
        ways.root.add_child(std::move(n));
    }
    // A node with neither data nor children.
    ways.root.add_child(pak_node_t("WAY"));
    way_writer_t::way_obj_t o;
    o.name = "wire";
    o.images.push_back(images(16));
    o.images.push_back(images(20));
    o.images.push_back(images(1));
    ways.root.add_child(way_writer_t::way_obj(std::move(o)));
    write_seed(folder, "ways.pak", ways);

    pak_file_t structures;
    bridge_writer_t::bridge_t b;
    b.name = "bridge";
    b.wtyp = 1;
    b.pillars_every = 2;
    b.number_of_seasons = 1;
    b.background = images(24);
    b.foreground = images(12);
    b.snow_background = images(3);
    // A text node stands in for an image list here as well.
    b.snow_foreground = basic_writer_t::text("odd");
    b.cursor_images = images(2);
    structures.root.add_child(bridge_writer_t::bridge(std::move(b)));
    pak_bytes_t old_bridge;
    // Eight bytes of plain fields, without the version() call that old_sign makes below.
    old_bridge.u16(2).u16(0).s32(100);
    pak_node_t old("BRDG", old_bridge.take());
    old.add_child(images(12));
    old.add_child(images(12));
    old.add_child(cursor("old_bridge"));
    structures.root.add_child(std::move(old));
    bridge_writer_t::tunnel_t t;
    t.name = "tunnel";
    t.wtyp = 1;
    t.number_of_seasons = 1;
    t.broad_portals = 1;
    t.background = images(16);
    t.foreground = images(4);
    t.snow_background = images(4);
    t.snow_foreground = images(4);
    t.cursor_images = images(2);
    // Names the way that the loop above made for version 4, which is in ways.pak and not in this
    // file.
    t.way_name = "way4";
    structures.root.add_child(bridge_writer_t::tunnel(std::move(t)));
    pak_node_t data_less("TUNL");
    basic_writer_t::add_name_and_copyright(data_less, "RoadTunnel", "seed");
    structures.root.add_child(std::move(data_less));
    write_seed(folder, "structures.pak", structures);

    pak_file_t signs;
    crossing_writer_t::crossing_t c;
    c.name = "crossing";
    c.topspeed1 = 50;
    c.topspeed2 = 100;
    c.sound_name = "bell.wav";
    // The seven lists hold 0, 1, 2, 0, 1, 2 and 0 images, so three of them are empty.
    for (int i = 0; i < 7; i++) c.images.push_back(images(i % 3));
    signs.root.add_child(crossing_writer_t::crossing(std::move(c)));
    // Flags 1 go with type 1 and 8 images, flags 8 with type 2 and 8 images, flags 24 with type 2
    // and 12 images.
    for (uint16 flags : {1, 8, 24}) {
        crossing_writer_t::roadsign_t s;
        s.name = "sign" + std::to_string(flags);
        s.flags = flags;
        s.wtyp = uint8(flags == 1 ? 1 : 2);
        s.images = images(flags == 24 ? 12 : 8);
        s.cursor_images = images(2);
        signs.root.add_child(crossing_writer_t::roadsign(std::move(s)));
    }
    pak_bytes_t old_sign;
    // Only the data is written; this sign has no name or image children.
    old_sign.version(1).u16(30).u8(2);
    signs.root.add_child(pak_node_t("SIGN", old_sign.take()));
    write_seed(folder, "signs.pak", signs);
    return 0;
}

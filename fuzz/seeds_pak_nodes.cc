// Writes starting inputs for fuzz_pak_nodes: small pak files with texts, references, images
// of every version, image lists and arrays, a skin, an unknown node, the large-size escape and
// samples of the building, factory, vehicle and scenery nodes.
#include <cstdio>
#include <string>
#include <vector>

#include "pakwriter/basic_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/object_samples.h"
#include "pakwriter/pak_file.h"

namespace {

void write_seed(const std::string& folder, const std::string& name, const pak_file_t& file) {
    std::string error;
    if (!file.write(folder + "/" + name, &error)) fprintf(stderr, "%s\n", error.c_str());
}

pak_node_t images() {
    const std::vector<uint16> rows = {2, 2, 0xF800, 0x8003, 0, 1, 1, 0x07E0, 0};
    return image_writer_t::image_list({
        image_writer_t::image_old(0, 1, 2, 4, 2, rows, false),
        image_writer_t::image_old(1, 3, 0, 4, 2, rows, true),
        image_writer_t::image_old(2, 0, 0, 4, 2, rows, false),
        image_writer_t::image_words(-4, 5, 4, 2, rows, true),
        image_writer_t::image_words(0, 0, 0, 0, {}, false),
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];

    pak_file_t plain;
    pak_node_t skin("CURS");
    basic_writer_t::add_name_and_copyright(skin, "Marked", "seed");
    skin.add_child(images());
    plain.root.add_child(std::move(skin));
    plain.root.add_child(image_writer_t::image_array({images(), images()}));
    write_seed(folder, "images.pak", plain);

    pak_file_t refs;
    pak_node_t holder("SMOK");
    basic_writer_t::add_name_and_copyright(holder, "steam", "");
    holder.add_child(basic_writer_t::xref(pak_node_t::letters("GOOD"), "coal", false));
    holder.add_child(basic_writer_t::xref(pak_node_t::letters("WAY"), "", false));
    holder.add_child(basic_writer_t::xref(pak_node_t::letters("FIEL"), "steam", true));
    pak_node_t unknown("ZZZZ", {1, 2, 3});
    unknown.add_child(basic_writer_t::text("inside"));
    holder.add_child(std::move(unknown));
    holder.add_child(images());
    refs.root.add_child(std::move(holder));
    write_seed(folder, "references.pak", refs);

    pak_file_t large;
    large.root.add_child(basic_writer_t::text(std::string(70000, 'l')));
    write_seed(folder, "large.pak", large);

    pak_file_t old = large;
    old.version = 1001;
    old.root.children.clear();
    old.root.add_child(basic_writer_t::text(std::string(0xFFFE, 'o')));
    write_seed(folder, "old.pak", old);

    // Buildings, factories, vehicles and scenery in every node version the samples cover.
    for (const auto& [name, file] : object_samples_t::files()) write_seed(folder, "sample_" + name, file);
    return 0;
}

// Test helpers for the special grounds, skins and sounds: pak nodes built with the pak
// writer and read through the game's readers, and a catcher for pak fatal errors.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "descriptor/ground_desc.h"
#include "descriptor/ground_desc_inputs.h"
#include "descriptor/reader/obj_reader.h"
#include "display/jorgraph.h"
#include "pakwriter/basic_writer.h"
#include "pakwriter/ground_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_file.h"

// Reads the nodes as the top-level children of one pak file held in memory.
inline void read_pak_nodes(std::vector<pak_node_t> nodes) {
    pak_file_t file;
    for (pak_node_t& n : nodes) file.root.add_child(std::move(n));
    std::vector<uint8> bytes;
    std::string error;
    ASSERT_TRUE(file.to_bytes(bytes, &error)) << error;
    obj_reader_t::read_memory("test.pak", bytes.data(), bytes.size());
}

// Records the pak fatal errors raised while it lives instead of stopping the program.
class fatal_catcher_t {
public:
    fatal_catcher_t() {
        texts().clear();
        saved = obj_reader_t::fatal_hook;
        obj_reader_t::fatal_hook = [](const char* text) { texts().push_back(text); };
    }
    ~fatal_catcher_t() { obj_reader_t::fatal_hook = saved; }
    static std::vector<std::string>& texts() {
        static std::vector<std::string> t;
        return t;
    }

private:
    void (*saved)(const char*);
};

// Keeps descriptors that a test takes out of their registry slots reachable, as the program
// keeps every loaded descriptor until it ends.
inline void keep_alive(const void* desc) {
    static std::vector<const void*>* kept = new std::vector<const void*>; // never destroyed
    if (desc) kept->push_back(desc);
}

// Empties every special-ground slot (keeping the grounds alive) and resets the water values.
inline void reset_special_grounds() {
    for (const ground_desc_t** slot :
         {&ground_desc_t::shore, &ground_desc_t::fundament, &ground_desc_t::slopes, &ground_desc_t::fences,
          &ground_desc_t::marker, &ground_desc_t::borders, &ground_desc_t::sea, &ground_desc_t::outside,
          &ground_inputs::boden_texture, &ground_inputs::light_map, &ground_inputs::transition_water_texture,
          &ground_inputs::transition_slope_texture}) {
        keep_alive(*slot);
        *slot = nullptr;
    }
    ground_desc_t::water_animation_stages = 1;
    ground_desc_t::water_depth_levels = 0;
    ground_desc_t::world = nullptr;
    // An Outside ground set the tile width: back to the renderer's start value, as unloading does.
    display_set_base_raster_width(16);
}

// Runs a reader's read_node on raw node data.
inline obj_desc_t* read_node_bytes(obj_reader_t& reader, const std::vector<uint8>& bytes) {
    obj_node_info_t info;
    info.type = reader.get_type();
    info.size = uint32(bytes.size());
    obj_node_data_t data(info, bytes.data(), "test.pak");
    return reader.read_node(data);
}

// Image words of h full-square rows of width w, every pixel the same value.
inline std::vector<uint16> uniform_rows(int w, int h, uint16 value) {
    std::vector<uint16> words;
    for (int r = 0; r < h; r++) {
        words.push_back(0);
        words.push_back(uint16(w));
        words.insert(words.end(), size_t(w), value);
        words.push_back(0);
    }
    return words;
}

// An IMG node of full-square rows of one value.
inline pak_node_t uniform_image(int w, int h, uint16 value, sint16 x = 0, sint16 y = 0) {
    return image_writer_t::image_words(x, y, sint16(w), sint16(h), uniform_rows(w, h, value), false);
}

// A GRND node whose image array holds the given lists.
inline pak_node_t ground_node(const std::string& name, std::vector<std::vector<pak_node_t>> lists) {
    std::vector<pak_node_t> list_nodes;
    for (std::vector<pak_node_t>& l : lists) list_nodes.push_back(image_writer_t::image_list(std::move(l)));
    return ground_writer_t::ground(name, "", image_writer_t::image_array(std::move(list_nodes)));
}

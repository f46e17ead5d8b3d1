// Building the ground pictures of a world for a 64-pixel pak set with double-height slopes,
// against copying and registering the same number of light-map-sized images. Compare the
// items per second (generated pictures) of the two.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/ground_desc_world.h"
#include "descriptor/image.h"
#include "descriptor/image_array.h"
#include "descriptor/reader/obj_node_info.h"
#include "descriptor/text_desc.h"
#include "display/image_store.h"

namespace {

// Measures how fast ground_desc_t generates its pictures, with a plain copy-and-register loop over
// equally many images as the yardstick. Both benchmarks first build a small pak set in memory from
// single-colour images, wrapped in the node tree that a ground descriptor expects and registered
// by name. The baseline runs one generation to learn the number of pictures, frees them, and then
// repeats that number of copies in each pass.
constexpr int W = 64;

class bench_world_t : public ground_world_t {
public:
    sint8 get_water_hgt(koord) const override { return 0; }
    sint16 get_snowline() const override { return 8; }
    uint8 get_climate(koord) const override { return 4; }
};

// An image of w x h full rows of one value.
image_t* square(int w, int h, uint16 value) {
    image_t* image = new image_t();
    image->w = w;
    image->h = h;
    image->alloc(size_t(h) * size_t(w + 3));
    for (int r = 0; r < h; r++) {
        uint16* row = image->data + size_t(r) * size_t(w + 3);
        row[0] = 0;
        row[1] = uint16(w);
        for (int x = 0; x < w; x++) row[2 + x] = value;
        row[w + 2] = 0;
    }
    image->register_image();
    return image;
}

template <class T>
void set_children(T* desc, const std::vector<obj_desc_t*>& children) {
    // Only the pointers are copied, so the child nodes must outlive the call. The count is stored
    // in 16 bits, which caps a node at 65535 children.
    desc->child_count = uint16(children.size());
    desc->children = new obj_desc_t*[children.size()];
    for (size_t i = 0; i < children.size(); i++) desc->children[i] = children[i];
}

// A special ground whose list i holds the images of lists[i]; registered.
void make_ground(const char* name, const std::vector<std::vector<image_t*>>& lists) {
    // The tree is built from the leaves up: images into lists, lists into the array, the array
    // into the ground. Node types are set by hand because no reader creates these nodes. "Water"
    // below, for example, gives an array of three lists holding 4, 1 and 1 images.
    image_array_t* array = new image_array_t();
    array->node_type = obj_imagelist2d;
    array->count = uint16(lists.size());
    std::vector<obj_desc_t*> list_descs;
    for (const std::vector<image_t*>& images : lists) {
        image_list_t* list = new image_list_t();
        list->node_type = obj_imagelist;
        list->count = uint16(images.size());
        set_children(list, std::vector<obj_desc_t*>(images.begin(), images.end()));
        list_descs.push_back(list);
    }
    set_children(array, list_descs);
    text_desc_t* text = obj_desc_t::create<text_desc_t>(strlen(name) + 1);
    text->node_type = obj_text;
    strcpy(text->get_text(), name);
    ground_desc_t* ground = new ground_desc_t();
    ground->node_type = obj_ground;
    // Position matters: the name is child 0, child 1 stays empty and the image array is child 2.
    set_children(ground, {text, nullptr, array});
    ground_desc_t::register_desc(ground);
}

// Makes count lists of one image each, every image in its own value: 8 lists from 0x0200 on hold
// 0x0200 to 0x0207.
std::vector<std::vector<image_t*>> lists_of(int count, int w, int h, uint16 first_value) {
    std::vector<std::vector<image_t*>> lists;
    for (int i = 0; i < count; i++) lists.push_back({square(w, h, uint16(first_value + i))});
    return lists;
}

// Loads the pak set once per process.
void make_pakset() {
    // Both benchmarks call this, and the library may enter a benchmark function several times; the
    // flag keeps the grounds from being registered again.
    static bool done = false;
    if (done) return;
    done = true;
    env_t::pak_tile_height_step = 16;
    make_ground("Outside", {{square(W, W / 2, 0x0700)}});
    std::vector<std::vector<image_t*>> climate = lists_of(8, W, W, 0x0200);
    make_ground("ClimateTexture", climate);
    make_ground("LightTexture", lists_of(81, W, W / 2 + 16, 0x4210));
    make_ground("SlopeTrans", lists_of(15, W, W, 0x0400));
    make_ground("ShoreTrans", lists_of(12, W, W, 0x0500));
    std::vector<image_t*> stages;
    for (int s = 0; s < 4; s++) stages.push_back(square(W, W / 2, uint16(0x0300 + s)));
    make_ground("Water", {stages, {square(W, W / 2, 0x0600)}, {square(W, W / 2, 0x0601)}});
}

bench_world_t world;

void BM_init_ground_textures(benchmark::State& state) {
    make_pakset();
    for (auto _ : state) ground_desc_t::init_ground_textures(&world);
    // The picture count found after the last pass stands for every pass, which holds because the
    // inputs never change between passes.
    state.SetItemsProcessed(int64_t(state.iterations()) *
                            int64_t(get_image_count() - ground_desc_t::image_offset));
}

// The same number of pictures as one generation, each a copy of a light map, registered and freed.
void BM_copy_and_register_baseline(benchmark::State& state) {
    make_pakset();
    ground_desc_t::init_ground_textures(&world);
    const image_id first = ground_desc_t::image_offset;
    const image_id n = get_image_count() - first;
    display_free_all_images_above(first);
    // The same 64 x 48 size as the images of "LightTexture", so each copy moves 48 rows of 67
    // words.
    image_t* light = square(W, W / 2 + 16, 0x4210);
    std::vector<image_t*> copies;
    for (auto _ : state) {
        for (image_id i = 0; i < n; i++) {
            image_t* copy = light->copy_image();
            copy->register_image();
            copies.push_back(copy);
        }
        // The store lets go of its entries while the images still exist; only then are the copies
        // deleted. Clearing the list keeps the next pass from deleting them a second time, and its
        // capacity is reused.
        display_free_all_images_above(first);
        for (image_t* copy : copies) delete copy;
        copies.clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

BENCHMARK(BM_init_ground_textures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_copy_and_register_baseline)->Unit(benchmark::kMillisecond);

} // namespace

/*
 * Turns node trees into pak bytes, feeds them to the loader and records what the loader hands to
 * two small test readers. The fixture registers these readers once per process and then resets the
 * recorded object, the counter and the shared images for each test. TearDown() resolves pending
 * references and frees the images added since SetUp().
 */
#include "descriptor/reader/pak_test_util.h"

#include "descriptor/reader/image_reader.h"
#include "display/image_store.h"
#include "pakwriter/pak_bytes.h"

constinit test_goods_reader_t test_goods_reader_t::the_instance;
constinit test_parent_reader_t test_parent_reader_t::the_instance;
obj_named_desc_t* test_parent_reader_t::last = nullptr;
int test_parent_reader_t::registered = 0;

namespace {
// The test readers' objects, kept so that nothing they read counts as lost.
std::vector<obj_desc_t*>& kept() {
    // Allocated and not deleted, so the list still leads to its objects when static objects are
    // destroyed at exit.
    static std::vector<obj_desc_t*>* list = new std::vector<obj_desc_t*>();
    return *list;
}
} // namespace

std::vector<uint8> pak_bytes(const pak_node_t& root, uint32 version) {
    pak_file_t file;
    file.version = version;
    file.root = root;
    std::vector<uint8> out;
    std::string error;
    // A failed conversion is reported but does not stop the test, which goes on with whatever
    // bytes were written.
    EXPECT_TRUE(file.to_bytes(out, &error)) << error;
    return out;
}

void read_pak(const std::vector<uint8>& bytes, const char* name) {
    obj_reader_t::read_memory(name, bytes.data(), bytes.size());
}

std::vector<uint8> raw_pak(uint32 version, const std::vector<uint8>& tree) {
    pak_bytes_t b;
    b.raw("raw\n", 4).u8(0x1A).u32(version).raw(tree);
    return b.take();
}

obj_desc_t* test_goods_reader_t::read_node(obj_node_data_t&) {
    return new obj_named_desc_t();
}

void test_goods_reader_t::register_obj(obj_desc_t*& desc) {
    obj_named_desc_t* named = static_cast<obj_named_desc_t*>(desc);
    // The name is child 0, so this works only after the children have been read. A later object of
    // the same name takes over the entry.
    obj_for_xref(obj_good, named->get_name(), named);
    kept().push_back(named);
}

obj_desc_t* test_parent_reader_t::read_node(obj_node_data_t&) {
    return new obj_named_desc_t();
}

void test_parent_reader_t::register_obj(obj_desc_t*& desc) {
    last = static_cast<obj_named_desc_t*>(desc);
    registered++;
    kept().push_back(desc);
}

void pak_test_t::SetUp() {
    static bool once = false;
    if (!once) {
        once = true;
        test_goods_reader_t::the_instance.register_reader();
        test_parent_reader_t::the_instance.register_reader();
    }
    test_parent_reader_t::last = nullptr;
    test_parent_reader_t::registered = 0;
    image_reader_t::forget_shared_images();
    images_before = get_image_count();
}

void pak_test_t::TearDown() {
    obj_reader_t::resolve_xrefs();
    // The shared images are forgotten before the images themselves are freed; otherwise a later
    // read could be given the number of a freed image.
    image_reader_t::forget_shared_images();
    display_free_all_images_above(images_before);
}

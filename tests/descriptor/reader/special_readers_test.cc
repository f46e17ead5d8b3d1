// The ground, sound and skin readers free the descriptors no registry keeps, but never one
// below which a broken file hung a reference that the loader fills later.
#include <gtest/gtest.h>

#include "descriptor/reader/obj_reader.h"
#include "descriptor/sound_desc.h"
#include "pakwriter/basic_writer.h"
#include "pakwriter/skin_writer.h"
#include "pakwriter/sound_writer.h"
#include "descriptor/special_desc_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Kept descriptors of broken files are unreachable by design; only their memory safety counts.
struct kept_by_design_t {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

TEST(special_readers, references_below_a_dropped_descriptor_keep_it_alive) {
    [[maybe_unused]] kept_by_design_t kept;
    pak_node_t sound = sound_writer_t::sound("a.wav", "", 2, 1);
    sound.children[0].add_child(basic_writer_t::xref(obj_good, "coal", false));
    pak_node_t cursor = skin_writer_t::cursor("NoSuchCursor", "", image_writer_t::image_list({}));
    cursor.add_child(basic_writer_t::xref(obj_good, "coal", false));
    pak_node_t ground = ground_node("NoSuchGround", {{uniform_image(2, 2, 3)}});
    ground.children[2].children[0].add_child(basic_writer_t::xref(obj_good, "coal", false));
    read_pak_nodes({std::move(sound), std::move(cursor), std::move(ground)});
    // Filling the slots writes into the children arrays: they must still exist.
    obj_reader_t::resolve_xrefs();
}

TEST(special_readers, dropped_descriptors_without_references_are_freed) {
    // Leak checking stays on: the unknown ground, the unknown cursor and the sound node go.
    read_pak_nodes(
        {sound_writer_t::sound("a.wav", "", 2, 1),
         skin_writer_t::cursor("NoSuchCursor", "", image_writer_t::image_list({uniform_image(1, 1, 4)})),
         ground_node("NoSuchGround", {{uniform_image(2, 2, 3)}})});
    obj_reader_t::resolve_xrefs();
}

} // namespace

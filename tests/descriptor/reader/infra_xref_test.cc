// Goods and ways are the targets of references: a later object of the same name wins, and a
// tunnel finds the way its reference names once references are resolved.
#include <gtest/gtest.h>

#include "bauer/goods_manager.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/pak_test_util.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "pakwriter/basic_writer.h"
#include "pakwriter/bridge_writer.h"
#include "pakwriter/goods_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/way_writer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
class infra_xref : public pak_test_t {
protected:
    // The goods, way and tunnel registries are static and keep their entries between tests, so
    // they are emptied before and after each one. Otherwise a "Kohle" or "rail" left by another
    // test could be found by name.
    void SetUp() override {
        pak_test_t::SetUp();
        goods_manager_t::clear();
        way_builder_t::clear_descs();
        tunnel_builder_t::clear_descs();
    }
    void TearDown() override {
        goods_manager_t::clear();
        way_builder_t::clear_descs();
        tunnel_builder_t::clear_descs();
        pak_test_t::TearDown();
    }
};

pak_node_t goods(const char* name, uint16 value) {
    goods_writer_t::goods_t g;
    g.name = name;
    g.value = value;
    return goods_writer_t::goods(g);
}

pak_node_t way(const char* name, sint32 topspeed) {
    way_writer_t::way_t w;
    w.name = name;
    // The same waytype as the tunnel in the test, which refers to this way by name.
    w.wtyp = track_wt;
    w.topspeed = topspeed;
    return way_writer_t::way(std::move(w));
}
} // namespace

TEST_F(infra_xref, later_goods_and_ways_are_the_reference_targets) {
    pak_node_t root = basic_writer_t::root();
    root.add_child(goods("Kohle", 10));
    // Same name, different value: 20 must replace 10, just as 120 replaces 100 for the way below.
    root.add_child(goods("Kohle", 20));
    root.add_child(way("rail", 100));
    root.add_child(way("rail", 120));
    pak_node_t user(test_parent_reader_t::TYPE);
    basic_writer_t::add_name_and_copyright(user, "user", "");
    user.add_child(basic_writer_t::xref(obj_good, "Kohle", true));
    user.add_child(basic_writer_t::xref(obj_way, "rail", true));
    root.add_child(std::move(user));
    bridge_writer_t::tunnel_t t;
    t.name = "tunnel";
    t.wtyp = track_wt;
    t.topspeed = 100;
    t.background = image_writer_t::image_list({});
    t.foreground = image_writer_t::image_list({});
    t.cursor_images = image_writer_t::image_list({});
    t.way_name = "rail";
    root.add_child(bridge_writer_t::tunnel(std::move(t)));
#if defined(__SANITIZE_ADDRESS__)
    // The replaced goods and way stay allocated by design.
    __lsan_disable();
#endif
    read_pak(pak_bytes(root));
    // References are bound only here, after the whole pak has been read, so they meet the objects
    // that won their names.
    obj_reader_t::resolve_xrefs();
#if defined(__SANITIZE_ADDRESS__)
    // Leak checking is off only for what reading and resolving allocate; it has to be on again for
    // everything after that.
    __lsan_enable();
#endif

    const obj_named_desc_t* parent = test_parent_reader_t::last;
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->child_count, 4);
    const goods_desc_t* coal = parent->find_child<goods_desc_t>(2, obj_good);
    ASSERT_NE(coal, nullptr);
    // The value 20 shows that the reference leads to the later goods, and the next check that the
    // registry holds that very object.
    EXPECT_EQ(coal->get_value(), 20);
    EXPECT_EQ(goods_manager_t::get_info("Kohle"), coal);
    const way_desc_t* rail = parent->find_child<way_desc_t>(3, obj_way);
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->get_topspeed(), 120);
    EXPECT_EQ(way_builder_t::get_desc("rail"), rail);

    const tunnel_desc_t* tunnel = tunnel_builder_t::get_desc("tunnel");
    ASSERT_NE(tunnel, nullptr);
    // The tunnel names its way only by "rail", so this pointer shows that it was bound to the
    // later way, the one with topspeed 120.
    EXPECT_EQ(tunnel->get_way_desc(), rail);
}

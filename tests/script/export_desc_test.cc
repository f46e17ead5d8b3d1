// Descriptor classes: instances made by name carry the descriptor their class's lookup finds,
// and a value of another descriptor class is refused by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../descriptor/reader/infra_node_util.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "obj/roadsign.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api/export_desc.h"
#include "script_host_kit.h"

namespace {

using script_api::param;

// The functions registered with the VM leave their results in these globals. SetUp resets calls
// but not the pointers, so a test that expects null must first set the pointer to 1 or check
// calls; otherwise a null left by an earlier test would pass.
int calls = 0;
// 1 is neither null nor a real descriptor, so a null found later shows that take_tree ran and was
// handed null.
const tree_desc_t* got_tree = reinterpret_cast<const tree_desc_t*>(1);

script_api::void_t take_tree(const tree_desc_t* desc) {
    calls++;
    got_tree = desc;
    return {};
}

// The last descriptor a taking function got, whatever its type; 1 before any call.
const void* got_desc = reinterpret_cast<const void*>(1);
// What give_sign hands to the script. It outlives the fixture, so TearDown clears it along with
// the signs it may point to.
const roadsign_desc_t* given_sign = nullptr;

// T selects the param conversion used when the function is registered. The descriptor is kept as
// an untyped address, good for comparing but not for reading.
template <class T>
script_api::void_t take(const T* desc) {
    calls++;
    got_desc = desc;
    return {};
}
const roadsign_desc_t* give_sign() {
    return given_sign;
}

class export_desc_test : public script_host_kit {
protected:
    // obj_desc_x has to be made first because the other classes name it as their base. The root
    // table is on the stack while the functions are registered, so that scripts can call them as
    // globals.
    void SetUp() override {
        script_host_kit::SetUp();
        calls = 0;
        begin_desc_base_class(vm(), "obj_desc_x", nullptr, param<const obj_named_desc_t*>::tag());
        script_api::end_class(vm());
        begin_desc_class(vm(), "tree_desc_x", "obj_desc_x", param<const tree_desc_t*>::getfunc());
        script_api::end_class(vm());
        begin_desc_class(vm(), "way_desc_x", "obj_desc_x", param<const way_desc_t*>::getfunc());
        script_api::end_class(vm());
        add_class<building_desc_t>();
        add_class<goods_desc_t>();
        add_class<vehicle_desc_t>();
        add_class<tunnel_desc_t>();
        add_class<bridge_desc_t>();
        add_class<roadsign_desc_t>();
        sq_pushroottable(vm());
        script_api::register_method(vm(), &take_tree, "take_tree");
        script_api::register_method(vm(), &take<building_desc_t>, "take_building");
        script_api::register_method(vm(), &take<goods_desc_t>, "take_good");
        script_api::register_method(vm(), &take<vehicle_desc_t>, "take_vehicle");
        script_api::register_method(vm(), &take<tunnel_desc_t>, "take_tunnel");
        script_api::register_method(vm(), &take<bridge_desc_t>, "take_bridge");
        script_api::register_method(vm(), &take<roadsign_desc_t>, "take_sign");
        script_api::register_method(vm(), &give_sign, "give_sign");
        sq_poptop(vm());
        // Compiles and runs a text and returns what it threw, or "" when nothing was thrown.
        // Errors in compiling are caught as well, since compilestring is inside the try.
        run("function eval_text(text) { try { compilestring(text)(); return \"\" } catch (e) { return e } "
            "}\n");
    }
    // The registry is cleared before the descriptors are freed, or it would hold pointers to freed
    // memory for a moment.
    void TearDown() override {
        roadsign_t::clear_descs();
        for (roadsign_desc_t* d : sign_descs) infra_test::free_tree(d);
        given_sign = nullptr;
        script_host_kit::TearDown();
    }
    // The script name comes from param, so it is the one that param's error messages use, such as
    // sign_desc_x for roadsign_desc_t.
    template <class T>
    void add_class() {
        begin_desc_class(vm(), param<const T*>::squirrel_type(), "obj_desc_x", param<const T*>::getfunc());
        script_api::end_class(vm());
    }
    std::vector<roadsign_desc_t*> sign_descs;
    // Feeds a version 5 record through the real reader, so the order and widths of the fields must
    // be those the reader expects. The children, with the name first, are attached before the sign
    // is registered. sign_descs keeps it for TearDown to free.
    const roadsign_desc_t* add_sign(const char* name) {
        pak_bytes_t b;
        b.version(5).u16(0).s32(500).u16(0).s8(0).u8((uint8)road_wt).u16(0).u16(65535);
        roadsign_desc_t* d =
            infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
        infra_test::set_children(d, {infra_test::text(name), nullptr,
                                     infra_test::image_list(std::vector<image_id>(16, IMG_EMPTY))});
        sign_descs.push_back(d);
        roadsign_t::register_desc(d);
        return d;
    }
    // The script function catches errors itself, so call_function must report none. A null result
    // string becomes "", as a std::string cannot be made from null.
    std::string eval_text(const char* text) {
        plainstring r;
        EXPECT_EQ(host->call_function(script_vm_t::FORCE, "eval_text", r, text), nullptr) << text;
        return r.c_str() ? r.c_str() : "";
    }
};

// An unknown name throws nothing: the function is still called, which calls proves, and gets null.
TEST_F(export_desc_test, a_name_nothing_has_gives_a_null_descriptor) {
    EXPECT_EQ(eval_text("take_tree(tree_desc_x(\"Nowhere Oak\"))"), "");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got_tree, nullptr);
}

// The refusal does not stop the script either. Null alone could also mean an unknown name, so the
// error text is what shows that the class was refused.
TEST_F(export_desc_test, another_descriptor_class_is_refused_by_name) {
    got_tree = reinterpret_cast<const tree_desc_t*>(1);
    EXPECT_EQ(eval_text("take_tree(way_desc_x(\"Gravel\"))"), "");
    EXPECT_EQ(got_tree, nullptr) << "handed on as null";
    EXPECT_EQ(last_error(vm()), "Expected instance of class tree_desc_x.");
    // a class a script derives from a descriptor class has no tag of its own: it cannot be built
    EXPECT_NE(eval_text("class my_tree extends tree_desc_x {}\n my_tree(\"x\")"), "");
}

TEST_F(export_desc_test, every_descriptor_class_refuses_the_others_and_finds_nothing_by_an_unknown_name) {
    struct row {
        const char* cls;
        const char* taker;
    };
    const row rows[] = {{"building_desc_x", "take_building"},
                        {"vehicle_desc_x", "take_vehicle"},
                        {"tunnel_desc_x", "take_tunnel"},
                        {"bridge_desc_x", "take_bridge"},
                        {"sign_desc_x", "take_sign"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.cls);
        got_desc = reinterpret_cast<const void*>(1);
        EXPECT_EQ(eval_text((std::string(r.taker) + "(" + r.cls + "(\"Nowhere\"))").c_str()), "");
        EXPECT_EQ(got_desc, nullptr);
        // Set again because the unknown name above has just left null here, which would make the
        // next check pass without a call.
        got_desc = reinterpret_cast<const void*>(1);
        EXPECT_EQ(eval_text((std::string(r.taker) + "(tree_desc_x(\"Oak\"))").c_str()), "");
        EXPECT_EQ(got_desc, nullptr);
        EXPECT_EQ(last_error(vm()), std::string("Expected instance of class ") + r.cls + ".");
    }
    // goods are looked up with the registry's own fallback; a tree still is no good
    got_desc = reinterpret_cast<const void*>(1);
    EXPECT_EQ(eval_text("take_good(tree_desc_x(\"Oak\"))"), "");
    EXPECT_EQ(got_desc, nullptr);
    EXPECT_EQ(last_error(vm()), "Expected instance of class good_desc_x.");
}

// The sign goes out through give_sign and back through take_sign and must keep its address. With
// two signs registered, looking up the second by name shows that the name decides which one is
// found.
TEST_F(export_desc_test, a_pushed_sign_comes_back_as_the_same_descriptor) {
    const roadsign_desc_t* stop = add_sign("Stop sign");
    add_sign("Give way");
    given_sign = stop;
    EXPECT_EQ(eval_text("take_sign(give_sign())"), "");
    EXPECT_EQ(got_desc, stop);
    EXPECT_EQ(eval_text("take_sign(sign_desc_x(\"Give way\"))"), "");
    EXPECT_EQ(got_desc, sign_descs[1]);
    // A null pointer must reach the script as null and not as an instance around nothing;
    // otherwise the throw below would come back as the text "not null".
    given_sign = nullptr;
    EXPECT_EQ(eval_text("if (give_sign() != null) throw \"not null\""), "");
}

// Push returns 1, the number of values it left on the stack, for a tile without building and for a
// null tile alike. The two nulls stay there until sq_settop restores the old height.
TEST_F(export_desc_test, a_building_tile_without_building_pushes_null) {
    building_tile_desc_t tile;
    const SQInteger top = sq_gettop(vm());
    EXPECT_EQ(param<const building_tile_desc_t*>::push(vm(), &tile), 1);
    EXPECT_EQ(sq_gettype(vm(), -1), OT_NULL);
    EXPECT_EQ(param<const building_tile_desc_t*>::push(vm(), nullptr), 1);
    EXPECT_EQ(sq_gettype(vm(), -1), OT_NULL);
    sq_settop(vm(), top);
}

} // namespace

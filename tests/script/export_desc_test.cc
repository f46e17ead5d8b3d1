// Descriptor classes: instances made by name carry the descriptor their class's lookup finds,
// and a value of another descriptor class is refused by name.
#include <gtest/gtest.h>

#include <string>

#include "script/api/api_obj_desc_base.h"
#include "script/api/export_desc.h"
#include "script_host_kit.h"

namespace {

using script_api::param;

int calls = 0;
const tree_desc_t* got_tree = reinterpret_cast<const tree_desc_t*>(1);

script_api::void_t take_tree(const tree_desc_t* desc) {
    calls++;
    got_tree = desc;
    return {};
}

class export_desc_test : public script_host_kit {
protected:
    void SetUp() override {
        script_host_kit::SetUp();
        calls = 0;
        begin_desc_base_class(vm(), "obj_desc_x", nullptr, param<const obj_named_desc_t*>::tag());
        script_api::end_class(vm());
        begin_desc_class(vm(), "tree_desc_x", "obj_desc_x", param<const tree_desc_t*>::getfunc());
        script_api::end_class(vm());
        begin_desc_class(vm(), "way_desc_x", "obj_desc_x", param<const way_desc_t*>::getfunc());
        script_api::end_class(vm());
        sq_pushroottable(vm());
        script_api::register_method(vm(), &take_tree, "take_tree");
        sq_poptop(vm());
        run("function eval_text(text) { try { compilestring(text)(); return \"\" } catch (e) { return e } "
            "}\n");
    }
    std::string eval_text(const char* text) {
        plainstring r;
        EXPECT_EQ(host->call_function(script_vm_t::FORCE, "eval_text", r, text), nullptr) << text;
        return r.c_str() ? r.c_str() : "";
    }
};

TEST_F(export_desc_test, a_name_nothing_has_gives_a_null_descriptor) {
    EXPECT_EQ(eval_text("take_tree(tree_desc_x(\"Nowhere Oak\"))"), "");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got_tree, nullptr);
}

TEST_F(export_desc_test, another_descriptor_class_is_refused_by_name) {
    got_tree = reinterpret_cast<const tree_desc_t*>(1);
    EXPECT_EQ(eval_text("take_tree(way_desc_x(\"Gravel\"))"), "");
    EXPECT_EQ(got_tree, nullptr) << "handed on as null";
    EXPECT_EQ(last_error(vm()), "Expected instance of class tree_desc_x.");
    // a class a script derives from a descriptor class has no tag of its own: it cannot be built
    EXPECT_NE(eval_text("class my_tree extends tree_desc_x {}\n my_tree(\"x\")"), "");
}

} // namespace

// Production slots and input/output descriptions of a factory found by position and "index":
// inputs first, then outputs, and an index past either side names the factory in its error.
#include <gtest/gtest.h>

#include <string>

#include "../fab_kit.h"
#include "dataobj/ware_production.h"
#include "descriptor/factory_desc.h"
#include "script/api_param.h"
#include "script/coordinate_transform.h"

namespace {

using script_api::param;

// Looks up production slots and goods descriptions through param<T>::get, using a bare VM with no
// exported classes. Each test founds a factory, pushes a table with x, y and index, and asks for
// one or more pointer types. A failed lookup gives nullptr and leaves its reason as the VM's last
// error, which is read and cleared after every call.
class factory_param_test : public fab_test {
protected:
    HSQUIRRELVM vm = nullptr;
    uint8 saved_rotation = script_api::coordinate_transform_t::rotation;

    void SetUp() override {
        fab_test::SetUp();
        script_api::coordinate_transform_t::rotation = 0;
        vm = sq_open(1024);
    }
    void TearDown() override {
        sq_close(vm);
        script_api::coordinate_transform_t::rotation = saved_rotation;
        fab_test::TearDown();
    }
    // Pushes {x, y, index}; an index below -1 leaves the slot out.
    void push_slot(sint16 x, sint16 y, SQInteger index) {
        sq_newtable(vm);
        const struct {
            const char* key;
            SQInteger value;
        } slots[] = {{"x", x}, {"y", y}, {"index", index}};
        for (const auto& s : slots) {
            // The check runs for all three keys, so x and y must be at least -1 too.
            if (s.value < -1) continue;
            sq_pushstring(vm, s.key, -1);
            sq_pushinteger(vm, s.value);
            // Key and value lie above the table, hence -3; the call pops both and leaves the table
            // on top.
            sq_newslot(vm, -3, SQFalse);
        }
    }
    // Gives "" when no error is pending. The text is copied before the pop because it belongs to
    // the VM, and the reset keeps an old error from being read again after a later call that
    // succeeds.
    std::string last_error() {
        sq_getlasterror(vm);
        const SQChar* s = "";
        if (sq_gettype(vm, -1) == OT_STRING) sq_getstring(vm, -1, &s);
        std::string r = s;
        sq_poptop(vm);
        sq_reseterror(vm);
        return r;
    }
};

TEST_F(factory_param_test, an_index_selects_inputs_then_outputs) {
    fabrik_t* fab = found(mill, 4, 4); // wood, coal -> grain
    const factory_desc_t* d = fab->get_desc();
    const std::string at = fab->get_pos().get_str();
    // The mill has two inputs, so an output's number is the index less 2: 2 is output 0, and 0
    // becomes -2. Index 3 is past both sides: the input error names it as 3, the production and
    // output errors as 1. The row with -2 has no index slot, which reads as -1 and gives -3 on the
    // output side.
    const struct {
        SQInteger index;
        const ware_production_t* slot;
        const factory_supplier_desc_t* supplier;
        const factory_product_desc_t* product;
        std::string errors; // production, input, output errors joined by "|"
    } rows[] = {
        {0, &fab->get_input()[0], d->get_supplier(0), nullptr,
         "||No output slot [-2] in factory at (" + at + ")"},
        {1, &fab->get_input()[1], d->get_supplier(1), nullptr,
         "||No output slot [-1] in factory at (" + at + ")"},
        {2, &fab->get_output()[0], nullptr, d->get_product(0),
         "|No input slot [2] in factory at (" + at + ")|"},
        {3, nullptr, nullptr, nullptr,
         "No production slot [1] in factory at (" + at + ")|No input slot [3] in factory at (" + at +
             ")|No output slot [1] in factory at (" + at + ")"},
        {-2, nullptr, nullptr, nullptr,
         "No production slot [-1] in factory at (" + at + ")|No input slot [-1] in factory at (" + at +
             ")|No output slot [-3] in factory at (" + at + ")"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        push_slot(5, 4, r.index); // the mill's second tile finds it too
        std::string errors;
        EXPECT_EQ(param<const ware_production_t*>::get(vm, -1), r.slot);
        errors += last_error() + "|";
        EXPECT_EQ(param<const factory_supplier_desc_t*>::get(vm, -1), r.supplier);
        errors += last_error() + "|";
        EXPECT_EQ(param<const factory_product_desc_t*>::get(vm, -1), r.product);
        errors += last_error();
        EXPECT_EQ(errors, r.errors);
        sq_poptop(vm);
    }
    // One pop per row empties the stack only if no lookup leaves anything behind.
    EXPECT_EQ(sq_gettop(vm), 0);
    // Without these two checks a missing description would let the rows above pass by comparing
    // null with null.
    ASSERT_NE(d->get_supplier(0), nullptr);
    ASSERT_NE(d->get_product(0), nullptr);
}

TEST_F(factory_param_test, no_factory_at_the_position_is_the_factory_error) {
    found(mine, 4, 4);
    // The factory is looked up before the slot, so both types report the same error although index
    // 0 would be valid.
    push_slot(9, 9, 0);
    EXPECT_EQ(param<const ware_production_t*>::get(vm, -1), nullptr);
    EXPECT_EQ(last_error(), "no factory at position (9,9)");
    EXPECT_EQ(param<const factory_product_desc_t*>::get(vm, -1), nullptr);
    EXPECT_EQ(last_error(), "no factory at position (9,9)");
    sq_poptop(vm);
}

} // namespace

/*
 * Gives scripts the world's factories: a list class to walk or index, a class for one factory and
 * a class for a single input or output slot. The factory constructor looks up the factory at the
 * script's coordinates and hangs two tables on the instance, keyed by goods name, whose entries
 * carry a slot number, storage limit and scaling; the base production getter reads the scaling
 * back. The statistics getters turn fixed-point numbers into whole units or percent. They return
 * references to static vectors, so a result must be used before the same getter runs again.
 */
#include "dataobj/ware_production.h"
#include "descriptor/factory_desc.h"
#include "descriptor/goods_desc.h"
#include "jorfab.h"
#include "jorplan.h"
#include "jorworld.h"
#include "script/api/api_exports.h"
#include "script/api/api_result_values.h"
#include "script/api/get_next.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"
#include "script/coordinate_transform.h"

using namespace script_api;

namespace {

// The factory at a position of the world's list. The node reached last is kept, so a walk by
// rising indices costs one step each; any change of the list starts again from its head.
fabrik_t* world_factory_at(uint32 index) {
    static struct {
        const karte_t* world = nullptr;
        uint64 version = 0;
        uint32 index = 0;
        slist_tpl<fabrik_t*>::const_iterator node;
    } last;
    const karte_t* welt = karte_t::world;
    // The bound is checked before the kept node is used, so the walk below ends on a real element.
    if (!welt || index >= welt->get_fab_list().get_count()) return nullptr;
    const auto& list = welt->get_fab_list();
    // The iterator can only move forward, so a smaller index starts again at the head. After index
    // 5, asking for 7 costs two steps, while asking for 3 costs three from the head.
    if (last.world != welt || last.version != welt->get_fab_list_version() || last.index > index ||
        last.node == list.end()) {
        last.world = welt;
        last.version = welt->get_fab_list_version();
        last.index = 0;
        last.node = list.begin();
    }
    while (last.index < index) {
        ++last.node;
        ++last.index;
    }
    return *last.node;
}

SQInteger world_get_factory_count(HSQUIRRELVM vm) {
    sq_pushinteger(vm, karte_t::world ? (SQInteger)karte_t::world->get_fab_list().get_count() : 0);
    return 1;
}

SQInteger world_get_next_factory(HSQUIRRELVM vm) {
    return generic_get_next(vm, karte_t::world ? (SQInteger)karte_t::world->get_fab_list().get_count() : 0);
}

SQInteger world_get_factory_by_index(HSQUIRRELVM vm) {
    SQInteger index = 0;
    sq_getinteger(vm, -1, &index);
    // A negative index reads as 0 and yields the first factory, if there is one.
    if (index < 0) index = 0;
    // The width test comes before the cast, or 4294967296 would wrap to 0 and find the first
    // factory as well.
    return param<fabrik_t*>::push(vm, index <= 0xFFFFFFFFll ? world_factory_at((uint32)index) : nullptr);
}

// Sets the integer slot key of the instance at index (which must declare it).
void set_int_slot(HSQUIRRELVM vm, SQInteger index, const char* key, SQInteger value) {
    // The two pushes below move a target counted from the top further down: -1 becomes -3.
    // Absolute indices stay as they are.
    if (index < 0) index -= 2;
    sq_pushstring(vm, key, -1);
    sq_pushinteger(vm, value);
    // A failed sq_set leaves key and value on the stack, so they are dropped here to keep it
    // balanced.
    if (SQ_FAILED(sq_set(vm, index))) sq_pop(vm, 2);
}

// Pushes the table of one side's slots: goods name -> factory_production_x. Slot i of the side is
// number first + i; scaling(i) is the descriptor's value, 0 beyond its entries.
template <class Scaling>
void push_slot_table(HSQUIRRELVM vm, sint16 x, sint16 y, const array_tpl<ware_production_t>& slots,
                     SQInteger first, Scaling scaling) {
    sq_newtable(vm);
    for (uint32 i = 0; i < slots.get_count(); i++) {
        const goods_desc_t* goods = slots[i].get_typ();
        const char* name = goods ? goods->get_name() : "";
        // The goods name is the key, so if two slots of one side had the same goods, the later one
        // would replace the earlier.
        sq_pushstring(vm, name, -1);
        if (push_instance(vm, "factory_production_x", (SQInteger)x, (SQInteger)y, name,
                          first + (SQInteger)i) > 0) {
            // The limit has ten fraction bits: 5120 becomes 5.
            set_int_slot(vm, -1, "max_storage", slots[i].max >> 10);
            set_int_slot(vm, -1, "scaling", scaling((uint16)i));
        } else {
            // The key is already pushed and sq_newslot needs a value above it, so an empty table
            // takes the place of the instance.
            sq_newtable(vm);
        }
        sq_newslot(vm, -3, SQFalse);
    }
}

// instance, x, y
SQInteger exp_factory_constructor(HSQUIRRELVM vm) {
    const sint16 x = param<sint16>::get(vm, 2), y = param<sint16>::get(vm, 3);
    // The slots keep the script's own coordinates, and just the local k is turned into world
    // coordinates. They are filled even if the lookup then fails.
    set_int_slot(vm, 1, "x", x);
    set_int_slot(vm, 1, "y", y);
    koord k(x, y);
    coordinate_transform_t::koord_sq2w(k);
    const fabrik_t* fab = karte_t::world ? fabrik_t::get_fab(k) : nullptr;
    if (!fab) return sq_raise_error(vm, "No factory found at (%s)", k.get_str());
    const factory_desc_t* desc = fab->get_desc();
    // Outputs are numbered on from the inputs: with two inputs the first output is slot 2.
    const SQInteger inputs = (SQInteger)fab->get_input().get_count();
    sq_pushstring(vm, "input", -1);
    push_slot_table(vm, x, y, fab->get_input(), 0, [desc](uint16 i) -> SQInteger {
        const factory_supplier_desc_t* s = desc ? desc->get_supplier(i) : nullptr;
        return s ? s->get_consumption() : 0;
    });
    if (SQ_FAILED(sq_set(vm, 1))) sq_pop(vm, 2);
    sq_pushstring(vm, "output", -1);
    push_slot_table(vm, x, y, fab->get_output(), inputs, [desc](uint16 i) -> SQInteger {
        const factory_product_desc_t* p = desc ? desc->get_product(i) : nullptr;
        return p ? p->get_factor() : 0;
    });
    if (SQ_FAILED(sq_set(vm, 1))) sq_pop(vm, 2);
    return 0;
}

// Collects one statistic column over the months. The cast to unsigned lets one test reject
// negative columns along with those too large; these and a missing factory give an empty list.
const vector_tpl<sint64>& get_factory_stat(fabrik_t* fab, int index) {
    static vector_tpl<sint64> values(12);
    values.clear();
    if (!fab || (unsigned)index >= (unsigned)MAX_FAB_STAT) return values;
    for (int month = 0; month < MAX_MONTH; month++) {
        sint64 v = fab->get_stat(month, index);
        // A power value of 8192 becomes 2. A boost of 128 becomes (12800 + 128) >> 8 = 50, where
        // the added 128 is half the divisor and rounds to nearest.
        if (index == 1)
            v >>= 12; // power units to MW
        else if (index >= 2 && index <= 4)
            v = (v * 100 + 128) >> 8; // boosts in 1/256 to percent
        values.append(v);
    }
    return values;
}

const vector_tpl<sint64>& get_factory_production_stat(const ware_production_t* slot, int index) {
    static vector_tpl<sint64> values(12);
    values.clear();
    if (!slot || (unsigned)index >= (unsigned)MAX_FAB_GOODS_STAT) return values;
    for (int month = 0; month < MAX_MONTH; month++) {
        sint64 v = slot->get_stat(month, index);
        // Columns 0 and 2 have 18 fraction bits: 393216, which is 1.5 units, becomes 524288 >> 18
        // = 2. Other columns are passed on unchanged.
        if (index == 0 || index == 2) v = (v + (1 << 17)) >> 18; // nearest whole unit
        values.append(v);
    }
    return values;
}

const vector_tpl<koord>& factory_get_tile_list(fabrik_t* fab) {
    static vector_tpl<koord> list;
    fab->get_tile_list(list);
    return list;
}

const vector_tpl<halthandle_t>& factory_get_halt_list(fabrik_t* fab) {
    static vector_tpl<halthandle_t> list;
    list.clear();
    const koord k = fab->get_pos().get_2d();
    karte_t* welt = karte_t::world;
    // The position is tested against the map first, because the plan is used below without a null
    // test.
    if (!welt || k.x < 0 || k.y < 0 || k.x >= welt->get_size().x || k.y >= welt->get_size().y) return list;
    const planquadrat_t* plan = welt->access(k);
    for (uint8 i = 0; i < plan->get_haltlist_count(); i++) list.append(plan->get_haltlist()[i]);
    return list;
}

// The rename goes out as a tool call in the public player's name instead of changing the factory
// here; the position tells which factory is meant.
call_tool_init factory_set_name(fabrik_t* fab, const char* name) {
    return command_rename(karte_t::world->get_public_player(), 'f', fab->get_pos(), name);
}

// instance: the slot's base production or consumption for the month length; 0 without factory.
SQInteger ware_production_get_production(HSQUIRRELVM vm) {
    // Reading the instance may set an error. The previous one is saved on the stack and put back
    // afterwards, so a missing factory leads to 0 and leaves no error behind.
    sq_getlasterror(vm);
    const fabrik_t* fab = param<fabrik_t*>::get(vm, 1);
    sq_throwobject(vm);
    // Default for get_slot that marks a scaling which could not be read.
    const SQInteger unread = SQ_MATCHTYPEMASKSTRING;
    const SQInteger scaling = fab ? get_slot(vm, "scaling", 1, unread) : unread;
    sint64 result = 0;
    if (scaling != unread) {
        const sint64 p = karte_t::world->scale_with_month_length(fab->get_base_production());
        // The net effect is a division by 256: 100 times a scaling of 256 is 25600, and shifting
        // up by 8 and down by 16 gives 100. The left shift is done unsigned and the right shift
        // signed, so a negative product keeps its sign.
        result = (sint64)((uint64)(p * (sint64)scaling) << 8) >> 16;
    }
    sq_pushinteger(vm, result);
    return 1;
}

// Percent from a factor in 1/256, rounded to nearest: 256 gives 100, and 77 gives 7828 >> 8 = 30.
uint32 get_consumption_factor(const factory_supplier_desc_t* desc) {
    return ((uint32)desc->get_consumption() * 100u + 128u) >> 8;
}

uint32 get_production_factor(const factory_product_desc_t* desc) {
    return ((uint32)desc->get_factor() * 100u + 128u) >> 8;
}

} // namespace

void export_factory(HSQUIRRELVM vm) {
    begin_class(vm, "factory_list_x");
    register_function(vm, &world_get_next_factory, "_nexti", 2, "x o|i");
    register_function(vm, &world_get_factory_by_index, "_get", 2, "x i");
    register_function(vm, &world_get_factory_count, "get_count", 1, "x");
    end_class(vm);

    begin_class(vm, "factory_x", "extend_get,coord,ingame_object");
    register_function(vm, &exp_factory_constructor, "constructor", 3, "x i i");
    register_function(vm, &is_ptr_valid<fabrik_t*>, "is_valid", 1, "t|x|y");
    log_squirrel_type("factory_x", "is_valid", "bool()");
    register_method(vm, &fabrik_t::get_lieferziele, "get_consumers");
    register_method(vm, &fabrik_t::get_suppliers, "get_suppliers");
    register_method(vm, &fabrik_t::get_name, "get_name");
    register_method(vm, &factory_set_name, "set_name", true);
    // A name's position is the column handed to get_factory_stat, so the order must match the
    // conversions there: get_power is 1 and the three boosts are 2 to 4. At least MAX_FAB_STAT
    // names are needed.
    const char* stats[] = {"get_production",     "get_power",         "get_boost_electric", "get_boost_pax",
                           "get_boost_mail",     "get_pax_generated", "get_pax_departed",   "get_pax_arrived",
                           "get_mail_generated", "get_mail_departed", "get_mail_arrived"};
    for (int i = 0; i < MAX_FAB_STAT; i++)
        register_method_fv(vm, &get_factory_stat, stats[i], freevariable<int>(i), true);
    register_method(vm, &factory_get_tile_list, "get_tile_list", true);
    register_method(vm, &factory_get_halt_list, "get_halt_list", true);
    end_class(vm);

    begin_class(vm, "factory_production_x", "extend_get");
    // Inputs and outputs share this class, so columns 1 and 2 have two names apiece, one for
    // either side.
    const struct {
        const char* name;
        int column;
    } slot_stats[] = {{"get_storage", 0},    {"get_received", 1},  {"get_consumed", 2},
                      {"get_in_transit", 3}, {"get_delivered", 1}, {"get_produced", 2}};
    for (const auto& s : slot_stats)
        register_method_fv(vm, &get_factory_production_stat, s.name, freevariable<int>(s.column), true);
    // One function serves both names, because the factory constructor has already stored either
    // the consumption or the product factor as scaling.
    register_function(vm, &ware_production_get_production, "get_base_production", 1, "x");
    log_squirrel_type("factory_production_x", "get_base_production", "integer()");
    register_function(vm, &ware_production_get_production, "get_base_consumption", 1, "x");
    log_squirrel_type("factory_production_x", "get_base_consumption", "integer()");
    register_method(vm, &get_consumption_factor, "get_consumption_factor", true, true);
    register_method(vm, &get_production_factor, "get_production_factor", true, true);
    end_class(vm);
}

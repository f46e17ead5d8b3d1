// The methods of the small map objects for scripts: trees, ways, labels and signs. Labels change
// only through tool calls, so every machine of a network game changes them at the same step.
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/tree_desc.h"
#include "descriptor/way_desc.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "obj/label.h"
#include "obj/roadsign.h"
#include "player/jorplay.h"
#include "script/api/api_map_objects.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"

using namespace script_api;

namespace {

// instance [, masked]: the directions answer 0 for a gone way instead of failing, so route
// searches over stale instances simply find no way on.
SQInteger get_way_ribi(HSQUIRRELVM vm) {
    SQBool masked = SQFalse;
    // The flag is bound to the closure as a free value and lies on top of the stack, so -1 finds
    // it.
    sq_getbool(vm, -1, &masked);
    const weg_t* way = nullptr;
    SQUserPointer up = nullptr;
    // This first look checks only the tag and the pointer. A pointer cleared earlier leaves way
    // null without calling get_map_object, which would raise an error.
    if (SQ_SUCCEEDED(sq_getinstanceup(vm, 1, &up, &obj_t_tag[bind_code<weg_t>::objtype])) && up) {
        way = static_cast<const weg_t*>(get_map_object(vm, 1, bind_code<weg_t>::objtype));
        // The function goes on to succeed with 0, so the error raised by get_map_object is
        // dropped.
        if (!way) sq_reseterror(vm);
    }
    const ribi_t::ribi r = way ? (masked ? way->get_ribi() : way->get_ribi_unmasked()) : 0;
    return param<my_ribi_t>::push(vm, my_ribi_t(r));
}

// Takes no label instance, since the label does not exist yet. The returned call carries the text,
// the company and the tile, with the height given as 0. A null text yields a call that holds only
// the message.
call_tool_work create_marker(koord pos, player_t* player, const char* text) {
    if (!text) return call_tool_work("Cannot create label with text == null");
    return call_tool_work((uint16)tool_t::GENERAL_TOOL + (uint16)tool_t::TOOL_MARKER, text, 0, player,
                          koord3d(pos, 0));
}

// instance, text: a company's script renames only its own labels, in local games as well.
SQInteger label_set_text(HSQUIRRELVM vm) {
    label_t* label = param<label_t*>::get(vm, 1);
    if (!label) return -1;
    // The registered mask lets a value of any type through as the text; whatever is not a string
    // becomes null here.
    const char* text = sq_gettype(vm, 2) == OT_STRING ? param<const char*>::get(vm, 2) : nullptr;
    const player_t* mine = get_my_player(vm);
    // The check stands before the command is built, and a script without a company of its own
    // passes it. An owner that is null appears as -1 in the message.
    if (mine && !player_t::check_owner(label->get_owner(), mine))
        return sq_raise_error(vm, "Company %d may not change a label of company %d",
                              (int)mine->get_player_nr(),
                              label->get_owner() ? (int)label->get_owner()->get_player_nr() : -1);
    // The rename command names the label by its position and is given in the name of the label's
    // owner.
    return param<call_tool_init>::push(vm, command_rename(label->get_owner(), 'm', label->get_pos(), text));
}

const char* label_get_text(label_t* label) {
    // The text is kept by the ground and not by the label, so it is read from the tile the label
    // stands on; without a world or a ground the result is null.
    const grund_t* gr = karte_t::world ? karte_t::world->lookup(label->get_pos()) : nullptr;
    return gr ? gr->get_text() : nullptr;
}

bool roadsign_can_pass(roadsign_t* sign, player_t* player) {
    if (!player) return true;
    const roadsign_desc_t* desc = sign->get_desc();
    if (!desc || !desc->is_private_way()) return true;
    // Only signs of private ways restrict passage. Bit n of the mask stands for company n: a mask
    // of 5, binary 101, lets companies 0 and 2 pass and refuses company 1.
    return (sign->get_player_mask() >> player->get_player_nr()) & 1;
}

const tree_desc_t* tree_get_desc(baum_t* tree) {
    return tree->get_desc();
}

void export_trees(HSQUIRRELVM vm) {
    // The class must already exist, as it is fetched by name; if that fails, the function returns
    // without adding methods. The other three functions below begin the same way.
    if (SQ_FAILED(push_class(vm, bind_code<baum_t>::name))) return;
    set_squirrel_type_class(bind_code<baum_t>::name);
    register_method(vm, &baum_t::get_age, "get_age");
    // The closing true marks a free function that takes the object as its first parameter; member
    // functions are registered without it.
    register_method(vm, &tree_get_desc, "get_desc", true);
    end_class(vm);
}

void export_ways(HSQUIRRELVM vm) {
    if (SQ_FAILED(push_class(vm, bind_code<weg_t>::name))) return;
    set_squirrel_type_class(bind_code<weg_t>::name);
    register_method(vm, &weg_t::hat_gehweg, "has_sidewalk");
    register_method(vm, &weg_t::is_electrified, "is_electrified");
    register_method(vm, &weg_t::has_sign, "has_sign");
    register_method(vm, &weg_t::has_signal, "has_signal");
    register_method(vm, &weg_t::has_wayobj, "has_wayobj");
    register_method(vm, &weg_t::is_crossing, "is_crossing");
    // Both names run the same function, and only the bound flag tells them apart: false reads the
    // directions of the way itself, true those left after masking.
    register_function_fv(vm, &get_way_ribi, "get_dirs", 1, "x", freevariable<bool>(false));
    log_squirrel_type(bind_code<weg_t>::name, "get_dirs", "dir()");
    register_function_fv(vm, &get_way_ribi, "get_dirs_masked", 1, "x", freevariable<bool>(true));
    log_squirrel_type(bind_code<weg_t>::name, "get_dirs_masked", "dir()");
    register_method(vm, &weg_t::get_desc, "get_desc");
    end_class(vm);
}

void export_labels(HSQUIRRELVM vm) {
    if (SQ_FAILED(push_class(vm, bind_code<label_t>::name))) return;
    set_squirrel_type_class(bind_code<label_t>::name);
    // Unlike its neighbours, create has no object as its first parameter, so it is registered with
    // different flags.
    register_method(vm, &create_marker, "create", false, true);
    register_function(vm, &label_set_text, "set_text", 2, "t|x|y.");
    log_squirrel_type(bind_code<label_t>::name, "set_text", "string(string)");
    register_method(vm, &label_get_text, "get_text", true);
    end_class(vm);
}

void export_signs(HSQUIRRELVM vm) {
    if (SQ_FAILED(push_class(vm, bind_code<roadsign_t>::name))) return;
    set_squirrel_type_class(bind_code<roadsign_t>::name);
    register_method(vm, &roadsign_t::get_desc, "get_desc");
    // The sign is the instance, so a script passes only the company; a null company is always let
    // through.
    register_method(vm, &roadsign_can_pass, "can_pass", true);
    end_class(vm);
}

} // namespace

// Fills tree_x, way_x, label_x and sign_x, which export_map_objects has created.
void export_map_ways(HSQUIRRELVM vm) {
    // The order of these four calls is free, since each opens and closes its own class.
    export_trees(vm);
    export_ways(vm);
    export_labels(vm);
    export_signs(vm);
    set_squirrel_type_class("");
}

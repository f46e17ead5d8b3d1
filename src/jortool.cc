/*
 * Makes tool objects from their numbers, keeps them in one table per kind and builds the toolbars
 * from the menu configuration. init_menu fills the tables, read_menu then applies icons, cursors,
 * sounds and keys and creates toolbars whose entries point at the registered tools or at copies
 * with settings of their own. update_toolbars refreshes the bars for the active player, and
 * exit_menu frees it all. Tables and toolbars hold plain pointers: menu_tools owns the tools and
 * toolbar_tool owns the bars. The remaining functions answer whether a tool is available, selected
 * or allowed at a position.
 */
#include "jortool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bauer/brueckenbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "dataobj/environment.h"
#include "descriptor/building_desc.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/sound_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/way_obj_desc.h"
#include "dataobj/tabfile.h"
#include "boden/grund.h"
#include "display/blend.h"
#include "display/colors.h"
#include "jordebug.h"
#include "jormenu.h"
#include "jormenu_last_used.h"
#include "jorworld.h"
#include "jortool_add_message.h"
#include "jortool_add_city.h"
#include "jortool_add_citycar.h"
#include "jortool_build_factory.h"
#include "jortool_build_house.h"
#include "jortool_build_land_chain.h"
#include "jortool_buy_house.h"
#include "jortool_change_city_size.h"
#include "jortool_city_chain.h"
#include "jortool_increase_industry.h"
#include "jortool_link_factory.h"
#include "jortool_rotate_building.h"
#include "jortool_build_bridge.h"
#include "jortool_build_depot.h"
#include "jortool_build_roadsign.h"
#include "jortool_build_station.h"
#include "jortool_build_tunnel.h"
#include "jortool_build_cityroad.h"
#include "jortool_build_way.h"
#include "jortool_build_wayobj.h"
#include "jortool_change_convoi.h"
#include "jortool_change_depot.h"
#include "jortool_change_city.h"
#include "jortool_change_line.h"
#include "jortool_change_player.h"
#include "jortool_change_roadsign.h"
#include "jortool_change_traffic_light.h"
#include "jortool_rename.h"
#include "jortool_headquarter.h"
#include "jortool_dialogs.h"
#include "jortool_dummy.h"
#include "jortool_make_stop_public.h"
#include "jortool_merge_stop.h"
#include "jortool_marker.h"
#include "jortool_transformer.h"
#include "jortool_fill_trees.h"
#include "jortool_forest.h"
#include "jortool_plant_tree.h"
#include "jortool_climate.h"
#include "jortool_water.h"
#include "jortool_restoreslope.h"
#include "jortool_lower.h"
#include "jortool_raise.h"
#include "jortool_stop_mover.h"
#include "jortool_query.h"
#include "jortool_remove_wayobj.h"
#include "jortool_remover.h"
#include "jortool_simple.h"
#include "jortool_wayremover.h"
#include "obj/roadsign.h"
#include "obj/wayobj.h"
#include "obj/zeiger.h"

// Owns its toolbars. The index is the toolbar's number, with the main toolbar at 0 and the
// last-used bar behind all numbered ones.
vector_tpl<toolbar_t*> tool_t::toolbar_tool;
// After init_menu the index below GENERAL_TOOL_COUNT is the tool's number. Copies made for toolbar
// entries follow behind, so code that looks up a number must stay below that count.
vector_tpl<tool_t*> tool_t::general_tool;
vector_tpl<tool_t*> tool_t::simple_tool;
vector_tpl<tool_t*> tool_t::dialog_tool;
// Tools with a key from the configuration, sorted by compare_tool once reading is done.
vector_tpl<tool_t*> tool_t::char_to_tool;
namespace {
tool_dummy_t separator;
}
// Points to a static object that is not in menu_tools, so exit_menu does not delete it.
tool_t* tool_t::dummy = &separator;
sint16 tool_t::failure_sound = -1;

// A tool can still be held by the world or by the last-used bar when it goes, so both are told to
// drop the pointer. The last-used bar is a tool itself: during its own destruction its derived
// part is already gone, hence the test against this.
tool_t::~tool_t() {
    if (karte_t::world) karte_t::world->forget_tool(this);
    toolbar_last_used_t* last_used = toolbar_last_used_t::last_used_tools;
    if (last_used && last_used != this) last_used->forget(this);
}

char tool_t::toolstr[1024];

namespace {
// The objects the menu made and owns (init_menu's tables and read_menu's copies).
vector_tpl<tool_t*>& menu_tools() {
    static vector_tpl<tool_t*> tools;
    return tools;
}

// Toolbars are not in menu_tools and must be deleted here. The last-used bar stands last in the
// table, so it is still alive while the destructors of the others call forget on it.
void delete_toolbars() {
    for (toolbar_t* t : tool_t::toolbar_tool) delete t;
    tool_t::toolbar_tool.clear();
}
} // namespace

// Returns a new object that the caller owns, or null after logging an error when the number has no
// tool. The number comes without the kind bit; create_tool strips it.
tool_t* create_general_tool(int n) {
    switch (n) {
    case tool_t::TOOL_QUERY:
        return new tool_query_t();
    case tool_t::TOOL_CLEAR_RESERVATION:
        return new tool_clear_reservation_t();
    case tool_t::TOOL_SCHEDULE_ADD:
        return new tool_schedule_add_t();
    case tool_t::TOOL_SCHEDULE_INS:
        return new tool_schedule_ins_t();
    case tool_t::TOOL_REMOVER:
        return new tool_remover_t();
    case tool_t::TOOL_MARKER:
        return new tool_marker_t();
    case tool_t::TOOL_TRANSFORMER:
        return new tool_transformer_t();
    case tool_t::TOOL_PLANT_TREE:
        return new tool_plant_tree_t();
    case tool_t::TOOL_FOREST:
        return new tool_forest_t();
    case tool_t::TOOL_CHANGE_WATER_HEIGHT:
        return new tool_change_water_height_t();
    case tool_t::TOOL_SET_CLIMATE:
        return new tool_set_climate_t();
    case tool_t::TOOL_SETSLOPE:
        return new tool_setslope_t();
    case tool_t::TOOL_RESTORESLOPE:
        return new tool_restoreslope_t();
    case tool_t::TOOL_RAISE_LAND:
        return new tool_raise_t();
    case tool_t::TOOL_LOWER_LAND:
        return new tool_lower_t();
    case tool_t::TOOL_BUILD_WAY:
        return new tool_build_way_t();
    case tool_t::TOOL_BUILD_BRIDGE:
        return new tool_build_bridge_t();
    case tool_t::TOOL_BUILD_TUNNEL:
        return new tool_build_tunnel_t();
    case tool_t::TOOL_WAYREMOVER:
        return new tool_wayremover_t();
    case tool_t::TOOL_BUILD_WAYOBJ:
        return new tool_build_wayobj_t();
    case tool_t::TOOL_BUILD_CITYROAD:
        return new tool_build_cityroad_t();
    case tool_t::TOOL_REMOVE_WAYOBJ:
        return new tool_remove_wayobj_t();
    case tool_t::TOOL_BUILD_STATION:
        return new tool_build_station_t();
    case tool_t::TOOL_BUILD_DEPOT:
        return new tool_build_depot_t();
    case tool_t::TOOL_BUILD_ROADSIGN:
        return new tool_build_roadsign_t();
    case tool_t::TOOL_STOP_MOVER:
        return new tool_stop_mover_t();
    case tool_t::TOOL_MAKE_STOP_PUBLIC:
        return new tool_make_stop_public_t();
    case tool_t::TOOL_MERGE_STOP:
        return new tool_merge_stop_t();
    case tool_t::TOOL_HEADQUARTER:
        return new tool_headquarter_t();
    case tool_t::TOOL_LOCK_GAME:
        return new tool_lock_game_t();
    case tool_t::TOOL_ERROR_MESSAGE:
        return new tool_error_message_t();
    case tool_t::TOOL_ADD_CITY:
        return new tool_add_city_t();
    case tool_t::TOOL_CHANGE_CITY_SIZE:
        return new tool_change_city_size_t();
    case tool_t::TOOL_BUILD_HOUSE:
        return new tool_build_house_t();
    case tool_t::TOOL_BUILD_LAND_CHAIN:
        return new tool_build_land_chain_t();
    case tool_t::TOOL_CITY_CHAIN:
        return new tool_city_chain_t();
    case tool_t::TOOL_BUILD_FACTORY:
        return new tool_build_factory_t();
    case tool_t::TOOL_LINK_FACTORY:
        return new tool_link_factory_t();
    case tool_t::TOOL_ADD_CITYCAR:
        return new tool_add_citycar_t();
    case tool_t::TOOL_BUY_HOUSE:
        return new tool_buy_house_t();
    case tool_t::TOOL_ROTATE_BUILDING:
        return new tool_rotate_building_t();
    case tool_t::TOOL_SLICED_AND_UNDERGROUND_VIEW:
        // The sliced view is the underground view's tool under the general number.
        return create_simple_tool(tool_t::TOOL_SHOW_UNDERGROUND);
    default:
        dbg->error("create_general_tool()", "cannot satisfy request for general_tool[%i]!", n);
        return nullptr;
    }
}

tool_t* create_simple_tool(int n) {
    switch (n) {
    case tool_t::TOOL_CHANGE_CONVOI:
        return new tool_change_convoi_t();
    case tool_t::TOOL_CHANGE_LINE:
        return new tool_change_line_t();
    case tool_t::TOOL_CHANGE_DEPOT:
        return new tool_change_depot_t();
    case tool_fill_trees_t::TOOL_FILL_TREES:
        return new tool_fill_trees_t();
    // Some constants hold the full id with its kind bit, while n is the bare number, so they are
    // masked in the same way as create_tool masks its id.
    case tool_t::TOOL_CHANGE_PLAYER & 0xFFF:
        return new tool_change_player_t();
    case tool_change_traffic_light_t::ID & 0xFFF:
        return new tool_change_traffic_light_t();
    case tool_change_city_t::ID & 0xFFF:
        return new tool_change_city_t();
    case tool_t::TOOL_RENAME:
        return new tool_rename_t();
    case tool_change_roadsign_t::ID & 0xFFF:
        return new tool_change_roadsign_t();
    case tool_t::TOOL_ADD_MESSAGE & 0xFFF:
        return new tool_add_message_t();
    case tool_increase_industry_t::NUMBER:
        return new tool_increase_industry_t();
    // This number has no tool, and asking for it gives null with a warning. init_menu leaves the
    // number out itself, so starting up does not log it.
    case tool_t::UNUSED_WKZ_PWDHASH_TOOL:
        dbg->warning("create_simple_tool()", "deprecated tool [%i] requested", n);
        return nullptr;
    default:
        // Numbers without a case above are tried here before the request counts as an error.
        if (tool_t* tool = create_simple_tool_object(n)) return tool;
        dbg->error("create_simple_tool()", "cannot satisfy request for simple_tool[%i]!", n);
        return nullptr;
    }
}

tool_t* create_dialog_tool(int n) {
    // The range is checked first, so create_dialog_tool_object sees valid numbers alone.
    if (n < 0 || n >= tool_t::DIALOG_TOOL_COUNT) {
        dbg->error("create_dialog_tool()", "cannot satisfy request for dialog_tool[%i]!", n);
        return nullptr;
    }
    if (tool_t* tool = create_dialog_tool_object(n)) return tool;
    dbg->error("create_dialog_tool()", "cannot satisfy request for dialog_tool[%i]!", n);
    return nullptr;
}

// The kind bit picks the factory and the low 12 bits are the number within that kind. The bits are
// tested in the order general, simple, dialog, so the first one set decides. An id with none of
// the three, like any number a factory refuses, ends in null and an error in the log.
tool_t* create_tool(int id) {
    tool_t* tool = nullptr;
    if (id & tool_t::GENERAL_TOOL) {
        tool = create_general_tool(id & 0xFFF);
    } else if (id & tool_t::SIMPLE_TOOL) {
        tool = create_simple_tool(id & 0xFFF);
    } else if (id & tool_t::DIALOG_TOOL) {
        tool = create_dialog_tool(id & 0xFFF);
    }
    if (!tool) dbg->error("create_tool()", "cannot satisfy request for tool with id %i!", id);
    return tool;
}

// The id is copied as well, so a copy answers as the tool its settings came from. A new setting
// that toolbar copies must inherit has to be added to this list.
void tool_t::copy_settings_from(const tool_t& other) {
    icon = other.icon;
    id = other.id;
    default_param = other.default_param;
    cursor = other.cursor;
    cursor_area = other.cursor_area;
    cursor_centered = other.cursor_centered;
    cursor_offset = other.cursor_offset;
    offset = other.offset;
    ok_sound = other.ok_sound;
    callback_id = other.callback_id;
    flags = other.flags;
    command_key = other.command_key;
}

void tool_t::init_cursor(zeiger_t* zeiger) const {
    zeiger->set_yoff(offset);
    zeiger->set_image(cursor);
    zeiger->set_area(cursor_area, cursor_centered, cursor_offset);
}

// Null, an empty text and numbers outside 0 to any_wt give invalid_wt; any_wt itself is accepted.
waytype_t tool_t::waytype_param(const char* param) {
    if (!param || !*param) return invalid_wt;
    const long n = std::strtol(param, nullptr, 10);
    return n >= 0 && n <= any_wt ? (waytype_t)n : invalid_wt;
}

void tool_t::init_menu() {
    // A filled menu_tools means the tables exist already, so a second call does nothing until
    // exit_menu has emptied it.
    if (!menu_tools().empty()) return;
    for (int n = 0; n < GENERAL_TOOL_COUNT; n++) {
        tool_t* tool = create_general_tool(n);
        menu_tools().append(tool);
        // Inserted at its number rather than appended: tools already in general_tool move up
        // behind the numbered ones instead of being lost. The other two tables are cleared and
        // filled from the start.
        general_tool.insert_at((uint32)n, tool);
    }
    simple_tool.clear();
    for (int n = 0; n < SIMPLE_TOOL_COUNT; n++) {
        // The unused number still gets a null entry, so that the index stays equal to the number
        // for all tools after it. Readers of simple_tool must therefore check for null.
        tool_t* tool = n == UNUSED_WKZ_PWDHASH_TOOL ? nullptr : create_simple_tool(n);
        if (tool) menu_tools().append(tool);
        simple_tool.append(tool);
    }
    dialog_tool.clear();
    for (int n = 0; n < DIALOG_TOOL_COUNT; n++) {
        tool_t* tool = create_dialog_tool(n);
        menu_tools().append(tool);
        dialog_tool.append(tool);
    }
}

namespace {
// A decimal number at text (after blanks and an optional sign) in value, false when there are no
// digits; values beyond 1,000,000 read as 1,000,001 so that huge numbers stay out of range.
bool read_number(const char* text, long& value) {
    while (*text == ' ') text++;
    // One sign is taken and digits must follow at once. Without a digit the result is false and
    // value is left as it was, so callers may use value only after true.
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    if (*text < '0' || *text > '9') return false;
    value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        // Digits are no longer added once value is above 1,000,000, which keeps it at 10,000,009
        // or less and so clear of overflow in a 32-bit long. 12345678 stops at 1234567 and is then
        // set to 1000001.
        if (value <= 1000000) value = value * 10 + (*text - '0');
    }
    if (value > 1000000) value = 1000001;
    if (negative) value = -value;
    return true;
}

// The field at text up to the next comma, and text moved past that comma (to the end without).
std::string next_field(const char*& text) {
    // Taken one after the other, "3,,5" gives "3", an empty field and "5". After the last field
    // text stands on the closing zero, so further calls give empty fields and callers need not
    // count them.
    const char* comma = strchr(text, ',');
    std::string field = comma ? std::string(text, comma) : std::string(text);
    text = comma ? comma + 1 : text + strlen(text);
    return field;
}

// The image an icon field names: an index into skin, or the first image of an extra skin whose
// name begins with the text. found tells whether the field named anything; bad whether an index
// lay beyond the skin.
image_id read_icon(const std::string& field, const skin_desc_t* skin, bool& found, long& index, bool& bad) {
    // index is written just for a numeric field, so the caller sets it beforehand.
    found = bad = false;
    const char* text = field.c_str();
    while (*text == ' ') text++;
    if (!*text) return IMG_EMPTY;
    found = true;
    // A text that starts with 0 or reads as a number other than zero is an index; everything else
    // is the name of an extra skin.
    if ((read_number(text, index) && index != 0) || *text == '0') {
        if (!read_number(text, index)) index = 0;
        // A missing skin makes every index a bad one.
        if (index < 0 || !skin || index >= skin->get_count()) {
            bad = true;
            return IMG_EMPTY;
        }
        return skin->get_image_id((uint32)index);
    }
    const skin_desc_t* extra = skinverwaltung_t::get_extra(text, (int)strlen(text));
    return extra ? extra->get_image_id(0) : IMG_EMPTY;
}

// The key of a key field, 0 for none.
uint16 read_key(const std::string& field) {
    const char* text = field.c_str();
    while (*text == ' ') text++;
    // An empty field or one that starts with a control character means no key, and str_to_key is
    // not asked, so no warning is logged for it.
    if ((uint8)*text < ' ') return 0;
    return str_to_key(text);
}

// Applies "icon,cursor,sound,key" (general) or "icon,key" to a numbered tool.
void apply_tool_settings(tool_t* tool, const char* value, const skin_desc_t* skin, const char* kind, int nr,
                         bool general) {
    // Each next_field call moves rest on by one field, so the reads below must keep the order of
    // the fields in the configuration.
    const char* rest = value;
    bool found, bad;
    long index = 0;
    const image_id icon = read_icon(next_field(rest), skin, found, index, bad);
    if (bad) dbg->warning("tool_t::read_menu()", "wrong icon (%li) given for %s[%i]", index, kind, nr);
    // An empty field leaves the tool's icon alone. A bad index or an unknown skin name counts as
    // found and sets IMG_EMPTY.
    if (found) tool->icon = icon;
    // Simple and dialog tools have no cursor and sound fields; their second field is the key.
    if (general) {
        long n;
        const std::string cursor = next_field(rest);
        if (read_number(cursor.c_str(), n)) {
            const skin_desc_t* cursors = skinverwaltung_t::cursor_general;
            if (n < 0 || !cursors || n >= cursors->get_count()) {
                dbg->warning("tool_t::read_menu()", "wrong cursor (%li) given for %s[%i]", n, kind, nr);
                tool->cursor = IMG_EMPTY;
            } else {
                tool->cursor = cursors->get_image_id((uint32)n);
            }
        }
        const std::string sound = next_field(rest);
        // Only the low four bits choose the sound, so 17 picks the same entry as 1. Zero, a
        // negative number or an empty field keeps the sound the tool has.
        if (read_number(sound.c_str(), n) && n > 0)
            tool->ok_sound = sound_desc_t::compatible_sound_id[n & 15];
    }
    const uint16 key = read_key(next_field(rest));
    if (key) {
        tool->command_key = key;
        // Appended in reading order; read_menu_entries sorts the table at its end.
        tool_t::char_to_tool.append(tool);
    }
}

// The number in the brackets of name after prefix ("general_tool[" ...); false without digits
// or closing bracket.
bool read_bracket_number(const char* name, size_t prefix, long& n) {
    // For "general_tool[14]" the prefix is 13 characters, n becomes 14 and the loop below steps
    // over the digits to the bracket. n is set even when the bracket is missing, and the caller's
    // error message shows it.
    const char* text = name + prefix;
    if (!read_number(text, n)) return false;
    while (*text == ' ' || *text == '-' || *text == '+' || (*text >= '0' && *text <= '9')) text++;
    return *text == ']';
}

// Splits a toolbar entry at its first comma outside parentheses; false for unbalanced ones.
bool split_entry(const char* value, std::string& name, const char*& rest) {
    // Commas inside parentheses belong to the name: "a(1,2),5,x" gives the name "a(1,2)" and the
    // rest "5,x". Reading stops at the separating comma, so parentheses in the rest are not
    // checked.
    int depth = 0;
    const char* p = value;
    for (; *p; p++) {
        if (*p == '(') depth++;
        if (*p == ')' && --depth < 0) return false;
        if (*p == ',' && depth == 0) break;
    }
    if (depth != 0) return false;
    name.assign(value, p);
    // Without a comma rest points at the closing zero, so the fields read from it are empty.
    rest = *p ? p + 1 : p;
    return true;
}

// A copy of the registered tool made for a toolbar entry with its own settings; owned by the
// menu and listed at the end of its table.
tool_t* own_copy(tool_t* made, const tool_t& settings, vector_tpl<tool_t*>& table) {
    made->copy_settings_from(settings);
    menu_tools().append(made);
    // Appending keeps the numbered entries at their indices. The copy is in two tables, but
    // menu_tools alone deletes it.
    table.append(made);
    return made;
}

// The menu's text: the fatal error's, kept until the next one.
std::string& fatal_text() {
    static std::string text;
    return text;
}
} // namespace

// The text may go on after the key with a comma. The single character is tested first, so that
// "F", "#" and "^" alone mean these characters and not the start of a longer form. 0xFFFF is the
// answer for a text that names no key.
uint16 str_to_key(const char* text) {
    const uint8 c = (uint8)text[0];
    // One character alone (a lone byte of 0x80 or more is no character).
    if (c && c < 0x80 && (text[1] == ',' || (uint8)text[1] <= ' ')) return c;
    if (c >= 0x80) {
        // One UTF-8 character alone; invalid or beyond 16 bits gives no key.
        int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        // Takes the payload bits of the first byte; each following byte adds six. The bytes C3 A4
        // give 3, then 3 * 64 + 36 = 228.
        uint32 code = len == 4 ? c & 7 : len == 3 ? c & 15 : c & 31;
        for (int i = 1; i < len; i++) {
            const uint8 b = (uint8)text[i];
            // Setting len to 0 marks the text as invalid and also ends the loop. The closing zero
            // is no continuation byte, so a text cut short is not read past its end.
            if ((b & 0xC0) != 0x80) len = 0;
            code = (code << 6) | (b & 0x3F);
        }
        // Refuses characters written with more bytes than they need. Two-byte forms of this sort
        // are already out, as their first byte would be below C2.
        const bool overlong = (len == 3 && code < 0x800) || (len == 4 && code < 0x10000);
        const uint8 after = len ? (uint8)text[len] : 0;
        // 0xFFFF is kept for "no key", so 0xFFFE is the highest code. A valid four-byte character
        // starts at 0x10000 and therefore never gives a key. Surrogate codes are refused as well.
        if (len && !overlong && code <= 0xFFFE && (after == ',' || after <= ' ') &&
            (code < 0xD800 || code > 0xDFFF)) {
            return (uint16)code;
        }
        dbg->warning("str_to_key()", "no key for the text '%s'", text);
        return 0xFFFF;
    }
    // Control keys: clearing 0x20 makes the letter upper case, so "^c" and "^C" both give 67 - 64
    // = 3.
    if (c == '^' && ((text[1] >= 'a' && text[1] <= 'z') || (text[1] >= 'A' && text[1] <= 'Z'))) {
        return uint16((text[1] & ~0x20) - 64);
    }
    long n;
    // A key given by its code, as in "#27". The digit is checked first because read_number would
    // also accept blanks and a sign.
    if (c == '#' && text[1] >= '0' && text[1] <= '9' && read_number(text + 1, n)) {
        if (n <= 0xFFFE) return (uint16)n;
        dbg->warning("str_to_key()", "key code out of range in '%s'", text);
        return 0xFFFF;
    }
    // Function keys count from 256: F1 gives 256 and F12 gives 267. Only the low byte of the
    // number is used, and a low byte of zero is no function key.
    if (c == 'F' && text[1] >= '0' && text[1] <= '9' && read_number(text + 1, n) && (n & 0xFF) != 0) {
        return uint16(255 + (n & 0xFF));
    }
    // A comma ends the key field in the configuration, so the comma key has to be spelled out; 44
    // is its character code.
    if (strncmp(text, "COMMA", 5) == 0) return 44;
    if (strncmp(text, "HOME", 4) == 0) return 278;
    if (strncmp(text, "END", 3) == 0) return 279;
    dbg->warning("str_to_key()", "no key for the text '%s'", text);
    return 0xFFFF;
}

// Looks up the object named by param and the tool that builds it. desc and builder are written
// only when an object is found, so callers set them to null first. An object may come without a
// builder, in which case desc is set and builder is null.
void general_tool_get_desc_builder(uint16 id, const char* param, const obj_desc_timelined_t*& desc,
                                   tool_t*& builder) {
    if ((id & (tool_t::SIMPLE_TOOL | tool_t::DIALOG_TOOL)) || !param) return;
    const obj_desc_timelined_t* found = nullptr;
    tool_t* tool = nullptr;
    // Generic because each lookup returns its own descriptor type: get_builder is called on that
    // type before the pointer is kept as the common base.
    auto take = [&](const auto* d) {
        if (d) {
            found = d;
            tool = d->get_builder();
        }
    };
    // With the general bit removed, a full id and a bare number reach the same case.
    switch (id & ~tool_t::GENERAL_TOOL) {
    case tool_t::TOOL_BUILD_WAY:
        take(way_builder_t::get_desc(param, 0));
        break;
    case tool_t::TOOL_BUILD_BRIDGE:
        take(bridge_builder_t::get_desc(param));
        break;
    case tool_t::TOOL_BUILD_TUNNEL:
        take(tunnel_builder_t::get_desc(param));
        break;
    case tool_t::TOOL_BUILD_WAYOBJ:
        take(wayobj_t::find_desc(param));
        break;
    // Stations, depots and headquarters are all buildings and share one lookup.
    case tool_t::TOOL_BUILD_STATION:
    case tool_t::TOOL_BUILD_DEPOT:
    case tool_t::TOOL_HEADQUARTER:
        take(hausbauer_t::get_desc(param));
        break;
    case tool_t::TOOL_BUILD_ROADSIGN:
        take(roadsign_t::find_desc(param));
        break;
    default:
        break;
    }
    if (found) {
        desc = found;
        builder = tool;
    }
}

// Tools that build no dated object, and a null tool, are available at any time.
bool check_tool_availability(const tool_t* tool, uint64 time) {
    if (!tool) return true;
    const uint16 month = uint16(time & 0xFFFF);
    // Month 0 switches the check off, and everything is available.
    if (month == 0) return true;
    const obj_desc_timelined_t* desc = nullptr;
    tool_t* builder = nullptr;
    general_tool_get_desc_builder(uint16(tool->get_id()), tool->get_default_param(), desc, builder);
    // The first month counts and the retire month does not: with intro 100 and retire 200 the tool
    // is offered from 100 to 199.
    return !desc || (desc->get_intro_year_month() <= month && month < desc->get_retire_year_month());
}

// Clearing 0x20 puts both cases of a letter side by side, and the second comparison settles their
// order: the keys a, B, A, b sort as A, a, B, b. Two different keys never compare as equal.
bool compare_tool(const tool_t* a, const tool_t* b) {
    const uint16 ka = a->command_key & ~0x20, kb = b->command_key & ~0x20;
    if (ka != kb) return ka < kb;
    return a->command_key < b->command_key;
}

// Needs the tables from init_menu, as settings are applied to existing tools. pak_folder must end
// with a slash, because the file name is joined straight to it.
void tool_t::read_menu(const std::string& pak_folder) {
    char_to_tool.clear();
    tabfile_t menuconf;
    tabfileobj_t contents;
    if (!menuconf.open((pak_folder + "config/menuconf.tab").c_str())) {
        dbg->fatal("tool_t::init_menu()", "Can't read %sconfig/menuconf.tab", pak_folder.c_str());
    }
    menuconf.read(contents);
    if (const char* error = read_menu_entries(contents)) dbg->fatal("tool_t::read_menu()", "%s", error);
}

// Returns null, or the text of an error that stops the reading of toolbars. The text lies in a
// static string and stays valid after the return. Even after an error the last-used bar is added
// and the keys are sorted, so the tables are left in order.
const char* tool_t::read_menu_entries(tabfileobj_t& contents) {
    delete_toolbars();
    char_to_tool.clear();
    const char* error = nullptr;

    dbg->message("tool_t::read_menu()", "Reading general menu");
    struct kind_t {
        const char* name;
        // A reference, so that copies made for toolbar entries are appended to the real table.
        vector_tpl<tool_t*>& table;
        const skin_desc_t* skin;
        bool general;
    } kinds[] = {{"general_tool", general_tool, skinverwaltung_t::tool_icons_general, true},
                 {"simple_tool", simple_tool, skinverwaltung_t::tool_icons_simple, false},
                 {"dialog_tool", dialog_tool, skinverwaltung_t::tool_icons_dialoge, false}};
    const int counts[] = {GENERAL_TOOL_COUNT, SIMPLE_TOOL_COUNT, DIALOG_TOOL_COUNT};
    for (int k = 0; k < 3; k++) {
        // The table size is checked too, so a table that was never filled is passed over.
        for (int i = 0; i < counts[k] && (uint32)i < kinds[k].table.get_count(); i++) {
            tool_t* tool = kinds[k].table[(uint32)i];
            const std::string key = std::string(kinds[k].name) + "[" + std::to_string(i) + "]";
            const char* value = contents.get(key.c_str());
            // A key that is not in the configuration reads as an empty text and leaves the tool as
            // it is.
            if (tool && *value)
                apply_tool_settings(tool, value, kinds[k].skin, kinds[k].name, i, kinds[k].general);
        }
    }

    dbg->message("tool_t::read_menu()", "Reading toolbars");
    toolbar_last_used_t* last_used = new toolbar_last_used_t();
    // Replaces the pointer to the bar that delete_toolbars has just freed. This has to happen
    // before another tool is destroyed, as ~tool_t calls forget through it.
    toolbar_last_used_t::last_used_tools = last_used;
    const skin_desc_t* toolbar_icons = skinverwaltung_t::tool_icons_toolbars;
    toolbar_tool.resize(toolbar_icons ? toolbar_icons->get_count() : 1);
    toolbar_tool.append(new toolbar_t(TOOLBAR_TOOL, "", ""));
    // The count grows while the loop runs: an entry that names a new toolbar appends it, and its
    // own entries are read when k gets there. Toolbars that no entry names are not read.
    for (uint32 k = 0; k < toolbar_tool.get_count() && !error; k++) {
        for (int j = 0;; j++) {
            const std::string key = "toolbar[" + std::to_string(k) + "][" + std::to_string(j) + "]";
            const char* value = contents.get(key.c_str());
            // The first missing index ends the toolbar, so a gap in the numbering hides the
            // entries after it.
            if (!*value) break;
            std::string name;
            const char* rest;
            if (!split_entry(value, name, rest)) {
                dbg->warning("tool_t::read_menu()", "%s: unbalanced parentheses in '%s'", key.c_str(), value);
                continue;
            }
            bool found, bad;
            long index = 0;
            image_id icon = read_icon(next_field(rest), toolbar_icons, found, index, bad);
            if (bad) {
                dbg->warning("tool_t::read_menu()", "wrong icon (%li) given for toolbar_tool[%u][%i]", index,
                             k, j);
                // Unlike a bad icon for a numbered tool, which leaves no image, an entry here
                // falls back to the first toolbar icon.
                icon = toolbar_icons ? toolbar_icons->get_image_id(0) : IMG_EMPTY;
            }
            const uint16 key_code = read_key(next_field(rest));
            // All that follows the icon and key fields, commas included, is the parameter.
            const char* param = (uint8)*rest > 0x1F ? rest : nullptr;
            // An entry with an icon, key or parameter of its own needs its own object, since
            // changing the registered tool would change every toolbar that shows it.
            const bool own = icon != IMG_EMPTY || key_code || param;

            tool_t* entry = nullptr;
            long n = 0;
            const char* name_c = name.c_str();
            const size_t general_len = strlen("general_tool["), simple_len = strlen("simple_tool["),
                         dialog_len = strlen("dialog_tool["), toolbar_len = strlen("toolbar[");
            const bool is_general = strncmp(name_c, "general_tool[", general_len) == 0;
            const bool is_simple = strncmp(name_c, "simple_tool[", simple_len) == 0;
            const bool is_dialog = strncmp(name_c, "dialog_tool[", dialog_len) == 0;
            if (is_general || is_simple || is_dialog) {
                const int kind = is_general ? 0 : is_simple ? 1 : 2;
                const size_t len = is_general ? general_len : is_simple ? simple_len : dialog_len;
                if (!read_bracket_number(name_c, len, n) || n < 0 || n >= counts[kind]) {
                    dbg->error("tool_t::read_menu()",
                               "When parsing menuconf.tab: No %s %li defined (max %i)!",
                               is_general  ? "general tool"
                               : is_simple ? "simple tool"
                                           : "dialog tool",
                               n, counts[kind]);
                    // A faulty entry is skipped and the reading goes on with the next index.
                    continue;
                }
                if (is_general && n == TOOL_BUILD_WAY && param && strcmp(param, "city_road") == 0) {
                    dbg->warning(
                        "tool_t::read_menu()",
                        "toolbar[%u][%i]: replaced way-builder(id=14) with default param=cityroad by "
                        "cityroad builder(id=36)",
                        k, j);
                    n = TOOL_BUILD_CITYROAD;
                }
                vector_tpl<tool_t*>& table = kinds[kind].table;
                tool_t* registered = (uint32)n < table.get_count() ? table[(uint32)n] : nullptr;
                // The number is in range but may have no tool, like the unused simple one.
                if (!registered) continue;
                if (!own) {
                    entry = registered;
                } else if (is_general) {
                    tool_t* made = create_general_tool((int)n);
                    if (!made) continue;
                    const obj_desc_timelined_t* desc = nullptr;
                    tool_t* builder = nullptr;
                    general_tool_get_desc_builder(registered->get_id(), param, desc, builder);
                    // If the parameter names an object with its own builder, the copy starts from
                    // that builder's settings, and otherwise from the registered tool. The entry's
                    // icon, key and parameter are laid over them further down.
                    entry = own_copy(made, builder ? *builder : *registered, table);
                    if (n == TOOL_BUILD_WAY) {
                        // Set on the toolbar's copy alone; the registered tool keeps its value.
                        if (auto* way = dynamic_cast<tool_build_way_t*>(entry)) way->look_toolbar = true;
                    } else if (n == TOOL_BUILD_WAYOBJ) {
                        if (auto* wayobj = dynamic_cast<tool_build_wayobj_t*>(entry))
                            wayobj->look_toolbar = true;
                    }
                } else {
                    tool_t* made = is_simple ? create_simple_tool((int)n) : create_dialog_tool((int)n);
                    if (!made) continue;
                    entry = own_copy(made, *registered, table);
                }
            } else if (strncmp(name_c, "toolbar[", toolbar_len) == 0) {
                const bool has_number = read_bracket_number(name_c, toolbar_len, n);
                if (!has_number || n == 0) {
                    // Number 0 is the main toolbar, which may not be an entry. A name with
                    // LAST_USED in it stands for the last-used bar and needs no number.
                    if (name.find("LAST_USED") == std::string::npos) {
                        fatal_text() =
                            std::string("Error in menuconf: toolbar cannot call main toolbar ") + value;
                        error = fatal_text().c_str();
                        // Leaves the entries of this toolbar; the test of error in the outer loop
                        // then ends the rest.
                        break;
                    }
                    last_used->icon = icon;
                    // There is one last-used bar, so several entries naming it share the same
                    // object and its icon.
                    entry = last_used;
                } else if (n >= 256) {
                    dbg->error("tool_t::read_menu()", "%s: toolbar number %li beyond 255", key.c_str(), n);
                    // Toolbars must first be named in the order of their numbers: with toolbars 0
                    // to 2 made, toolbar[3] creates a bar, while other numbers are passed over
                    // without a message.
                    continue;
                } else if (n != (long)toolbar_tool.get_count()) {
                    continue;
                } else {
                    std::string text;
                    if (param) {
                        text = param;
                    } else {
                        dbg->warning("tool_t::read_menu()", "Missing title for toolbar[%d]", (int)n);
                        text = "Unnamed toolbar";
                    }
                    // The parameter is "title,help". Without a comma find gives npos, so the title
                    // takes the whole text and the help stays empty.
                    const size_t comma = text.find(',');
                    const std::string title = text.substr(0, comma);
                    const std::string help = comma == std::string::npos ? "" : text.substr(comma + 1);
                    toolbar_t* bar = new toolbar_t(uint16(TOOLBAR_TOOL + n), title.c_str(), help.c_str());
                    toolbar_tool.append(bar);
                    entry = bar;
                }
            } else {
                // Any other name becomes a dummy tool that keeps the whole entry text as its
                // parameter. It is handed to menu_tools, so exit_menu frees it with the rest.
                entry = new tool_dummy_t(0xFFFF);
                entry->set_default_param(value);
                entry->command_key = 1;
                menu_tools().append(entry);
                general_tool.append(entry);
            }

            // A shared registered tool passes the next three tests unchanged, as it is used only
            // when icon, key and parameter are all absent.
            if (icon != IMG_EMPTY) entry->icon = icon;
            if (key_code) {
                entry->command_key = key_code;
                char_to_tool.append(entry);
            }
            // Ids with bit 0x8000 are left out. The dummy's id 0xFFFF has it, so the dummy keeps
            // the whole text it was given above.
            if (param && !(entry->get_id() & 0x8000)) entry->set_default_param(param);
            toolbar_tool[k]->tools.append(entry);
        }
    }
    // Added after the loop so that it neither takes a toolbar number nor has entries read for it.
    // Being last also keeps it alive until the other bars are deleted.
    toolbar_tool.append(last_used);
    // Keys come from the numbered tools and from toolbar entries, so the sorting has to wait for
    // both. Tools with the same key end up in no fixed order.
    std::sort(char_to_tool.begin(), char_to_tool.end(), compare_tool);
    return error;
}

void tool_t::exit_menu() {
    // Cleared first, so that the destructors of the tools below do not search a bar that is about
    // to go as well.
    toolbar_last_used_t::last_used_tools = nullptr;
    for (tool_t* tool : menu_tools()) {
        // general_tool can hold tools that the menu does not own. Those stay in the table, which
        // is why it is not simply cleared like the other two.
        general_tool.remove(tool);
        delete tool;
    }
    // Also lets init_menu build the menu again, as it goes by this list being empty.
    menu_tools().clear();
    simple_tool.clear();
    dialog_tool.clear();
    char_to_tool.clear();
    delete_toolbars();
}

// Bars are updated by rising index, and a numbered bar has a higher index than the one that first
// lists it. A child that turns empty or visible therefore reaches its parent in the next pass.
void tool_t::update_toolbars() {
    player_t* player = karte_t::world ? karte_t::world->get_active_player() : nullptr;
    // A toolbar that lost or got its last icon changes its parents: repeat until nothing changes
    // (each pass settles at least one more level, so there are no more passes than toolbars).
    for (uint32 pass = 0; pass <= toolbar_tool.get_count(); pass++) {
        bool changed = false;
        for (toolbar_t* bar : toolbar_tool) {
            const bool was_empty = bar->get_icon(player) == IMG_EMPTY;
            bar->update(player);
            changed |= was_empty != (bar->get_icon(player) == IMG_EMPTY);
        }
        if (!changed) break;
    }
}

// Grid tools work on corners, of which there is one more than tiles in each direction: on a map of
// 64 by 64 tiles they may use 0 to 64, other tools 0 to 63.
bool tool_t::check_valid_pos(koord k) const {
    const karte_t* welt = karte_t::world;
    if (!welt) return false;
    const koord last = welt->get_size() - koord(1, 1);
    const koord limit = is_grid_tool() ? welt->get_size() : last;
    return k.x >= 0 && k.y >= 0 && k.x <= limit.x && k.y <= limit.y;
}

// An invisible ground gives an empty text, which differs from null: null means there is no
// objection. A position without ground, or no world at all, also gives null.
const char* tool_t::check_pos(player_t*, koord3d pos) {
    const grund_t* gr = karte_t::world ? karte_t::world->lookup(pos) : nullptr;
    return gr && !gr->is_visible() ? "" : nullptr;
}

void tool_t::draw_after(scr_coord pos, bool dirty) const {
    const karte_t* welt = karte_t::world;
    const image_id img = get_icon(welt ? welt->get_active_player() : nullptr);
    // The overlay goes on the active player's chosen tool, and an entry without an icon gets none.
    if (img == IMG_EMPTY || !is_selected()) return;
    display_rezoomed_img_blend(img, pos.x, pos.y, 0, color_idx_to_rgb(240) | TRANSPARENT50 | BLEND_OUTLINE, 0,
                               dirty);
}

// Null is stored as an empty text.
void tool_t::set_default_param(const char* p) {
    default_param = p ? p : "";
}

// Compares objects and not ids, so a toolbar entry with its own copy is not marked when the
// registered tool of the same number is chosen.
bool tool_t::is_selected() const {
    const karte_t* welt = karte_t::world;
    return welt && welt->get_tool(welt->get_active_player_nr()) == this;
}

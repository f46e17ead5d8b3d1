/*
 * Formats numbers, money, coordinates and month names as text for scripts. The number formatters
 * share one static buffer, so each result must be copied into its plainstring before the next call
 * overwrites it.
 */
#include <string>

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/translator.h"
#include "script/api/api_exports.h"
#include "script/api_function.h"
#include "utils/jorstring.h"

namespace {

// The number texts are formatted here and returned as copies.
char buf[128];

plainstring translate(const char* text) {
    return translator::translate(text ? text : "");
}
// The detour through double is exact up to 2^53; larger values may be rounded.
plainstring integer_to_string(sint64 v) {
    number_to_string(buf, (double)v, 0);
    return buf;
}
plainstring double_to_string(double v, sint32 decimals) {
    // Decimals are clamped to 0..16: -3 becomes 0 and 20 becomes 16.
    number_to_string(buf, v, decimals < 0 ? 0 : (decimals > 16 ? 16 : decimals));
    return buf;
}
plainstring money_text(sint64 v) {
    ::money_to_string(buf, (double)v, false);
    return buf;
}
plainstring coord_to_string(koord k) {
    return k.get_str();
}
plainstring coord3d_to_string(koord3d k) {
    return k.get_str();
}
plainstring get_month_name(sint32 month) {
    // C++ remainders keep the sign, so 12 is added before the second one: -1 gives 11, 14 gives 2.
    return translator::get_month_name((uint16)(((month % 12) + 12) % 12));
}

} // namespace

void export_string_methods(HSQUIRRELVM vm) {
    script_api::register_method(vm, &translate, "translate");
    script_api::register_method(vm, &integer_to_string, "integer_to_string");
    script_api::register_method(vm, &double_to_string, "double_to_string");
    script_api::register_method(vm, &money_text, "money_to_string");
    script_api::register_method(vm, &coord_to_string, "coord_to_string");
    script_api::register_method(vm, &coord3d_to_string, "coord3d_to_string");
    script_api::register_method(vm, &get_month_name, "get_month_name");
}

/*
 * Keeps one static set of marked positions; mark, unmark and is_marked all convert through key, so
 * they agree on a ground even if the map turned between the calls.
 */
#include "script/api/script_marks.h"

#include "script/coordinate_transform.h"

std::set<std::tuple<sint16, sint16, sint8>>& script_marks_t::marks() {
    static std::set<std::tuple<sint16, sint16, sint8>> set;
    return set;
}

// Script coordinates stay put while the map turns.
std::tuple<sint16, sint16, sint8> script_marks_t::key(koord3d pos) {
    koord k = pos.get_2d();
    script_api::coordinate_transform_t::koord_w2sq(k);
    return {k.x, k.y, pos.z};
}

void script_marks_t::mark(koord3d pos) {
    // Marking twice keeps one entry, so a single unmark removes it.
    marks().insert(key(pos));
}

void script_marks_t::unmark(koord3d pos) {
    marks().erase(key(pos));
}

bool script_marks_t::is_marked(koord3d pos) {
    return marks().count(key(pos)) != 0;
}

void script_marks_t::clear() {
    marks().clear();
}

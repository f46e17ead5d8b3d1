// The grounds a script has marked, kept apart from the grounds' own flag that tools and previews
// use, so that a script's marks change nothing the game reads. Positions in script coordinates.
#pragma once

#include <set>
#include <tuple>

#include "dataobj/koord3d.h"

class script_marks_t {
public:
    // pos in world coordinates
    static void mark(koord3d pos);
    static void unmark(koord3d pos);
    static bool is_marked(koord3d pos);
    // Forgets every mark (a world is destroyed).
    static void clear();

private:
    static std::set<std::tuple<sint16, sint16, sint8>>& marks();
    static std::tuple<sint16, sint16, sint8> key(koord3d pos);
};

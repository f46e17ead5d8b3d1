// The fixed orientation in which scripts see the map, and the translations of positions,
// directions and slopes between it and the world's current orientation. Process-wide state.
#pragma once

#include "dataobj/koord.h"
#include "dataobj/ribi.h"
#include "jortypes.h"

class loadsave_t;

namespace script_api {

class coordinate_transform_t {
public:
    // Quarter turns since the script orientation was fixed; 4: not fixed yet (identities).
    static uint8 rotation;

    // Fixes the orientation from the world's rotation setting when it is not fixed yet.
    static void initialize();
    static void rdwr(loadsave_t* file);

    // (-1, -1) stays unchanged. Inline: a position crosses at nearly every call, mostly unturned.
    static void koord_w2sq(koord& k) {
        if (rotation & 3) turn_w2sq(k);
    }
    static void koord_sq2w(koord& k) {
        if (rotation & 3) turn_sq2w(k);
    }
    static ribi_t::ribi ribi_w2sq(ribi_t::ribi r);
    static ribi_t::ribi ribi_sq2w(ribi_t::ribi r);
    // Slopes of 80 and more are left unchanged.
    static slope_t::type slope_w2sq(slope_t::type s);
    static slope_t::type slope_sq2w(slope_t::type s);

private:
    // The translations under a quarter turn or more.
    static void turn_w2sq(koord& k);
    static void turn_sq2w(koord& k);
};

// The world turned by 90 degrees: scripts keep their orientation.
void rotate90();
// A world was created or loaded: the next script host fixes the orientation again.
void new_world();

} // namespace script_api

#include "dataobj/koord3d.h"

#include <cstdio>

const koord3d koord3d::invalid(-1, -1, -1);

const char* koord3d::get_str() const {
    static char pos_str[32];
    if (x == -1 && y == -1 && z == -1) return "koord3d invalid";
    snprintf(pos_str, sizeof(pos_str), "%i,%i,%i", x, y, z);
    return pos_str;
}

const char* koord3d::get_fullstr() const {
    static char pos_str[32];
    if (x == -1 && y == -1 && z == -1) return "koord3d invalid";
    snprintf(pos_str, sizeof(pos_str), "(%i,%i,%i)", x, y, z);
    return pos_str;
}

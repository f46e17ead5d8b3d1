#include "jormenu.h"

bool toolbar_t::init(player_t* p) {
    player = p;
    return true;
}

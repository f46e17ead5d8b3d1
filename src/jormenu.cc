#include "jormenu.h"

void toolbar_t::init(player_t* p) {
    player = p;
}

#include "player/jorplay.h"

#include "display/palette.h"

void player_t::set_player_color(uint8 color1, uint8 color2) {
    player_color_1 = color1;
    player_color_2 = color2;
    display_set_player_color_scheme(player_nr, color1, color2);
}

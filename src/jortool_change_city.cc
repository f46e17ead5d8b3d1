/*
 * Both entry points hand over to apply, which reads the command, finds the house and its city, and
 * only then sets the growth flag. Each refusal is logged and comes before that single change, so a
 * bad command leaves the city as it was.
 */
#include "jortool_change_city.h"

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "jordebug.h"
#include "jortool_command_text.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "gui/city_info.h"
#include "gui/jorwin.h"
#include "jorcity.h"
#include "obj/gebaeude.h"
namespace {
const char* const WHO = "tool_change_city_t::init()";
using text_t = jortool_command_text_t;

} // namespace

bool tool_change_city_t::init(player_t* player) {
    apply(player);
    return false;
}

const char* tool_change_city_t::work(player_t* player, koord3d) {
    return apply(player) ? nullptr : "";
}

bool tool_change_city_t::apply(player_t* player) {
    karte_t* welt = karte_t::world;
    const char* p = text_t::skip_blanks(default_param.c_str());
    sint64 x = 0, y = 0, grow = 0;
    if (!welt || !player || !player->is_public_service() || *p != 'g') {
        dbg->warning(WHO, "refused '%s'", default_param.c_str());
        return false;
    }
    p++;
    // "g12,34,1" yields x 12, y 34 and grow 1; text left over after the third number refuses the
    // command. The ranges match sint16, so the casts below lose nothing.
    if (!text_t::read_number(p, -32768, 32767, x) || !text_t::read_field(p, -32768, 32767, y) ||
        !text_t::read_field(p, -32768, 32767, grow) || *p) {
        dbg->warning(WHO, "malformed command '%s'", default_param.c_str());
        return false;
    }
    const grund_t* gr = welt->lookup_kartenboden((sint16)x, (sint16)y);
    const gebaeude_t* gb = gr ? static_cast<const gebaeude_t*>(gr->find_building()) : nullptr;
    // A factory's building counts as no city house, even when it stands in a town.
    stadt_t* city = gb && !gb->get_fabrik() ? gb->get_stadt() : nullptr;
    if (!city) {
        dbg->warning(WHO, "no city house at (%d,%d)", (int)x, (int)y);
        return false;
    }
    city->set_citygrowth(grow != 0);
    // The window is looked up by the city's address; with none open the cast gives null and
    // nothing is redrawn.
    if (city_info_t* w = dynamic_cast<city_info_t*>(win_get_magic((ptrdiff_t)city))) w->update_data();
    return true;
}

// The computer players' headquarters: where the next level goes and whether it is affordable.
#include <string>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/ai.h"
#include "player/finance.h"

// Builds the next level of the headquarters, on the old site if the size allows and otherwise near
// a town this player already serves. True comes back only when the tool has reported no error.
bool ai_t::built_update_headquarter() {
    karte_t* welt = karte_t::world;
    if (!welt) return false;
    const building_desc_t* desc =
        hausbauer_t::get_headquarters(get_headquarter_level(), welt->get_timeline_year_month());
    if (!desc) return false;
    const koord size = desc->get_size();
    // The price is added to the balance, so a cost is a negative number here. With a balance of
    // 500, a price of -200 and a starting money of 300, the sum just equals the starting money and
    // the building is refused.
    const sint64 price =
        (sint64)desc->get_level() * welt->get_settings().get_cst_multiply_headquarter() * size.x * size.y;
    if (get_finance()->get_account_balance() + price <= get_finance()->get_starting_money()) return false;

    koord place = koord::invalid;
    if (get_headquarter_level() > 0 && get_headquarter_pos() != koord::invalid) {
        const grund_t* gr = welt->lookup_kartenboden(get_headquarter_pos());
        const auto* gb = gr ? static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
        if (gb && gb->get_tile() && gb->get_tile()->get_desc()->get_size() == size) {
            // Subtracting the offset leads to the building's origin: a part at (12,8) with the
            // offset (1,0) belongs to a site at (11,8).
            place = gb->get_pos().get_2d() - gb->get_tile()->get_offset();
        }
    }
    if (place == koord::invalid) {
        const stadt_t* city = nullptr;
        // The first stop of this player decides the town. Without a stop there is no town and the
        // attempt ends below.
        for (const halthandle_t& halt : haltestelle_t::alle_haltestellen) {
            if (halt.is_bound() && halt->get_owner() == this) {
                city = welt->find_nearest_city(halt->get_basis_pos());
                break;
            }
        }
        if (city) {
            bool turned = desc->get_all_layouts() > 1;
            place = ai_building_place_with_road_finder(welt, 0).find_place(
                city->get_center(), size.x, size.y,
                (climate_bits)(desc->get_allowed_climate_bits() & ALL_CLIMATES), &turned);
        }
        if (place == koord::invalid) {
            dbg->warning("ai_t::built_update_headquarter()", "HQ failed with : %s",
                         translator::translate("No suitable ground!"));
            return false;
        }
    }
    const char* err = work_general_tool(tool_t::TOOL_HEADQUARTER, place, desc->get_name());
    if (err) {
        dbg->warning("ai_t::built_update_headquarter()", "HQ failed with : %s", translator::translate(err));
        return false;
    }
    return true;
}

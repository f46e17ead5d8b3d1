// The two texts the factory window shows: production (throughput, outputs, inputs) in the layout
// of the scheme in force, and the stops serving the factory.
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "utils/cbuffer.h"

namespace {

// Slot units of factor f to whole goods units, rounded.
uint32 slot_units(sint64 menge, uint32 f) {
    // The factor has 8 fraction bits (256 = 100 %) and the stock 10, so the shift by 18 removes
    // both at once, and adding 1 << 17, half a unit, rounds to nearest. With f = 256 and menge =
    // 1536 (1.5 units) the sum is 393216 + 131072 = 524288, which gives 2.
    const sint64 v = ((sint64)f * menge + (1 << 17)) >> 18;
    // Negative stock shows as 0, since the result is unsigned.
    return v < 0 ? 0 : (v > (sint64)UINT32_MAX ? UINT32_MAX : (uint32)v);
}

// A factor (256 = 100 %) in percent, rounded.
uint32 factor_percent(uint32 f) {
    // The product is widened to 64 bits so that a large factor can't wrap. For f = 128: (12800 +
    // 128) >> 8 = 50.
    return (uint32)(((uint64)f * 100 + 128) >> 8);
}

// A slot without a goods type gives an empty string instead of null, because info_prod() passes
// the result to %s.
const char* goods_name(const ware_production_t& w) {
    return w.get_typ() ? translator::translate(w.get_typ()->get_name()) : "";
}

const char* goods_unit(const ware_production_t& w) {
    const char* mass = w.get_typ() ? w.get_typ()->get_mass() : nullptr;
    return mass ? translator::translate(mass) : "";
}

} // namespace

// Scales the base output by the production factor, then by month length relative to 2^18 ticks.
// With prodbase 100, factor 256 and a month shift of 20, the result is 100 << 2 = 400. Without a
// world the month scaling is left out.
sint32 fabrik_t::get_current_production() const {
    const sint64 p = ((sint64)prodbase * get_prodfactor()) >> 8;
    const karte_t* welt = karte_t::world;
    const sint32 shift = welt ? (sint32)welt->get_ticks_per_world_month_shift() - 18 : 0;
    // A negative shift count is undefined in C++, so shorter months shift right by the negated
    // value.
    const sint64 scaled = shift >= 0 ? p << shift : p >> -shift;
    return saturate_sint32(scaled);
}

void fabrik_t::info_prod(cbuffer_t& buf) const {
    const karte_t* welt = karte_t::world;
    const bool second = welt && welt->get_settings().get_just_in_time() >= 2;
    const uint16 pct = welt ? welt->get_settings().get_factory_maximum_intransit_percentage() : 0;
    buf.clear();
    buf.append(translator::translate("Durchsatz"));
    buf.append((double)get_current_production(), 0);
    buf.append(translator::translate("units/day"));
    buf.append("\n");
    // Worked out from prodbase directly, so the month length applied in get_current_production()
    // doesn't enter here. A prodbase of 256 at factor 256 gives 60.0.
    buf.printf(translator::translate("Produces: %.1f units/minute"),
               (double)prodbase * get_prodfactor() / 65536.0 * 60.0);

    if (output.get_count() > 0) {
        buf.append("\n\n");
        buf.append(translator::translate("Produktion"));
        for (uint32 j = 0; j < output.get_count(); j++) {
            const ware_production_t& out = output[j];
            const uint32 f = get_output_factor(j);
            buf.append("\n - ");
            if (second) {
                // The format itself is translated, so each translation must keep these conversions
                // in the same order and type. Amounts stay floating point here, so negative stock
                // isn't raised to 0 as in slot_units().
                buf.printf(translator::translate("%s %.0f%% : %.0f/%.0f @ %.1f%%"), goods_name(out),
                           100.0 * f / 256.0, f / 256.0 * out.menge / 1024.0, f / 256.0 * out.max / 1024.0,
                           out.calculate_output_production_rate() * 100.0 / 65536.0);
            } else {
                buf.printf("%s %u/%u%s", goods_name(out), slot_units(out.menge, f), slot_units(out.max, f),
                           goods_unit(out));
                // Category 0 gets no category name.
                if (out.get_typ() && out.get_typ()->get_catg() != 0) {
                    buf.append(", ");
                    buf.append(translator::translate(out.get_typ()->get_catg_name()));
                }
                buf.printf(", %u%%", factor_percent(f));
            }
        }
    }

    if (input.get_count() > 0) {
        buf.append("\n\n");
        buf.append(translator::translate("Verbrauch"));
        for (uint32 i = 0; i < input.get_count(); i++) {
            const ware_production_t& in = input[i];
            const uint32 c = get_input_factor(i);
            const sint64 transit = in.get_in_transit();
            buf.append("\n - ");
            // The goods in transit are not scaled by the factor in any of the three layouts,
            // unlike stock and capacity. This one prints them with %u and so raises negatives to
            // 0, while the other two keep the sign.
            if (second) {
                buf.printf(translator::translate("%s %.0f%% : %.0f+%u/%.0f @ %.1f%%"), goods_name(in),
                           100.0 * c / 256.0, c / 256.0 * in.menge / 1024.0,
                           (uint32)(transit < 0 ? 0 : transit), c / 256.0 * in.max / 1024.0,
                           in.calculate_demand_production_rate() * 100.0 / 65536.0);
            } else if (pct != 0) {
                // The transit limit appears in brackets only when the world sets a nonzero
                // in-transit percentage.
                buf.printf("%s %u/%i(%i)/%u%s, %u%%", goods_name(in), slot_units(in.menge, c),
                           (int)saturate_sint32(transit), (int)in.max_transit, slot_units(in.max, c),
                           goods_unit(in), factor_percent(c));
            } else {
                buf.printf("%s %u/%i/%u%s, %u%%", goods_name(in), slot_units(in.menge, c),
                           (int)saturate_sint32(transit), slot_units(in.max, c), goods_unit(in),
                           factor_percent(c));
            }
        }
    }
}

void fabrik_t::info_conn(cbuffer_t& buf) const {
    // Cleared before the early return, so a factory without stops leaves an empty text and not the
    // previous one.
    buf.clear();
    const karte_t* welt = karte_t::world;
    // The map is only asked when a world exists and the position is valid.
    const planquadrat_t* pl = welt && pos != koord3d::invalid ? welt->access(pos.get_2d()) : nullptr;
    if (!pl || pl->get_haltlist_count() == 0) return;
    buf.append(translator::translate("Connected stops"));
    const halthandle_t* halts = pl->get_haltlist();
    for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
        // A handle may no longer refer to a stop, so it is checked before its name is read.
        if (halts[i].is_bound()) buf.printf("\n - %s", halts[i]->get_name());
    }
}

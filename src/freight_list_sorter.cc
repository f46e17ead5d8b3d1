/*
 * Filters the packets into a work array, in by_via_sum mode merges those that would read the same,
 * sorts them and prints them with headings. The headings rely on the sort putting goods of one
 * category next to each other. A capacity list is walked in step with the sorted goods by one
 * iterator that only moves forward, so both need the same category order. sortby carries the mode
 * to compare_ware and has to be set before the sort.
 */
#include "freight_list_sorter.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "bauer/goods_manager.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "utils/cbuffer.h"

freight_list_sorter_t::sort_mode_t freight_list_sorter_t::sortby = by_name;

namespace {
const char* factory_name(const ware_t& w) {
    const fabrik_t* fab = fabrik_t::get_fab(w.get_zielpos());
    return fab ? fab->get_name() : "Invalid Factory";
}

const char* destination_name(const ware_t& w) {
    if (w.is_to_factory()) return factory_name(w);
    return w.get_ziel().is_bound() ? w.get_ziel()->get_name() : "";
}
} // namespace

// Category and goods come first in every mode, as the headings need. The mode then decides whether
// amount (largest first) and next stop are compared before the destination. Full ties return
// false, which std::sort requires of a strict ordering.
bool freight_list_sorter_t::compare_ware(const ware_t& w1, const ware_t& w2) {
    const goods_desc_t* d1 = w1.get_desc();
    const goods_desc_t* d2 = w2.get_desc();
    // A missing descriptor counts as category index 0 instead of being dereferenced.
    const uint8 c1 = d1 ? d1->get_catg_index() : 0, c2 = d2 ? d2->get_catg_index() : 0;
    if (c1 != c2) return c1 < c2;
    if (w1.get_index() != w2.get_index()) return w1.get_index() < w2.get_index();
    sort_mode_t mode = sortby;
    if (mode > by_amount) {
        dbg->error("freight_list_sorter::compare_ware()", "illegal sort mode!");
        mode = by_amount;
    }
    if (mode == by_via_sum || mode == by_amount) {
        if (w1.get_amount() != w2.get_amount()) return w1.get_amount() > w2.get_amount();
    }
    if (mode != by_name) {
        const halthandle_t v1 = w1.get_zwischenziel(), v2 = w2.get_zwischenziel();
        if (v1.is_bound() && v2.is_bound()) {
            const int order = strcmp(v1->get_name(), v2->get_name());
            if (order != 0) return order < 0;
        } else if (v2.is_bound()) {
            // Packets without a next stop come before those with one.
            return true;
        } else if (v1.is_bound()) {
            return false;
        }
    }
    const bool b1 = w1.get_ziel().is_bound(), b2 = w2.get_ziel().is_bound();
    // Unbound destinations come first; two of them are equal, even when their factories differ.
    if (!b1) return b2;
    if (!b2) return false;
    return strcmp(destination_name(w1), destination_name(w2)) < 0;
}

void freight_list_sorter_t::add_ware_heading(cbuffer_t& buf, uint64 sum, uint32 max, const ware_t* ware,
                                             const char* what_doing) {
    if (buf.len() > 0) buf.append("\n");
    // Sums from 4294967296 on do not fit %u and are shown as ">4294967295".
    if (sum < (uint64(1) << 32)) {
        buf.printf("%u", (unsigned)sum);
    } else {
        buf.printf(">%u", 4294967295u);
    }
    // A max of 0 means no capacity is known: sum 120 gives "120", with max 200 it gives "120/200".
    if (max != 0) buf.printf("/%u", (unsigned)max);
    const goods_desc_t* desc = ware->get_desc();
    const char* mass = desc && desc->get_mass() ? desc->get_mass() : "";
    // Goods of category 0 are headed by their own name, the others by their category's.
    const char* name = desc ? (desc->get_catg() > 0 ? desc->get_catg_name() : desc->get_name()) : "None";
    buf.printf("%s %s %s\n", translator::translate(mass), translator::translate(name),
               translator::translate(what_doing));
}

void freight_list_sorter_t::sort_freight(const vector_tpl<ware_t>& warray, cbuffer_t& buf,
                                         sort_mode_t sort_mode, const slist_tpl<ware_t>* full_list,
                                         const char* what_doing) {
    sortby = sort_mode;
    // At least one element is allocated, so an empty list needs no special case.
    std::unique_ptr<ware_t[]> wlist(new ware_t[warray.get_count() > 0 ? warray.get_count() : 1]);
    std::unique_ptr<sint64[]> lost;
    uint32 pos = 0;
    for (const ware_t& w : warray) {
        // The placeholder goods (index 2) and emptied packets are never listed.
        if (w.get_index() == goods_manager_t::INDEX_NONE || w.get_amount() == 0 || !w.get_desc()) continue;
        // Stored before the merge test: pos stays put after a merge, so the next packet overwrites
        // this slot.
        wlist[pos] = w;
        if (sort_mode == by_via_sum) {
            bool merged = false;
            for (uint32 i = 0; i < pos; i++) {
                ware_t& kept = wlist[i];
                if (kept.get_index() != w.get_index() || kept.get_zwischenziel() != w.get_zwischenziel())
                    continue;
                const halthandle_t via = w.get_zwischenziel();
                // Packets sharing a next stop B merge when both end at B or both travel on: those
                // for C and D become one line, one for B stays apart. Without a next stop the
                // destinations have to match.
                const bool same_way = (via.is_bound() && (kept.get_ziel() == via) == (w.get_ziel() == via)) ||
                                      kept.get_ziel() == w.get_ziel();
                if (!same_way) continue;
                // What no longer fits into the kept packet is collected per category index, so the
                // heading can still give the full sum.
                const goods_amount_t excess = kept.add_goods(w.get_amount());
                if (excess > 0) {
                    if (!lost) {
                        lost.reset(new sint64[256]);
                        std::fill(lost.get(), lost.get() + 256, 0);
                    }
                    lost[kept.get_desc()->get_catg_index()] += excess;
                }
                merged = true;
                break;
            }
            if (merged) continue;
        }
        pos++;
    }
    // Sorting waits until the merge is done, because by_via_sum orders by the merged amounts.
    std::sort(wlist.get(), wlist.get() + pos, compare_ware);

    sint32 last_goods_index = -1;
    sint32 last_ware_catg = -1;
    slist_tpl<ware_t>::const_iterator full =
        full_list ? full_list->begin() : slist_tpl<ware_t>::const_iterator();
    const slist_tpl<ware_t>::const_iterator full_end =
        full_list ? full_list->end() : slist_tpl<ware_t>::const_iterator();
    bool headings_done = false;
    for (uint32 j = 0; j < pos; j++) {
        const ware_t& ware = wlist[j];
        const goods_desc_t* desc = ware.get_desc();
        const char* dest = ware.get_ziel().is_bound() ? ware.get_ziel()->get_name() : "Error in Routing";
        const sint32 catg = desc->get_catg();
        // A category above 0 gets one heading for all its goods. For category 0 last_ware_catg
        // becomes -1, which matches no category, so there each goods index gets its own heading.
        if (!headings_done && (sint32)ware.get_index() != last_goods_index && catg != last_ware_catg) {
            uint64 sum = lost ? (uint64)lost[desc->get_catg_index()] : 0;
            last_ware_catg = catg != 0 ? catg : -1;
            // Adds up the run that starts here: amounts 30 and 20 of one good and 50 of another in
            // the same category give 100.
            for (uint32 k = j; k < pos; k++) {
                const ware_t& w = wlist[k];
                if (w.get_index() != ware.get_index() && (sint32)w.get_catg() != last_ware_catg) break;
                sum += w.get_amount();
            }
            if (!full_list) {
                add_ware_heading(buf, sum, 0, &ware, what_doing);
            } else {
                bool matched = false;
                // Capacities passed on the way to the matching one have no goods and are printed
                // with sum 0. The iterator stays behind the match for the next heading.
                while (full != full_end) {
                    const ware_t& cap = *full;
                    ++full;
                    if (cap.get_index() == ware.get_index() ||
                        (last_ware_catg > 0 && (sint32)cap.get_catg() == last_ware_catg)) {
                        add_ware_heading(buf, sum, cap.get_amount(), &cap, what_doing);
                        matched = true;
                        break;
                    }
                    add_ware_heading(buf, 0, cap.get_amount(), &cap, what_doing);
                }
                // A capacity list that ran out gives no further headings.
                if (!matched) headings_done = true;
            }
            last_goods_index = ware.get_index();
        }
        const char* mass = desc->get_mass() ? desc->get_mass() : "";
        // Only merged amounts can have hit the packet's limit by summing, so ">=" is kept to
        // by_via_sum.
        buf.printf(sort_mode == by_via_sum && ware.is_goods_amount_maxed() ? "  >=%u%s %s > "
                                                                           : "  %u%s %s > ",
                   (unsigned)ware.get_amount(), translator::translate(mass),
                   translator::translate(desc->get_name()));
        const halthandle_t via = ware.get_zwischenziel();
        if (sort_mode == by_via_sum) {
            // A merged line may stand for several destinations, so it names just the next stop;
            // the destination appears when the packets end there or have no next stop.
            if (via.is_bound() && via != ware.get_ziel()) {
                buf.printf(translator::safe_format("via %s\n"), via->get_name());
            } else {
                buf.printf("%s\n", dest);
            }
        } else if (ware.is_to_factory()) {
            buf.printf("%s <%i,%i>", factory_name(ware), ware.get_zielpos().x, ware.get_zielpos().y);
            // The line names the factory, not the stop serving it, so the next stop is given even
            // when it is the destination stop.
            if (via.is_bound()) {
                buf.printf(translator::safe_format("via %s\n"), via->get_name());
            } else {
                buf.append("\n");
            }
        } else if (via.is_bound() && via != ware.get_ziel()) {
            buf.append(dest);
            buf.printf(translator::safe_format("via %s\n"), via->get_name());
        } else {
            buf.printf("%s\n", dest);
        }
    }
    // Capacities after the last matched one are still listed with sum 0; with no goods at all,
    // that is the entire list.
    if (full_list) {
        while (full != full_end) {
            add_ware_heading(buf, 0, full->get_amount(), &*full, what_doing);
            ++full;
        }
    }
}

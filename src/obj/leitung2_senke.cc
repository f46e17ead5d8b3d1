/*
 * Turns the share of demand that a net serves into stored energy, revenue and a blinking image.
 * step_all drives the money side: step adds to energy_acc, and when the shared timer completes a
 * period pay_revenue books the whole units and keeps the remainder. sync_step runs apart from
 * that, from the world's sync list, and picks the image. Once a net is joined the demand counts in
 * the object and in the net's sum alike, so it must change through set_power_demand, and a change
 * of net must go through set_net.
 */
#include "obj/leitung2_senke.h"

#include <mutex>

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/powernet.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "jorfab.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "jorteardown.h"

slist_tpl<senke_t*> senke_t::senke_list;
uint32 senke_t::payment_timer = 0;

namespace {

// Consumers enter their list while the map is finished in parallel.
std::mutex senke_list_mutex;

obj_t* load_senke(loadsave_t* file) {
    return new senke_t(file);
}

// (a * b) >> shift for a product that may not fit 64 bits (b below 2^31, shift up to 32).
uint64 mul_shift(uint64 a, uint64 b, uint32 shift) {
    // Splitting a at the shift keeps the low product below 2^63, as the low part is below 2^32.
    // With a = 5, b = 3 and shift = 1 this gives 2 * 3 + (3 >> 1) = 7, the same as 15 >> 1.
    const uint64 mask = ((uint64)1 << shift) - 1;
    return (a >> shift) * b + (((a & mask) * b) >> shift);
}

} // namespace

void senke_t::register_loader() {
    objlist_t::register_loader(obj_t::senke, load_senke);
}

void senke_t::new_world() {
    std::lock_guard<std::mutex> lock(senke_list_mutex);
    senke_list.clear();
    payment_timer = 0;
}

void senke_t::step_all(uint32 delta_t) {
    const uint64 t = (uint64)payment_timer + delta_t;
    // 10000 + 500 pays and leaves 260 on the timer. Several periods in one step pay once, which
    // loses nothing as pay_revenue takes the whole accumulator.
    payment_timer = (uint32)(t % PAYMENT_PERIOD);
    if (senke_list.empty()) return;
    const bool pay = t >= PAYMENT_PERIOD;
    for (senke_t* s : senke_list) {
        s->step(delta_t);
        if (pay) s->pay_revenue();
    }
}

void senke_t::static_rdwr(loadsave_t* file) {
    if (file->is_version_atleast(120, 4)) {
        file->rdwr_long(payment_timer);
        if (file->is_loading()) payment_timer %= PAYMENT_PERIOD;
    }
}

senke_t::senke_t(koord3d pos, player_t* player) : leitung_t(pos, player) {
    if (welt) {
        player_t::book_construction_costs(player, welt->get_settings().get_cst_transformer(), pos.get_2d(),
                                          powerline_wt);
        welt->sync_add(this);
    }
}

senke_t::senke_t(loadsave_t* file) : leitung_t(koord3d::invalid, nullptr) {
    rdwr(file);
    if (welt) welt->sync_add(this);
}

senke_t::~senke_t() {
    if (world_teardown_t::active()) return;
    const bool live = live_ground() != nullptr;
    if (live) pay_revenue();
    if (welt) welt->sync_remove(this);
    leave_transformer(fab, power_demand, &powernet_t::sub_demand, live);
    std::lock_guard<std::mutex> lock(senke_list_mutex);
    senke_list.remove(this);
}

void senke_t::set_net(powernet_t* n) {
    move_net_amount(n, power_demand, &powernet_t::add_demand, &powernet_t::sub_demand);
}

void senke_t::set_power_demand(uint32 p) {
    change_net_amount(power_demand, p, &powernet_t::add_demand, &powernet_t::sub_demand);
}

sint32 senke_t::get_power_satisfaction() const {
    return get_net() ? get_net()->get_normal_supply() : 0;
}

void senke_t::step(uint32 delta_t) {
    if (!fab || delta_t == 0) return;
    const sint32 s = get_power_satisfaction();
    if (s <= 0) return;
    // 26 = fraction bits + 10: full supply delivers delta_t * demand / 1024.
    energy_acc += mul_shift((uint64)delta_t * power_demand, (uint64)s, FRACTION_PRECISION + 10);
}

void senke_t::pay_revenue() {
    // 2048 units of energy make one unit of revenue: 5000 books 2 and keeps 904 for the next
    // period. Without an owner the whole units are dropped as well.
    const uint64 amount = energy_acc >> 11;
    if (amount == 0) return;
    if (player_t* owner = get_owner())
        owner->book_revenue((sint64)amount, get_pos().get_2d(), powerline_wt, 2);
    energy_acc &= 0x7FF;
}

uint32 senke_t::working_time(sint32 s) {
    const sint32 full = 1 << FRACTION_PRECISION;
    if (s >= full) return 1024;
    // Between the clamps the time is proportional: half supply, 32768, gives 512 ms. The clamps
    // leave at least 128 ms to either image, so a partial supply stays visible as blinking.
    if (s >= full - full / 8) return 896;
    if (s > full / 8) return (uint32)(((sint64)s * 1024) >> FRACTION_PRECISION);
    if (s > 0) return 128;
    return 0;
}

sync_result senke_t::sync_step(uint32 delta_t) {
    if (!fab) return SYNC_DELETE;
    delta_sum += delta_t;
    next_t += delta_t;
    // The image is chosen only after more than 64 ms: steps of 50 ms choose it on the second call
    // and carry 36 over.
    if (next_t <= 64) return SYNC_OK;
    delta_sum %= 1024;
    next_t %= 64;
    const uint32 index = delta_sum < working_time(get_power_satisfaction()) ? 1 : 0;
    show_skin_image(skin_image(skinverwaltung_t::senke, index, is_in_snow()));
    return SYNC_OK;
}

void senke_t::finish_rd() {
    leitung_t::finish_rd();
    // A factory keeps one transformer; a second one stays unlinked.
    if (!fab) fab = link_factory();
    {
        // Finishing again (a rebuilt line) must not list the consumer twice.
        std::lock_guard<std::mutex> lock(senke_list_mutex);
        if (!senke_list.is_contained(this)) senke_list.insert(this);
    }
    finish_transformer(skinverwaltung_t::senke);
}

void senke_t::info(cbuffer_t& buf) const {
    obj_t::info(buf);
    const sint64 supplied = ((sint64)get_power_satisfaction() * 100) >> FRACTION_PRECISION;
    buf.printf(translator::translate("Net ID: %p"), (const void*)get_net());
    buf.append("\n");
    buf.printf(translator::translate("Demand: %.0f MW"), (double)(power_demand >> POWER_TO_MW));
    buf.append("\n");
    buf.printf(translator::translate("Supplied: %.0f %%"), (double)supplied);
    buf.append("\n");
}

void senke_t::rdwr(loadsave_t* file) {
    file->start_tag("senke_t");
    leitung_t::rdwr(file);
    // Older files hold neither value, so a consumer loaded from them starts with no demand and no
    // stored energy.
    if (file->is_version_atleast(120, 4)) {
        sint64 acc = (sint64)energy_acc;
        file->rdwr_longlong(acc);
        energy_acc = (uint64)acc;
        file->rdwr_long(power_demand);
    }
    file->end_tag("senke_t");
}

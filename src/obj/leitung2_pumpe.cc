/*
 * Extends a power line piece with a supply that counts towards its net. The amount and the net's
 * sum change together: set_power_supply applies the difference, and set_net moves the whole amount
 * to another net. finish_rd joins the net, looks for a factory and enters the feeder in a shared
 * list, which step_all walks to refresh the images.
 */
#include "obj/leitung2_pumpe.h"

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

slist_tpl<pumpe_t*> pumpe_t::pumpe_list;

namespace {

// Feeders enter their list while the map is finished in parallel.
std::mutex pumpe_list_mutex;

obj_t* load_pumpe(loadsave_t* file) {
    return new pumpe_t(file);
}

} // namespace

void pumpe_t::register_loader() {
    objlist_t::register_loader(obj_t::pumpe, load_pumpe);
}

// The list does not own its feeders, so clearing it only drops pointers, including those left by
// feeders that were deleted during a world teardown.
void pumpe_t::new_world() {
    std::lock_guard<std::mutex> lock(pumpe_list_mutex);
    pumpe_list.clear();
}

void pumpe_t::step_all(uint32 delta_t) {
    for (pumpe_t* p : pumpe_list) p->step(delta_t);
}

pumpe_t::pumpe_t(koord3d pos, player_t* player) : leitung_t(pos, player) {
    if (welt) {
        player_t::book_construction_costs(player, welt->get_settings().get_cst_transformer(), pos.get_2d(),
                                          powerline_wt);
    }
}

pumpe_t::pumpe_t(loadsave_t* file) : leitung_t(koord3d::invalid, nullptr) {
    rdwr(file);
}

pumpe_t::~pumpe_t() {
    if (world_teardown_t::active()) return;
    // The supply is withdrawn here because the base destructor, which runs next and splits the
    // net, no longer reaches this class's set_net.
    leave_transformer(fab, power_supply, &powernet_t::sub_supply, live_ground() != nullptr);
    std::lock_guard<std::mutex> lock(pumpe_list_mutex);
    pumpe_list.remove(this);
}

void pumpe_t::set_net(powernet_t* n) {
    move_net_amount(n, power_supply, &powernet_t::add_supply, &powernet_t::sub_supply);
}

void pumpe_t::set_power_supply(uint32 p) {
    change_net_amount(power_supply, p, &powernet_t::add_supply, &powernet_t::sub_supply);
}

// The result is the net's 16.16 ratio, not an amount of power; info turns it into percent.
sint32 pumpe_t::get_power_consumption() const {
    return get_net() ? get_net()->get_normal_demand() : 0;
}

void pumpe_t::set_factory(fabrik_t* f) {
    fab = f;
    if (!f) set_power_supply(0);
}

void pumpe_t::step(uint32 delta_t) {
    // A feeder without a factory keeps the image it has.
    if (!fab || delta_t == 0) return;
    show_skin_image(skin_image(skinverwaltung_t::pumpe, power_supply != 0 ? 1 : 0, is_in_snow()));
}

// The base call comes first, as it provides the net and a line image that finish_transformer
// replaces at the end. An existing fab is kept, because link_factory returns null for a factory
// that already has a transformer, even this one.
void pumpe_t::finish_rd() {
    leitung_t::finish_rd();
    // A factory keeps one transformer; a second one stays unlinked.
    if (!fab) fab = link_factory();
    {
        // Finishing again (a rebuilt line) must not list the feeder twice.
        std::lock_guard<std::mutex> lock(pumpe_list_mutex);
        if (!pumpe_list.is_contained(this)) pumpe_list.insert(this);
    }
    finish_transformer(skinverwaltung_t::pumpe);
}

void pumpe_t::info(cbuffer_t& buf) const {
    obj_t::info(buf);
    const sint64 usage = ((sint64)get_power_consumption() * 100) >> FRACTION_PRECISION;
    buf.printf(translator::translate("Net ID: %p"), (const void*)get_net());
    buf.append("\n");
    buf.printf(translator::translate("Generation: %.0f MW"), (double)(power_supply >> POWER_TO_MW));
    buf.append("\n");
    buf.printf(translator::translate("Usage: %.0f %%"), (double)usage);
    buf.append("\n");
}

void pumpe_t::rdwr(loadsave_t* file) {
    file->start_tag("pumpe_t");
    leitung_t::rdwr(file);
    // The piece has no net yet while loading; set_net adds the amount read here once finish_rd
    // joins one.
    if (file->is_version_atleast(120, 4)) file->rdwr_long(power_supply);
    file->end_tag("pumpe_t");
}

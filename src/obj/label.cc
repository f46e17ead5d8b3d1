/*
 * Ties a tile marker to two things outside the object: the world's list of labels, kept by map
 * square, and the text of the ground there. The constructor and finish_rd enter the square in the
 * list; the destructor takes it out and usually clears the text. A loaded label reads only the
 * common object data, so it is not listed until finish_rd has run.
 */
#include "obj/label.h"
#include "gui/jorwin.h"
#include "gui/label_info.h"

#include <mutex>

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "jorteardown.h"

namespace {

// Labels are finished in the parallel loading loops; their ground texts share one table.
std::mutex add_label_mutex;

obj_t* load_label(loadsave_t* file) {
    return new label_t(file);
}

} // namespace

void label_t::register_loader() {
    objlist_t::register_loader(obj_t::label, load_label);
}

label_t::label_t(koord3d pos, player_t* owner, const char* text) : obj_t(pos) {
    set_owner(owner);
    grund_t* gr = welt ? welt->lookup_kartenboden(pos.get_2d()) : nullptr;
    if (gr) {
        if (text) gr->set_text(text);
        welt->add_label(pos.get_2d());
        player_t::book_construction_costs(owner, welt->get_settings().get_cst_buy_land(), pos.get_2d(),
                                          ignore_wt);
    }
}

label_t::label_t(loadsave_t* file) : obj_t() {
    obj_t::rdwr(file);
}

label_t::~label_t() {
    // While the whole world is torn down, neither the label list nor the ground is touched.
    if (world_teardown_t::active()) return;
    if (welt) welt->remove_label(get_pos().get_2d());
    grund_t* gr = welt ? welt->lookup_kartenboden(get_pos().get_2d()) : nullptr;
    if (!gr) return;
    if (gr->is_halt()) {
        // A stop keeps the text only on its base tile; on its other tiles, or with an unbound
        // handle, the text is cleared.
        const halthandle_t halt = gr->get_halt();
        if (halt.is_bound() && halt->get_basis_pos3d() == gr->get_pos()) return;
    }
    gr->set_text(nullptr);
}

image_id label_t::get_image() const {
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (!gr || gr->obj_bei(0) != this || !skinverwaltung_t::belegtzeiger) return IMG_EMPTY;
    return skinverwaltung_t::belegtzeiger->get_image_id(0);
}

void label_t::finish_rd() {
    std::lock_guard<std::mutex> lock(add_label_mutex);
    if (!welt) return;
    welt->add_label(get_pos().get_2d());
    grund_t* gr = welt->lookup_kartenboden(get_pos().get_2d());
    if (gr && !gr->get_flag(grund_t::has_text)) gr->set_text("");
}

void label_t::show_info() {
    // The label's address is the window's key, which keeps the windows of different labels apart.
    create_win(new label_info_t(this), w_info, (ptrdiff_t)this);
}

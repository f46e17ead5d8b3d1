/*
 * Collects half-signals from an old savegame in one static list and later turns them into signals
 * on the ways. rdwr empties the list and fills it block by block; finish_rd drains it and must run
 * once the grounds and their ways can be looked up, because it needs both to pair the halves and
 * to choose a tile. Each half is owned by the list until it is taken out, and then by finish_rd,
 * which deletes it whether or not a signal could be placed.
 */
#include "old_blockmanager.h"

#include <cstdio>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/roadsign_desc.h"
#include "display/colors.h"
#include "jordebug.h"
#include "jormesg.h"
#include "jorobj.h"
#include "jorworld.h"
#include "obj/signal.h"
#include "tpl/slist_tpl.h"

namespace {

// One half of an old signal, known only while an old savegame loads; never on a ground.
class oldsignal_t : public obj_t {
public:
    // The bytes are read in the order of the old record: the common object data, blockend, state,
    // dir. The mask keeps the four direction bits, so a stored 0x14 becomes 4.
    oldsignal_t(loadsave_t* file, obj_t::typ type) : obj_t(), type(type) {
        set_flag(not_on_map);
        obj_t::rdwr(file);
        file->rdwr_byte(blockend);
        file->rdwr_byte(state);
        file->rdwr_byte(dir);
        dir &= 15;
        dbg->message("oldsignal_t()", "on %i,%i with dir=%i blockend=%i", get_pos().x, get_pos().y, (int)dir,
                     blockend != 0 ? 1 : 0);
    }
    typ get_typ() const override { return type; }
    image_id get_image() const override { return IMG_EMPTY; }
    void rdwr(loadsave_t*) override { dbg->fatal("oldsignal_t::rdwr()", "cannot be saved!"); }

    uint8 state = 0;
    uint8 blockend = 0;
    uint8 dir = 0;
    obj_t::typ type;
};

slist_tpl<oldsignal_t*>& signale() {
    static slist_tpl<oldsignal_t*> list;
    return list;
}

void clear_signale() {
    while (!signale().empty()) delete signale().remove_first();
}

// Any type other than the two special ones counts as a plain signal; a choose signal needs both
// bits for the sign search.
uint16 kind_of(obj_t::typ t) {
    if (t == obj_t::old_presignal) return roadsign_desc_t::SIGN_PRE_SIGNAL;
    if (t == obj_t::old_choosesignal) return roadsign_desc_t::SIGN_SIGNAL | roadsign_desc_t::CHOOSE_SIGN;
    return roadsign_desc_t::SIGN_SIGNAL;
}

void send_problem(karte_t* welt, const char* text, koord pos) {
    if (message_t* msg = welt->get_message())
        msg->add_message(text, pos, message_t::problems, color_idx_to_rgb(COL_BLACK), IMG_EMPTY);
}

// A way of wt with exactly two directions on gr, or null.
weg_t* twoway(grund_t* gr, waytype_t wt) {
    // A null ground is accepted, so finish_rd can ask about a neighbour it did not find.
    weg_t* w = gr ? gr->get_weg(wt) : nullptr;
    return w && ribi_t::is_twoway(w->get_ribi_unmasked()) ? w : nullptr;
}

} // namespace

uint32 old_blockmanager_t::get_pending_count() {
    return signale().get_count();
}

void old_blockmanager_t::discard() {
    clear_signale();
}

void old_blockmanager_t::rdwr(karte_t* welt, loadsave_t* file) {
    clear_signale();
    // The last version with a block list is 88999. Nothing is ever written, so saving leaves here
    // as well.
    if (file->get_version_int() > 88999 || file->is_saving()) return;
    sint32 count = 0;
    file->rdwr_long(count);
    // The error check ends the loop at a broken file, whatever count was read; a negative count
    // reads nothing.
    for (sint32 i = 0; i < count && !file->is_error(); i++) rdwr_block(welt, file);
    dbg->message("old_blockmanager::rdwr", "%d old signals loaded", (int)count);
}

void old_blockmanager_t::rdwr_block(karte_t*, loadsave_t* file) {
    sint32 count = 0;
    file->rdwr_long(count);
    for (sint32 i = 0; i < count && !file->is_error(); i++) {
        const obj_t::typ type = (obj_t::typ)file->rd_obj_id();
        if (file->is_error()) break;
        oldsignal_t* sig = new oldsignal_t(file, type);
        if (file->is_error()) {
            delete sig;
            break;
        }
        signale().insert(sig);
    }
    // These values are not used, but they must be consumed so that the next block starts at the
    // right byte: two 32-bit values before version 88006, one 16-bit value since.
    if (file->get_version_int() < 88006) {
        uint32 ignored = 0;
        file->rdwr_long(ignored);
        file->rdwr_long(ignored);
    } else {
        uint16 ignored = 0;
        file->rdwr_short(ignored);
    }
}

void old_blockmanager_t::finish_rd(karte_t* welt) {
    dbg->message("old_blockmanager::finish_rd()", "convert old to new signals");
    const char* error_text = translator::translate("Error restoring old signal near (%i,%i)!");
    int failures = 0;
    while (!signale().empty()) {
        oldsignal_t* s1 = signale().remove_first();
        oldsignal_t* s2 = nullptr;
        grund_t* g = welt ? welt->lookup(s1->get_pos()) : nullptr;
        if (!g) {
            // A half-signal off the map has nothing to stand on.
            dbg->warning("old_blockmanager_t::finish_rd()", "old signal at (%s) has no ground",
                         s1->get_pos().get_str());
            // Its partner, if there is one, stays in the list and gets its own turn later.
            delete s1;
            failures++;
            continue;
        }
        const waytype_t w = g->hat_weg(track_wt) ? track_wt : monorail_wt;

        grund_t* t = nullptr;
        // The partner is expected on the next tile of the same way type in the half's one
        // direction. A half with several directions or none has no such tile.
        if (ribi_t::is_single(s1->dir) && g->get_neighbour(t, w, s1->dir)) {
            for (oldsignal_t* s : signale()) {
                if (s->get_pos() == t->get_pos()) {
                    s2 = s;
                    break;
                }
            }
            // Taken out of the list so that the pair is not converted a second time from the other
            // side.
            if (s2) signale().remove(s2);
        } else {
            t = nullptr;
        }
        if (!s2) {
            dbg->error("old_blockmanager_t::finish_rd()", "old signal near (%i,%i) is unpaired!",
                       g->get_pos().x, g->get_pos().y);
            send_problem(welt, translator::translate("Orphan signal during loading!"),
                         s1->get_pos().get_2d());
        }

        uint16 kind;
        ribi_t::ribi d;
        bool two_sided;
        // A partner without blockend provides the signal's kind and first direction, and g becomes
        // its ground. A first half without blockend adds its own direction: 1 from s2 and 4 from
        // s1 give 5. If both have blockend set, d stays 0 and the pair fails below.
        if (s2 && !s2->blockend) {
            grund_t* swap = g;
            g = t;
            t = swap;
            kind = kind_of(s2->type);
            d = s2->dir;
            two_sided = true;
        } else {
            kind = kind_of(s1->type);
            d = 0;
            two_sided = false;
        }
        if (s1->blockend)
            two_sided = false;
        else
            d |= s1->dir;

        // The signal needs a tile whose way has exactly two directions. g is tried first, but t
        // wins if it fits and either g does not or s1 has no blockend.
        grund_t* n = twoway(g, w) ? g : nullptr;
        if ((!n || !s1->blockend) && twoway(t, w)) n = t;
        // A two-sided signal takes both directions of the way it really stands on, in place of
        // those stored.
        if (two_sided && n) d = n->get_weg(w)->get_ribi_unmasked();

        bool failed = false;
        if (n && d != 0) {
            const roadsign_desc_t* desc = roadsign_t::roadsign_search(kind, w, 0);
            if (desc) {
                weg_t* way = n->get_weg(w);
                signal_t* sig = new signal_t(way->get_owner(), n->get_pos(), d, desc);
                if (!n->obj_add(sig)) {
                    // The refused signal is on no ground, which the flag has to say before it is
                    // deleted.
                    sig->set_flag(obj_t::not_on_map);
                    delete sig;
                    failed = true;
                }
            } else {
                dbg->error("old_blockmanager_t::finish_rd()", "no roadsign for way %x with type %d found!",
                           (unsigned)kind, (int)w);
                failed = true;
            }
        } else {
            dbg->warning("old_blockmanager_t::finish_rd()",
                         "could not restore old signal near (%i,%i), dir=%i", g ? g->get_pos().x : -1,
                         g ? g->get_pos().y : -1, (int)d);
            failed = true;
        }
        if (failed) {
            char buf[256];
            snprintf(buf, sizeof(buf), error_text, s1->get_pos().x, s1->get_pos().y);
            send_problem(welt, buf, s1->get_pos().get_2d());
            failures++;
        }
        s1->set_pos(koord3d::invalid);
        delete s1;
        if (s2) {
            s2->set_pos(koord3d::invalid);
            delete s2;
        }
    }
    if (failures > 0) dbg->warning("old_blockmanager_t::finish_rd()", "failed on %d signal pairs.", failures);
}

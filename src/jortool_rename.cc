/*
 * Reads one text command and gives the object it names a new name. Both entries, init and work,
 * end in apply, which parses the parameter from left to right, finds the object by the kind letter
 * and changes it only when the player may. Towns and factories need the public service player, and
 * a company can rename only itself. command_text writes the text that apply reads, so a change to
 * the format must be made in both.
 */
#include "jortool_rename.h"

#include <cstdio>
#include <string>

#include "boden/grund.h"
#include "convoihandle_t.h"
#include "dataobj/environment.h"
#include "gui/jorwin.h"
#include "gui/schedule_list.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jortool_command_text.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "obj/label.h"
#include "player/jorplay.h"

namespace {
const char* const WHO = "tool_rename_t::init";
using text_t = jortool_command_text_t;

// Outside a network game anyone may rename anything, as the company windows allow.
bool may_change(const player_t* owner, const player_t* player) {
    return !env_t::networkmode || player_t::check_owner(owner, player);
}
} // namespace

std::string tool_rename_t::command_text(char kind, uint32 id, const char* name) {
    // The longest head is one letter, ten digits, a comma and the closing zero: 13 bytes.
    char head[16];
    snprintf(head, sizeof(head), "%c%u,", kind, (unsigned)id);
    std::string text = head;
    // A null name becomes an empty one; kind c, id 12 and "Express" give "c12,Express".
    text += text_t::cut_name(name ? name : "");
    return text;
}

bool tool_rename_t::init(player_t* player) {
    apply(player);
    return false;
}

const char* tool_rename_t::work(player_t* player, koord3d) {
    return apply(player) ? nullptr : "";
}

bool tool_rename_t::apply(player_t* player) {
    karte_t* welt = karte_t::world;
    const char* param = default_param.c_str();
    const char kind = *param;
    // The test for an empty parameter must stay before strchr, which also finds the terminating
    // zero and would accept it as a kind.
    if (!welt || !kind || !strchr("chlptfm", kind)) {
        dbg->error(WHO, "illegal request! (%s)", param);
        return false;
    }
    const char* p = param + 1;
    sint64 id = 0;
    koord3d pos = koord3d::invalid;
    if (kind == 'f' || kind == 'm') {
        // The reader moves p past what it took, so p must now stand on the comma before the name:
        // in "m10,20,3,Mill" that is the third one.
        if (!text_t::read_pos(p, pos) || *p != ',') {
            dbg->error(WHO, "no position given for marker/factory! (%s)", param);
            return false;
        }
    } else if (!text_t::read_number(p, 0, 0xFFFF, id) || *p != ',') {
        // Ids are unsigned 16-bit; a negative city index names no city.
        dbg->warning(WHO, "could not perform (%s)", param);
        return false;
    }
    // Cutting again keeps the length limit for parameters that command_text did not build.
    const std::string name = text_t::cut_name(p + 1);
    bool done = false;
    switch (kind) {
    case 'c': {
        convoihandle_t cnv;
        cnv.set_id((uint16)id);
        // Id 0 is refused outright, and the handle must be bound before its owner is asked for. A
        // convoy that is already gone ends in the warning below.
        if (id != 0 && cnv.is_bound() && may_change(cnv->get_owner(), player)) {
            cnv->set_name(name.c_str(), false);
            done = true;
        }
        break;
    }
    case 'h': {
        halthandle_t halt;
        halt.set_id((uint16)id);
        if (id != 0 && halt.is_bound() && may_change(halt->get_owner(), player)) {
            halt->set_name(name.c_str());
            done = true;
        }
        break;
    }
    case 'l': {
        linehandle_t line;
        line.set_id((uint16)id);
        if (id != 0 && line.is_bound() && may_change(line->get_owner(), player)) {
            line->set_name(name.c_str());
            if (player) {
                // The line window is looked up by the number of the acting player; the cast gives
                // null when it is not open, and then nothing is refreshed.
                gui_frame_t* w = win_get_magic(magic_line_management_t + player->get_player_nr());
                if (schedule_list_gui_t* list = dynamic_cast<schedule_list_gui_t*>(w))
                    list->update_data(line);
            }
            done = true;
        }
        break;
    }
    case 'p':
        // The mask keeps the number within 0 to 15. The player found must be the acting one, in a
        // local game too, unlike the kinds that use may_change.
        if (player && welt->get_player((uint8)(id & 15)) == player) {
            player->set_name(name.c_str());
            done = true;
        }
        break;
    case 't':
        if (player && player->is_public_service() && id < (sint64)welt->get_city_count()) {
            welt->get_cities()[(uint32)id]->set_name(name.c_str());
            done = true;
        }
        break;
    case 'f': {
        // The factory is reached through a building on the given ground; a building without a
        // factory is refused.
        const grund_t* gr = welt->lookup(pos);
        const gebaeude_t* gb = gr ? static_cast<const gebaeude_t*>(gr->find_building()) : nullptr;
        if (player && player->is_public_service() && gb && gb->get_fabrik()) {
            gb->get_fabrik()->set_name(name.c_str());
            done = true;
        }
        break;
    }
    case 'm': {
        grund_t* gr = welt->lookup(pos);
        if (!gr) break;
        const label_t* label = static_cast<const label_t*>(gr->suche_obj(obj_t::label));
        // The label supplies the owner, but the text itself is kept by the ground.
        if (label && may_change(label->get_owner(), player)) gr->set_text(name.c_str());
        // A missing label is no fault: the marker may have gone meanwhile.
        return label != nullptr;
    }
    }
    if (!done) dbg->warning(WHO, "could not perform (%s)", param);
    return done;
}

/*
 * Builds, compares, loads and turns rules that forbid a tool. A box rule keeps the smaller x and y
 * in pos_nw and hmin no higher than hmax, which contains() relies on. The box constructor and a
 * load establish that order through normalise(), while rotate90() restores it with a single swap.
 * Equality looks at the box only once the keys agree.
 */
#include "dataobj/scenario_rule.h"

#include <algorithm>

#include "dataobj/loadsave.h"

scenario_rule_t::scenario_rule_t(uint8 player_nr, uint16 toolnr, sint16 waytype, koord a, koord b, sint8 h1,
                                 sint8 h2)
    : type(forbid_tool_rect), player_nr(player_nr), toolnr(toolnr), waytype(waytype), pos_nw(a), pos_se(b),
      hmin(h1), hmax(h2) {
    normalise();
}

void scenario_rule_t::normalise() {
    // Both corners are copied first because pos_nw is overwritten before pos_se is worked out:
    // (5,1) and (2,4) become (2,1) and (5,4).
    const koord a = pos_nw, b = pos_se;
    pos_nw = koord(std::min(a.x, b.x), std::min(a.y, b.y));
    pos_se = koord(std::max(a.x, b.x), std::max(a.y, b.y));
    if (hmin > hmax) std::swap(hmin, hmax);
}

bool scenario_rule_t::operator==(const scenario_rule_t& o) const {
    if (!same_key(o)) return false;
    return type != forbid_tool_rect ||
           (pos_nw == o.pos_nw && pos_se == o.pos_se && hmin == o.hmin && hmax == o.hmax);
}

int scenario_rule_t::compare(const scenario_rule_t& o) const {
    if (player_nr != o.player_nr) return (int)player_nr - (int)o.player_nr;
    if (toolnr != o.toolnr) return (int)toolnr - (int)o.toolnr;
    return (int)waytype - (int)o.waytype;
}

void scenario_rule_t::rdwr(loadsave_t* file) {
    file->rdwr_byte(type);
    file->rdwr_byte(player_nr);
    file->rdwr_short(toolnr);
    file->rdwr_short(waytype);
    file->rdwr_short(pos_nw.x);
    file->rdwr_short(pos_nw.y);
    file->rdwr_short(pos_se.x);
    file->rdwr_short(pos_se.y);
    file->rdwr_byte(hmin);
    file->rdwr_byte(hmax);
    file->rdwr_str(error);
    if (file->is_loading()) {
        // An empty text read back is held as null, so a loaded rule has one form for having no
        // text.
        if (error.c_str() && !*error.c_str()) error = nullptr;
        if (type != forbid_tool && type != forbid_tool_rect) {
            file->set_error("scenario_rule_t::rdwr", "a rule of unknown type %d", (int)type);
        } else if (player_nr > 15) {
            file->set_error("scenario_rule_t::rdwr", "a rule for player %d", (int)player_nr);
        }
        if (type == forbid_tool_rect) normalise();
    }
}

void scenario_rule_t::rotate90(sint16 y_size) {
    if (type != forbid_tool_rect) return;
    for (koord* k : {&pos_nw, &pos_se}) {
        if (k->x >= 0 || k->y >= 0) *k = koord((sint16)(y_size - k->y), k->x);
    }
    // Turning (2,3)-(4,7) with y_size 10 gives (7,2) and (3,4); swapping the x values yields
    // (3,2)-(7,4), with the smaller corner first again.
    std::swap(pos_nw.x, pos_se.x);
}

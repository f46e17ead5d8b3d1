// A line: one schedule shared by convoys of one company, with the goods categories they carry.
// So far what stops read of it (schedule, owner, categories, convoy count); the line's
// statistics, convoy binding and record build on this class. The line owns its schedule.
#pragma once

#include "convoihandle_t.h"
#include "jortypes.h"
#include "linehandle_t.h"
#include "tpl/minivec_tpl.h"
#include "tpl/vector_tpl.h"

class player_t;
class schedule_t;

class jorline_t {
public:
    // A line of the owner following schedule (taken over), bound to a new handle.
    jorline_t(player_t* owner, schedule_t* schedule);
    ~jorline_t();
    jorline_t(const jorline_t&) = delete;
    jorline_t& operator=(const jorline_t&) = delete;

    linehandle_t get_handle() const { return self; }
    schedule_t* get_schedule() const { return schedule; }
    player_t* get_owner() const { return owner; }
    // The goods category indices the line's convoys carry, each once.
    const minivec_tpl<uint8>& get_goods_catg_index() const { return goods_catg_index; }
    void add_goods_catg_index(uint8 catg_index) { goods_catg_index.append_unique(catg_index); }
    // Convoys following the line.
    void add_convoy(convoihandle_t cnv) { convoys.append_unique(cnv); }
    void remove_convoy(convoihandle_t cnv) { convoys.remove(cnv); }
    uint32 count_convoys() const { return convoys.get_count(); }
    // Asks every convoy to drop cargo whose route has gone.
    void check_freight();

private:
    linehandle_t self;
    player_t* owner;
    schedule_t* schedule;
    minivec_tpl<uint8> goods_catg_index;
    vector_tpl<convoihandle_t> convoys;
};

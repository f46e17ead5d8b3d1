// The world's top speed per kind of way. A new top speed is a candidate until the same convoy
// reports it again at the same place in a later month; then it is announced in the news.
#pragma once

#include "convoihandle_t.h"
#include "dataobj/koord.h"
#include "jortypes.h"
#include "utils/cbuffer.h"

class message_t;
class player_t;

class records_t {
public:
    struct speed_record_t {
        convoihandle_t cnv;
        // The reported speed minus 1, in the vehicles' internal speed unit.
        sint32 speed = 0;
        koord pos = koord::invalid;
        // Company of the confirmed record; null while only a candidate.
        player_t* owner = nullptr;
        uint32 year_month = 0;
    };

    explicit records_t(message_t* msg) : msg(msg) {}

    // The record of the way type, 0 for way types without records.
    sint32 get_record_speed(waytype_t wt) const;
    // The convoy reached max_speed at k in month (year * 12 + month); see the candidate rule above.
    void notify_record(convoihandle_t cnv, sint32 max_speed, koord k, uint32 month);
    // All speeds back to 0; the other fields stay.
    void clear_speed_records();

    // The record of a way type, null for way types without records.
    const speed_record_t* get_record(waytype_t wt) const;

private:
    speed_record_t* access_record(waytype_t wt);

    message_t* msg;
    // The news text of a new record, made with the world: announcing a record in a running game
    // allocates nothing (texts past its first 256 bytes still grow it).
    cbuffer_t text;
    speed_record_t max_rail_speed;
    speed_record_t max_monorail_speed;
    speed_record_t max_maglev_speed;
    speed_record_t max_narrowgauge_speed;
    speed_record_t max_road_speed;
    speed_record_t max_ship_speed;
    speed_record_t max_air_speed;
};

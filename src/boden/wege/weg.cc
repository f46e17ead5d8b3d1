#include "boden/wege/weg.h"

#include "dataobj/loadsave.h"

namespace {

weg_t::reader_t readers[17] = {};

} // namespace

void weg_t::register_reader(waytype_t wt, reader_t reader) {
    if (wt >= 0 && wt < (int)lengthof(readers)) readers[wt] = reader;
}

weg_t::reader_t weg_t::get_reader(waytype_t wt) {
    return wt >= 0 && wt < (int)lengthof(readers) ? readers[wt] : nullptr;
}

void weg_t::init() {
    max_speed = 450;
    desc = nullptr;
    ribi = 0;
    ribi_maske = 0;
    for (auto& month : statistics) month[0] = month[1] = 0;
    flags = 0;
    image = IMG_EMPTY;
    foreground_image = IMG_EMPTY;
}

void weg_t::rotate90() {
    obj_t::rotate90();
    ribi = ribi_t::rotate90(ribi);
    ribi_maske = ribi_t::rotate90(ribi_maske);
}

const char* weg_t::is_deletable(const player_t* p) {
    if (get_player_nr() == 1) return nullptr;
    return obj_t::is_deletable(p);
}

void weg_t::rdwr(loadsave_t* file) {
    file->start_tag("weg_t");
    if (file->is_version_atleast(99, 6)) {
        sint8 owner = (sint8)get_player_nr();
        file->rdwr_byte(owner);
        set_player_nr((uint8)owner);
    }
    uint8 r = ribi;
    file->rdwr_byte(r);
    if (file->is_loading()) {
        ribi = r & 15;
        ribi_maske = 0;
    }
    uint16 speed = max_speed;
    file->rdwr_short(speed);
    max_speed = speed;
    if (file->is_version_atleast(89, 0)) {
        uint8 f = flags;
        file->rdwr_byte(f);
        if (file->is_loading()) flags = f & HAS_SIDEWALK;
    }
    for (int type = 0; type < MAX_WAY_STATISTICS; type++) {
        for (int month = 0; month < 2; month++) {
            sint32 v = statistics[month][type];
            file->rdwr_long(v);
            statistics[month][type] = (sint16)v;
        }
    }
    file->end_tag("weg_t");
}

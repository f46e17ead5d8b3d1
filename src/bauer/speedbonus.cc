// The reference speeds per way type that revenue for fast transport is measured against:
// the pak set's timeline from config/speedbonus.tab, else the average of the engines of the
// month, else a built-in default. Part of the vehicle registry (vehicle_builder_t).
#include <algorithm>
#include <string>

#include "bauer/vehikelbauer.h"
#include "dataobj/loadsave.h"
#include "dataobj/tabfile.h"
#include "descriptor/vehicle_desc.h"
#include "jordebug.h"

namespace {

struct bonus_record_t {
    sint32 year = 0; // in months
    sint32 speed = 0;
};

constexpr int SLOTS = 8;
// Largest year magnitude a timeline keeps, so that year * 12 stays in 32 bits.
constexpr sint32 MAX_YEAR = 1 << 26;
// Most records a saved timeline of one way type may hold.
constexpr sint32 MAX_RECORDS = 65535;
const char* const keys[SLOTS] = {"road",           "track",        "water",      "air",
                                 "monorail_track", "maglev_track", "tram_track", "narrowgauge_track"};
const sint32 default_speedbonus[SLOTS] = {60, 80, 35, 350, 80, 200, 60, 60};
vector_tpl<bonus_record_t> speedbonus[SLOTS];

int slot_of(waytype_t wt) {
    return wt == air_wt ? 3 : ((int(wt) - 1) % SLOTS + SLOTS) % SLOTS;
}

} // namespace

bool vehicle_builder_t::speedbonus_init(const std::string& objfilename) {
    tabfile_t file;
    if (!file.open((objfilename + "config/speedbonus.tab").c_str())) {
        dbg->warning("vehicle_builder_t::speedbonus_init()", "Can't read speedbonus.tab");
        return false;
    }
    tabfileobj_t contents;
    file.read(contents);
    for (int s = 0; s < SLOTS; s++) {
        int* ints = contents.get_ints(keys[s]);
        int count = ints[0];
        if (count & 1) {
            dbg->warning("vehicle_builder_t::speedbonus_init()",
                         "Ill formed line in speedbonus.tab\nFormat is year,speed[,year,speed]!");
            count--;
        }
        // A pak set read again (or a second pak folder) replaces the timeline, never
        // appends to it: appended records would sit out of year order.
        speedbonus[s].clear();
        speedbonus[s].resize(uint32(count / 2));
        for (int i = 0; i < count; i += 2) {
            // Years far outside the calendar would overflow the month count.
            const sint32 year = std::clamp<sint32>(ints[i + 1], -MAX_YEAR, MAX_YEAR);
            speedbonus[s].append({year * 12, ints[i + 2]});
        }
        delete[] ints;
    }
    file.close();
    return true;
}

sint32 vehicle_builder_t::get_speedbonus(sint32 monthyear, waytype_t wt) {
    const int s = slot_of(wt);
    if (monthyear == 0) return default_speedbonus[s];
    const vector_tpl<bonus_record_t>& records = speedbonus[s];
    if (!records.empty()) {
        if (monthyear < records[0].year) return records[0].speed;
        for (uint32 i = 1; i < records.get_count(); i++) {
            if (records[i].year > monthyear) {
                const bonus_record_t& a = records[i - 1];
                const bonus_record_t& b = records[i];
                // Wide enough that any pair of stored speeds and months interpolates without
                // overflow; the step stays below the speeds' difference.
                const sint64 step = sint64(__int128(sint64(monthyear) - a.year) *
                                           (sint64(b.speed) - a.speed) / (sint64(b.year) - a.year));
                return sint32(a.speed + step);
            }
        }
        return records.back().speed;
    }
    sint32 sum = 0, count = 0;
    const uint16 month = uint16(monthyear);
    for (const vehicle_desc_t* v : get_info(wt, sb_name)) {
        if (v->get_power() == 0) continue;
        if (month != 0 && !(v->get_intro_year_month() <= month && month < v->get_retire_year_month()))
            continue;
        sum += v->get_topspeed();
        count++;
    }
    return count ? sum / count : default_speedbonus[s];
}

void vehicle_builder_t::rdwr_speedbonus(loadsave_t* file) {
    for (vector_tpl<bonus_record_t>& records : speedbonus) {
        sint32 count = sint32(records.get_count());
        file->rdwr_long(count);
        if (file->is_loading()) {
            // A broken count is refused before anything is allocated; room grows with the
            // records actually read, so a count beyond the end of the file costs nothing.
            // On any error the tables stay as they were.
            if (file->is_error()) return;
            if (count < 0 || count > MAX_RECORDS) {
                file->set_error("vehicle_builder_t::rdwr_speedbonus()", "speed bonus table of %i records",
                                (int)count);
                return;
            }
            vector_tpl<bonus_record_t> loaded;
            loaded.resize(uint32(std::min<sint32>(count, 256)));
            for (sint32 i = 0; i < count && !file->is_error(); i++) {
                bonus_record_t r;
                file->rdwr_long(r.year);
                file->rdwr_long(r.speed);
                loaded.append(r);
            }
            if (file->is_error()) return;
            records = std::move(loaded);
        } else {
            for (bonus_record_t& r : records) {
                file->rdwr_long(r.year);
                file->rdwr_long(r.speed);
            }
        }
    }
}

void vehicle_builder_t::clear_speedbonus() {
    for (vector_tpl<bonus_record_t>& records : speedbonus) records.clear();
}

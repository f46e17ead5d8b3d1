// A named descriptor on the timeline: months of introduction and retirement.
// Dates are months (year * 12 + month); month 0 means the timeline is off.
#pragma once

#include "descriptor/obj_named_desc.h"

class checksum_t;

class obj_desc_timelined_t : public obj_named_desc_t {
public:
    uint16 get_intro_year_month() const { return intro_date; }
    uint16 get_retire_year_month() const { return retire_date; }

    // Buildable in month_now: always without timeline, else intro <= month_now < retire.
    bool is_available(uint16 month_now) const {
        return month_now == 0 || (intro_date <= month_now && month_now < retire_date);
    }
    bool is_future(uint16 month_now) const { return month_now != 0 && month_now < intro_date; }
    bool is_retired(uint16 month_now) const { return month_now != 0 && month_now >= retire_date; }

    // Feeds intro and retire date, each 16 bits.
    void calc_checksum(checksum_t* chk) const;

protected:
    uint16 intro_date = 0;
    uint16 retire_date = 0;
};

// Description of a way type from the pak set: name and the months in which it can be built.
// Read-only once registered; owned by the way builder's registry.
#pragma once

#include <string>

#include "jortypes.h"

class way_desc_t {
public:
    // intro and retire are months (year * 12 + month); retire 0 means never retired.
    way_desc_t(const char* name, uint16 intro, uint16 retire) : name(name), intro(intro), retire(retire) {}

    const char* get_name() const { return name.c_str(); }
    uint16 get_intro_year_month() const { return intro; }
    uint16 get_retire_year_month() const { return retire; }
    // Available in that month: intro <= month < retire (no retirement when retire is 0).
    bool is_available(uint16 month) const { return intro <= month && (retire == 0 || month < retire); }

private:
    std::string name;
    uint16 intro;
    uint16 retire;
};

// A monorail track: a rail track of its own way type; loading insists on a monorail type.
// The way builder chooses the default once all pak files are read.
#pragma once

#include "boden/wege/schiene.h"

class monorail_t : public schiene_t {
public:
    // Chosen by way_builder_t::successfully_loaded; null when the pak set has none.
    static inline const way_desc_t* default_monorail = nullptr;

    monorail_t();
    explicit monorail_t(loadsave_t* file);
    waytype_t get_waytype() const override { return monorail_wt; }
    void rdwr(loadsave_t* file) override;
};

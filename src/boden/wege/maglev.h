// A maglev track: a rail track of its own way type; loading insists on a maglev type.
// The way builder chooses the default once all pak files are read.
#pragma once

#include "boden/wege/schiene.h"

class maglev_t : public schiene_t {
public:
    // Chosen by way_builder_t::successfully_loaded; null when the pak set has none.
    static inline const way_desc_t* default_maglev = nullptr;

    maglev_t();
    explicit maglev_t(loadsave_t* file);
    waytype_t get_waytype() const override { return maglev_wt; }
    void rdwr(loadsave_t* file) override;
};

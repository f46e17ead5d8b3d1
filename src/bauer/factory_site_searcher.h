// The place finder's area test for factory sites: free land, clear of the factory occupancy map
// with a ring of map tiles around it, and the site's own condition (forest trees, a road, a river
// or water at the ring's corners). A test visits the rectangle and its ring once.
#pragma once

#include "descriptor/factory_desc.h"
#include "finder/building_placefinder.h"

class factory_site_searcher_t : public building_placefinder_t {
public:
    factory_site_searcher_t(karte_t* welt, factory_desc_t::site_t site)
        : building_placefinder_t(welt, 0), site(site) {}
    bool is_area_ok(koord pos, sint16 w, sint16 h, climate_bits cl) const override;

private:
    factory_desc_t::site_t site;
};

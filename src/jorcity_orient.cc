// City buildings facing their streets, and renovation to higher levels.
#include "jorcity.h"

// Stand-in until orientation is built: every building takes its first layout.
int stadt_t::orient_city_building(koord, const building_desc_t*, koord) const {
    return 0;
}

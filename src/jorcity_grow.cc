// City growth by building: one growth attempt picks a road or house site by the city rules.
#include "jorcity.h"

// Stand-in until city growth builds: a city builds nothing.
void stadt_t::build(bool) {}

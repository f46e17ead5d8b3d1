// The demo set's sounds.
#include "demo/demo_pakset.h"

bool write_demo_sounds(const demo_pakset_t&) {
    return true;
}

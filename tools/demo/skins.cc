// The demo set's skins.
#include "demo/demo_pakset.h"

bool write_demo_skins(const demo_pakset_t&) {
    return true;
}

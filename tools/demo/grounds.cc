// The demo set's grounds.
#include "demo/demo_pakset.h"

bool write_demo_grounds(const demo_pakset_t&) {
    return true;
}

// The checksums of the loaded pak set that client and server compare. So far only the pak
// set's combined checksum; the per-object table builds on this class.
#pragma once

#include "network/checksum.h"

class pakset_info_t {
public:
    // The pak set's combined checksum, finished.
    static const checksum_t& get_general() {
        general.finish();
        return general;
    }
    // Replaces the combined checksum (taken finished).
    static void set_general(const checksum_t& c) { general = c; }

private:
    static checksum_t general;
};

// The checksums of all loaded pak objects and the pak set's combined checksum, which client
// and server compare. Keys are the node type's three letters followed by the object name.
#pragma once

#include "network/checksum.h"
#include "tpl/stringhashtable_tpl.h"

class pakset_info_t {
public:
    // Finishes chk and stores it (taking ownership) under type and name (at most 251
    // characters of it); an earlier checksum under the same key is deleted.
    static void append(const char* name, uint32 type, checksum_t* chk);
    // Combines every stored checksum into general.
    static void calculate_checksum();
    static const checksum_t* get_checksum() { return &general; }
    static const checksum_t& get_pakset_checksum() { return get_general(); }
    // Every object's checksum by key, in the table's fixed order.
    static const stringhashtable_tpl<checksum_t*>& get_info() { return info; }
    // The combined checksum, finished.
    static const checksum_t& get_general() {
        general.finish();
        return general;
    }
    // Logs every object's checksum.
    static void debug();
    // Deletes every stored checksum (tests, reloading paks); ends a running comparison, whose
    // position in the table would be lost.
    static void clear();

    static checksum_t general;

private:
    // Keys are owned copies.
    static stringhashtable_tpl<checksum_t*> info;
};

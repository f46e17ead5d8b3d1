// The open list and the two closed sets of one way search. The outermost search and each search
// nested in it through the frame check take a context of their own; a finished search unmarks
// only the grounds it touched, so a search costs what it visits, not what the map holds.
#pragma once

#include <algorithm>
#include <vector>

#include "dataobj/koord3d.h"
#include "dataobj/marker.h"
#include "dataobj/route.h"
#include "tpl/binary_heap_tpl.h"
#include "tpl/vector_tpl.h"

class karte_t;

class way_search_context_t {
public:
    // A free context prepared for the world's size, or null (logged) when every one is held.
    static way_search_context_t* acquire(const karte_t* welt);
    // Unmarks the grounds of the search's nodes and frees the context; two_levels puts the
    // nodes of the elevated level into the second closed set.
    void release(const route_t::ANode* nodes, uint32 count, bool two_levels);

    // An open-list entry carries its node's order keys, so the heap compares without touching
    // the nodes; the order is the nodes' own (lower f, then lower g), packed into one number
    // (f above g) so that one comparison decides it.
    struct open_entry_t {
        uint64 key;
        route_t::ANode* node;
        open_entry_t(uint32 f, uint32 g, route_t::ANode* n) : key(((uint64)f << 32) | g), node(n) {}
        bool operator<=(const open_entry_t& o) const { return key <= o.key; }
    };
    binary_heap_tpl<open_entry_t> open;

    // Takes the search's target positions; a search asks about every ground it closes, and a
    // site list can hold hundreds of them.
    void set_targets(const vector_tpl<koord3d>& ziel) {
        targets.clear();
        for (const koord3d& k : ziel) targets.push_back(key(k));
        std::sort(targets.begin(), targets.end());
    }
    // Whether k is one of the targets, in log time.
    bool is_target(const koord3d& k) const {
        return std::binary_search(targets.begin(), targets.end(), key(k));
    }

    // The ground level, and the elevated level of the two-level search.
    marker_t marker[2];

private:
    static uint64 key(const koord3d& k) {
        return ((uint64)(uint16)k.x << 24) | ((uint64)(uint16)k.y << 8) | (uint64)(uint8)k.z;
    }

    std::vector<uint64> targets;
    int size_x = -1;
    int size_y = -1;
    bool in_use = false;
};

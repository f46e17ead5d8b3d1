// The open list and the two closed sets of one way search. The outermost search and each search
// nested in it through the frame check take a context of their own; a finished search unmarks
// only the grounds it touched, so a search costs what it visits, not what the map holds.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "dataobj/koord3d.h"
#include "dataobj/marker.h"
#include "dataobj/route.h"
#include "bauer/way_open_list.h"
#include "tpl/vector_tpl.h"

class karte_t;

class way_search_context_t {
public:
    // A free context prepared for the world's size, or null (logged) when every one is held.
    static way_search_context_t* acquire(const karte_t* welt);
    // Frees the calling thread's contexts that no search holds, with their marks and lists.
    static void free_idle();
    // Unmarks the grounds of the search's nodes and frees the context; two_levels puts the
    // nodes of the elevated level into the second closed set.
    void release(const route_t::ANode* nodes, uint32 count, bool two_levels);

    // The square index of a node whose ground is not known to be the snapshot's surface ground.
    static constexpr uint32 no_square = 0xFFFFFFFFu;

    // An open-list entry carries its node's order keys, so the heap compares without touching
    // the nodes; the order is the nodes' own (lower f, then lower g), packed into one number
    // (f above g) so that one comparison decides it. It also carries the node's index and its
    // square, so that a pop of a square closed already touches neither node nor ground.
    struct open_entry_t {
        uint64 key;
        uint32 node;
        uint32 square;
        open_entry_t(uint32 f, uint32 g, uint32 n, uint32 sq = no_square)
            : key(((uint64)f << 32) | g), node(n), square(sq) {}
        bool operator<=(const open_entry_t& o) const { return key <= o.key; }
    };
    static_assert(sizeof(open_entry_t) == 16);
    way_open_list_t<open_entry_t> open;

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

    // What an expansion reads of a node again, kept beside the node so that its ground is not
    // read for it: the ground's position, whether it carries the builder's way, its square.
    struct node_extra_t {
        koord3d pos;
        bool has_way;
        uint32 square;
    };
    // Room for count nodes' extras; the storage only grows and is left uninitialised.
    node_extra_t* extras_for(uint32 count) {
        if (count > extras_size) {
            extras.reset(new node_extra_t[count]);
            extras_size = count;
        }
        return extras.get();
    }
    // Unmarks the grounds of the tile search's count nodes, by square where the node has one.
    void release_squares(const route_t::ANode* nodes, const node_extra_t* extra, uint32 count);

    // The ground level, and the elevated level of the two-level search.
    marker_t marker[2];

private:
    static uint64 key(const koord3d& k) {
        return ((uint64)(uint16)k.x << 24) | ((uint64)(uint16)k.y << 8) | (uint64)(uint8)k.z;
    }

    std::vector<uint64> targets;
    std::unique_ptr<node_extra_t[]> extras;
    uint32 extras_size = 0;
    int size_x = -1;
    int size_y = -1;
    bool in_use = false;
};

/*
 * Lends search contexts from a small pool kept per thread and takes them back. A context goes out
 * with an empty open list and markers fitted to the map; acquire re-initialises the markers only
 * when the map's size changed, so it relies on the previous holder having unmarked its nodes. Each
 * acquired context must therefore go back through one of the two release functions, with the nodes
 * that search marked.
 */
#include "bauer/wegbauer_search_context.h"

#include <memory>

#include "bauer/wegbauer.h"
#include "jorworld.h"
#include "utils/log.h"

namespace {

// The contexts of the outermost search and of searches nested through the frame check, on each
// thread that searches.
thread_local std::unique_ptr<way_search_context_t> contexts[route_t::MAX_POOLS];

} // namespace

way_search_context_t* way_search_context_t::acquire(const karte_t* welt) {
    for (auto& slot : contexts) {
        if (!slot) slot = std::make_unique<way_search_context_t>();
        way_search_context_t* ctx = slot.get();
        // The first free slot wins, so a nested search passes over the contexts its outer searches
        // still hold.
        if (ctx->in_use) continue;
        const koord size = welt->get_size();
        if (ctx->size_x != size.x || ctx->size_y != size.y) {
            ctx->marker[0].init(size.x, size.y);
            ctx->marker[1].init(size.x, size.y);
            ctx->size_x = size.x;
            ctx->size_y = size.y;
        }
        ctx->open.clear();
        ctx->in_use = true;
        return ctx;
    }
    dbg->error("way_builder_t::intern_calc_route()", "too many searches nested in each other");
    return nullptr;
}

void way_search_context_t::free_idle() {
    for (auto& slot : contexts)
        if (slot && !slot->in_use) slot.reset();
}

void way_search_context_t::release_squares(const route_t::ANode* nodes, const node_extra_t* extra,
                                           uint32 count) {
    marker[0].unmark_each(count, [&](uint32 i) {
        // A node without a square index can only be unmarked through its ground.
        if (extra[i].square != no_square) {
            marker[0].unmark_square((long)extra[i].square);
        } else {
            marker[0].unmark(nodes[i].gr);
        }
    });
    open.clear();
    in_use = false;
}

void way_search_context_t::release(const route_t::ANode* nodes, uint32 count, bool two_levels) {
    // Unmarking what the search touched keeps the cost of a search independent of the map.
    if (two_levels) {
        for (uint32 i = 0; i < count; i++)
            marker[(nodes[i].count & way_builder_t::is_upperlayer) ? 1 : 0].unmark(nodes[i].gr);
    } else {
        marker[0].unmark_these(count, [nodes](uint32 i) { return nodes[i].gr; });
    }
    open.clear();
    in_use = false;
}

// The tunnel builder's registry: every tunnel type of the pak set by name, and the choice of
// a tunnel for a way type, speed and month. get_tunnel_desc walks the whole registry; the end
// search walks the tunnel's squares once and may ask the terraformer about the exit; removal
// visits every tile of the tunnel twice (check, then change).
#pragma once

#include "boden/wege/strasse.h"
#include "dataobj/koord3d.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"

class player_t;
class tool_selector_t;
class tool_t;
class tunnel_desc_t;
class way_desc_t;

class tunnel_builder_t {
public:
    // Keeps the type by name and gives it a build tool; a same-named earlier one is dropped
    // (logged as doubled, its tool deleted) and freed with the pak set, like a bridge.
    static void register_desc(tunnel_desc_t* desc);
    // The type of that name; null for a null or unknown name.
    static const tunnel_desc_t* get_desc(const char* name);
    // For that way type, available in the month (0: any): the fastest until min_speed is
    // reached, then the cheapest to maintain among those reaching it; null when none.
    static const tunnel_desc_t* get_tunnel_desc(waytype_t wtyp, sint32 min_speed, uint16 time);
    // Appends the build tools of the tunnels of that way type available this month, slowest
    // first, then earliest, then by name, unless the scenario forbids the tunnel tool; the
    // last argument is unused.
    static void fill_menu(tool_selector_t* selector, waytype_t wtyp, sint16);
    // In registry order, the tunnels of that way type available this month. One shared list,
    // refilled by each call.
    static const vector_tpl<const tunnel_desc_t*>& get_available_tunnels(waytype_t wtyp);

    // Forgets all types without deleting them, deleting their build tools (tests and pak
    // reloads).
    static void clear_descs();

    // ---- end search and construction (tunnelbauer_build.cc)
    // From the start portal at pos along zv at its height: the exit square (which may still
    // have to be shaped), an existing tunnel met on the way, or without full_tunnel the first
    // free square inside the hill; koord3d::invalid otherwise, with *msg set (when given) to
    // a scenario's or a refusal's text.
    static koord3d find_end_pos(player_t* player, koord3d pos, koord zv, const tunnel_desc_t* desc,
                                bool full_tunnel, const char** msg = nullptr);
    // Builds a tunnel (or with full_tunnel false only the portal) from the hillside square at
    // pos, shaping the exit; null on success, else the error text with nothing changed.
    static const char* build(player_t* player, koord pos, const tunnel_desc_t* desc, bool full_tunnel,
                             overtaking_mode_t overtaking_mode = twoway_mode, uint8 street_flag = 0);

    // ---- removal (tunnelbauer_remove.cc)
    // Removes the whole tunnel holding the tunnel ground at start (powerline_wt: a power line
    // tunnel), its portals turned back into land; remove_all also takes a tunnel that branches.
    // Null on success, else the error text with nothing changed.
    static const char* remove(player_t* player, koord3d start, waytype_t wegtyp, bool remove_all);

private:
    // Lays portals, inner grounds, tunnel pieces and ways from start to end and books the money.
    static bool build_tunnel(player_t* player, koord3d start, koord3d end, koord zv,
                             const tunnel_desc_t* desc, overtaking_mode_t overtaking_mode, uint8 street_flag);
    // Turns the surface at end into a portal whose inside lies along zv; adds its price to cost.
    static void build_tunnel_portal(player_t* player, koord3d end, koord zv, const tunnel_desc_t* desc,
                                    const way_desc_t* way_desc, sint64& cost, bool connect_inside,
                                    overtaking_mode_t overtaking_mode, uint8 street_flag, bool beginning);
    // One flat floor inside the hill at p with its tunnel piece and way (or power line).
    static void build_inner_tile(player_t* player, koord3d p, koord zv, const tunnel_desc_t* desc,
                                 const way_desc_t* way_desc, sint64& cost, overtaking_mode_t overtaking_mode,
                                 uint8 street_flag);
};

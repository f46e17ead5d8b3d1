// A wandering animal (or bird, fish, boat) on the map and the registry of its kinds: a table by
// name and the list sorted by name whose positions are the kinds' indices (one null entry when
// empty). Moves on the frame clock; every random choice draws the game's synchronised generator.
#pragma once

#include "jorplan.h"
#include "jortypes.h"
#include "sync_steppable.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"
#include "vehicle/jorvehicle.h"

class groundobj_desc_t;

class movingobj_t : public vehicle_base_t, public sync_steppable {
public:
    // Keeps the kind by name; a same-named earlier kind is replaced (logged as doubled).
    static bool register_desc(groundobj_desc_t* desc);
    // Builds the sorted list and sets every kind's index.
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const groundobj_desc_t* find_desc(const char* name);
    static const vector_tpl<const groundobj_desc_t*>& get_list() { return movingobj_typen; }
    // A kind allowed in climate cl, drawn by distribution weight; null when there is none.
    static const groundobj_desc_t* random_movingobj_for_climate(climate cl);
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();
    // Enters the savegame reader of animals with the object lists.
    static void register_loader();

    // A new object of a registered kind at pos, facing west, on the world's sync list; the
    // caller adds it to the ground.
    movingobj_t(koord3d pos, const groundobj_desc_t* desc);
    // Reads the object; it joins the sync list only when its kind exists.
    explicit movingobj_t(loadsave_t* file);
    ~movingobj_t() override;

    void* operator new(size_t size);
    void operator delete(void* p, size_t size);

    const char* get_name() const override { return "Movingobj"; }
    typ get_typ() const override { return movingobj; }
    waytype_t get_waytype() const override;
    bool is_flying() const override;
    // Follows the season; always keeps the object.
    bool check_season(bool calc_only_season_change) override;
    void rdwr(loadsave_t* file) override;
    void calc_image() override;
    // Books the kind's removal price on player.
    void cleanup(player_t* player) override;
    void info(cbuffer_t& buf) const override;
    // Opens the information window only with the tree information setting on.
    void show_info() override;
    const groundobj_desc_t* get_desc() const;

    // Drives on by delta_t ms at the kind's speed; always stays on the list.
    sync_result sync_step(uint32 delta_t) override;
    // Chooses the tile after pos_next (straight on, or a random permitted neighbour when the
    // straight run ends) and answers the ground at pos_next.
    grund_t* hop_check() override;
    void hop(grund_t* gr) override;
    // Whether an object of this kind may walk onto gr.
    bool check_next_tile(const grund_t* gr) const;
    bool ist_weg_frei() const { return true; }

    uint16 get_timetochange() const { return timetochange; }
    const koord3d& get_pos_next_next() const { return pos_next_next; }

private:
    static stringhashtable_tpl<const groundobj_desc_t*> desc_table;
    static vector_tpl<const groundobj_desc_t*> movingobj_typen;

    // Distance credit not yet driven (do_drive units).
    uint32 weg_next = 0;
    // Tiles still to walk straight on before a new direction is chosen.
    uint16 timetochange = 0;
    uint16 movingobjtype = 0;
    koord3d pos_next_next = koord3d(0, 0, 0);
};

// One tile of a building on the map (house, attraction, town hall, headquarters, factory or
// station tile, depot base): images, animation and construction pit, city or factory link,
// costs, rotation, info and savegame record. Animated tiles and pits cost a sync-list entry.
#pragma once

#include <mutex>

#include "jorobj.h"
#include "sync_steppable.h"

class building_desc_t;
class building_tile_desc_t;
class fabrik_t;
class stadt_t;

class gebaeude_t : public obj_t, public sync_steppable {
public:
    // World time a construction pit stands after set_tile, in ms (strictly more ends it).
    static constexpr uint32 PIT_TIME = 5000;

    // Guards the eye-candy list while tiles change inside parallel map loops.
    static std::mutex sync_mutex;
    // Guards adding loaded buildings to their cities inside the parallel finishing loop.
    static std::mutex add_to_city_mutex;

    // Enters the savegame reader of buildings with the object lists.
    static void register_loader();

    // Places the tile (with a pit unless the building refuses one) and books its maintenance.
    gebaeude_t(koord3d pos, player_t* owner, const building_tile_desc_t* tile);
    explicit gebaeude_t(loadsave_t* file);
    ~gebaeude_t() override;

    // Takes a new tile and restarts the construction clock, showing a pit when asked and allowed.
    void set_tile(const building_tile_desc_t* new_tile, bool start_with_construction);
    const building_tile_desc_t* get_tile() const { return tile; }

    // Fatal on a city building; null unlinks a factory building.
    void set_fab(fabrik_t* fab);
    // Fatal on a factory building; null unlinks.
    void set_stadt(stadt_t* city);
    fabrik_t* get_fabrik() const { return is_factory ? ptr.fab : nullptr; }
    stadt_t* get_stadt() const { return is_factory ? nullptr : ptr.stadt; }
    bool is_sync() const { return sync; }
    bool is_construction_shown() const { return zeige_baugrube; }
    uint8 get_anim_frame() const { return anim_frame; }
    uint16 get_anim_time() const { return anim_time; }
    uint8 get_season() const { return season; }
    bool is_background_animated() const { return background_animated; }
    bool is_ground_removed() const { return remove_ground; }
    uint32 get_insta_zeit() const { return insta_zeit; }

    // Makes the building ms older (construction time never below 0).
    void add_alter(uint32 ms);

    int get_passagier_level() const;
    int get_mail_level() const;

    bool is_townhall() const;
    bool is_monument() const;
    bool is_headquarter() const;
    bool is_city_building() const;
    // Same descriptor, layout and origin.
    bool is_same_building(const gebaeude_t* other) const;
    // The tile object that stands for the whole building (first existing tile with an image).
    gebaeude_t* get_first_tile();
    // Marks every layer's screen area dirty.
    void mark_images_dirty() const;

    // Books the removal cost and re-aligns neighbouring station tiles.
    void cleanup(player_t* player) override;
    const char* get_name() const override;
    typ get_typ() const override { return gebaeude; }
    waytype_t get_waytype() const override;
    bool check_season(bool calc_only_season_change) override;
    void rotate90() override;
    image_id get_image() const override;
    image_id get_image(int layer) const override;
    image_id get_front_image() const override;
    uint32 get_outline_colour() const override;
    image_id get_outline_image() const override;
    void rdwr(loadsave_t* file) override;
    // Books the maintenance again and enters the origin tile's building into its city.
    void finish_rd() override;
    void info(cbuffer_t& buf) const override;
    void show_info() override;
    // Season and foundation image.
    void calc_image() override;

    // Animation and the end of the construction pit.
    sync_result sync_step(uint32 delta_t) override;

    // The season index the tile's images use for a chosen season column (0-4).
    static uint8 effective_season(uint8 seasons, uint8 column);
    // The layout after a quarter turn (layouts: the building's count, type its type).
    static int rotated_layout(int layout, int layouts, bool type_unknown, bool city_building);

private:
    void init();
    // Marks img dirty at layer height layer (raster widths above the tile).
    void mark_layer_dirty(image_id img, int layer) const;
    // The factory is producing (false when none is linked).
    bool factory_producing() const;
    // Moves to the tile descriptor found on loading and derives its ground flag.
    void take_loaded_tile(const building_tile_desc_t* t);
    // Finds a replacement for a missing building of that name; null when none.
    const building_tile_desc_t* replacement_tile(const char* name, sint16 idx) const;

    const building_tile_desc_t* tile;
    uint16 anim_time;
    uint8 sync : 1;
    uint8 zeige_baugrube : 1;
    uint8 is_factory : 1;
    uint8 season : 3;
    uint8 background_animated : 1;
    uint8 remove_ground : 1;
    uint8 anim_frame;
    uint32 insta_zeit;
    union {
        stadt_t* stadt;
        fabrik_t* fab;
    } ptr;
};

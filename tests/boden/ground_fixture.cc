/*
 * Sets up a 4 by 4 world for each test and diverts the three image routines to recorders, so that
 * drawing yields a list of named pictures. A drawn image passes from its recorder through record,
 * which adds the clip state, to the shared list, and its id is turned back into a list name by
 * searching the loaded special grounds. Much of the state is global: SetUp saves the routines and
 * sizes before replacing them, and TearDown puts them back.
 */
#include "ground_fixture.h"

#include "descriptor/skinverwaltung.h"
#include "display/jorgraph.h"

namespace {

// Holds the address of the static pointer, not its value, since the table exists before the
// descriptors are loaded.
struct named_desc_t {
    const ground_desc_t* const* slot;
    const char* name;
    int lists;
    uint16 first_value;
};

// No list count reaches the 1000 between first values, so each list gets a value of its own:
// Marker runs from 4000 to 4053.
const named_desc_t named[] = {
    {&ground_desc_t::slopes, "Slopes", 26, 1000},   {&ground_desc_t::fundament, "Basement", 26, 2000},
    {&ground_desc_t::fences, "Fence", 6, 3000},     {&ground_desc_t::marker, "Marker", 54, 4000},
    {&ground_desc_t::borders, "Borders", 27, 5000}, {&ground_desc_t::sea, "Water", 4, 6000},
};

void record(const char* kind, image_id n, scr_coord_val x, scr_coord_val y, int alpha_flags, sint8 clip,
            image_id alpha_image = IMG_EMPTY) {
    if (n == IMG_EMPTY) return;
    // The clip state is copied now, as it can change before the next picture.
    const clipping_info_t& cr = display_get_clip_context(clip);
    ground_fixture_access::push(draw_t{std::string(kind) + ground_fixture_access::name(n), x, y,
                                       cr.number_of_clips, cr.active_ribi, alpha_flags, alpha_image, clip});
}

void rec_normal(image_id n, scr_coord_val x, scr_coord_val y, sint8, int, int, sint8 clip) {
    record("", n, x, y, 0, clip);
}
void rec_blend(image_id n, scr_coord_val x, scr_coord_val y, sint8, uint32, int, int, sint8 clip) {
    record("blend:", n, x, y, 0, clip);
}
void rec_alpha(image_id n, image_id alpha_n, uint8 flags, scr_coord_val x, scr_coord_val y, sint8, uint32,
               int, int, sint8 clip) {
    record("alpha:", n, x, y, flags, clip, alpha_n);
}

} // namespace

void ground_fixture_access::push(const draw_t& d) {
    ground_fixture::draws().push_back(d);
}

std::string ground_fixture_access::name(image_id n) {
    return ground_fixture::name_of(n);
}

// The recorders are plain functions without a fixture object, so the list is static and outlives
// each test; SetUp empties it.
std::vector<draw_t>& ground_fixture::draws() {
    static std::vector<draw_t> d;
    return d;
}

std::string ground_fixture::name_of(image_id id) {
    // 60007 becomes obj7; a loaded image must therefore have an id below OBJ_IMAGE to be named by
    // its list.
    if (id >= OBJ_IMAGE) return "obj" + std::to_string(id - OBJ_IMAGE);
    for (const named_desc_t& nd : named) {
        const ground_desc_t* desc = *nd.slot;
        if (!desc) continue;
        for (int l = 0; l < nd.lists; l++) {
            if (desc->get_image((uint16)l, 0) == id) return std::string(nd.name) + std::to_string(l);
        }
    }
    return "img" + std::to_string(id);
}

std::vector<std::string> ground_fixture::names() {
    std::vector<std::string> v;
    for (const draw_t& d : draws()) v.push_back(d.what);
    return v;
}

std::vector<std::string> ground_fixture::strs() {
    std::vector<std::string> v;
    for (const draw_t& d : draws()) v.push_back(d.str());
    return v;
}

void ground_fixture::SetUp() {
    reset_special_grounds();
    std::vector<pak_node_t> nodes;
    for (const named_desc_t& nd : named) {
        std::vector<std::vector<pak_node_t>> lists;
        // Each list holds a single image filled with its own value, which name_of later looks up
        // as image 0 of list l.
        for (int l = 0; l < nd.lists; l++) lists.push_back({uniform_image(2, 2, uint16(nd.first_value + l))});
        nodes.push_back(ground_node(nd.name, std::move(lists)));
    }
    read_pak_nodes(std::move(nodes));
    ground_desc_t::world = &ground_world;
    ground_desc_t::double_grounds = true;
    world = std::make_unique<karte_t>();
    world->init_tiles(4, 4);
    // Grid and water at the groundwater, below the land the tests lay at height 0.
    for (sint16 y = 0; y <= 4; y++) {
        // Four tiles in a row have five grid points, so the loops run to 4 while water is set per
        // tile.
        for (sint16 x = 0; x <= 4; x++) {
            world->set_grid_hgt(koord(x, y), world->get_groundwater());
            if (x < 4 && y < 4) world->set_water_hgt(koord(x, y), world->get_groundwater());
        }
    }
    // Saved before the recorders and test sizes replace them; the other order would save the
    // recorders themselves.
    saved_normal = display_normal;
    saved_blend = display_blend;
    saved_alpha = display_alpha;
    saved_step = env_t::pak_tile_height_step;
    saved_width = tile_raster_width;
    saved_current_width = current_tile_raster_width;
    tile_raster_width = current_tile_raster_width = W;
    env_t::pak_tile_height_step = 16;
    display_normal = rec_normal;
    display_blend = rec_blend;
    display_alpha = rec_alpha;
    draws().clear();
    grund_t::set_underground_mode(grund_t::ugm_none, 0);
    grund_t::show_grid = false;
    env_t::simple_drawing = false;
    env_t::draw_earth_border = false;
    for (int c = 0; c < MAX_CLIP_CONTEXTS; c++) clear_all_poly_clip((sint8)c);
}

void ground_fixture::TearDown() {
    // The world goes first, while the special grounds and settings its objects were used with
    // still stand.
    world.reset();
    display_normal = saved_normal;
    display_blend = saved_blend;
    display_alpha = saved_alpha;
    env_t::pak_tile_height_step = saved_step;
    tile_raster_width = saved_width;
    current_tile_raster_width = saved_current_width;
    grund_t::set_underground_mode(grund_t::ugm_none, 0);
    wasser_t::stage = 0;
    wasser_t::change_stage = false;
    reset_special_grounds();
    // The skins a test read stay reachable when a later load fills their slots again.
    for (const skin_desc_t** slot : {&skinverwaltung_t::fussweg, &skinverwaltung_t::tunnel_texture}) {
        keep_alive(*slot);
        *slot = nullptr;
    }
}

grund_t* ground_fixture::land(sint16 x, sint16 y, sint8 z, slope_t::type slope) {
    return put(new boden_t(koord3d(x, y, z), slope));
}

grund_t* ground_fixture::put(grund_t* gr) {
    planquadrat_t* pl = sq(gr->get_pos().x, gr->get_pos().y);
    pl->set_climate(temperate_climate);
    pl->kartenboden_setzen(gr, true);
    return gr;
}

void ground_fixture::add(grund_t* gr, obj_t* o) {
    o->set_pos(gr->get_pos());
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_TRUE(gr->obj_add(o));
}

void ground_fixture::add_way(grund_t* gr, weg_t* w) {
    w->set_pos(gr->get_pos());
    ASSERT_TRUE(gr->obj_add(w));
    // has_way1 is tested before it is set: the first way sets it alone, a second finds it and adds
    // has_way2. The other order would mark two ways at once.
    if (gr->get_flag(grund_t::has_way1)) gr->set_flag(grund_t::has_way2);
    gr->set_flag(grund_t::has_way1);
}

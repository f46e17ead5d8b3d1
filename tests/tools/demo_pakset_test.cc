// The demo pak set the build writes into pak/ loads completely: every mandatory ground and
// skin slot is filled, nothing is refused or logged as a problem, and the ground textures can
// be generated from it.
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>

#include "bauer/hausbauer.h"
#include "descriptor/building_desc.h"
#include "descriptor/ground_desc.h"
#include "descriptor/ground_desc_inputs.h"
#include "descriptor/ground_desc_world.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/skin_desc.h"
#include "dataobj/tabfile.h"
#include "descriptor/skinverwaltung.h"
#include "display/image_store.h"
#include "utils/log_capture.h"
#include "demo_pakset.h"

namespace {

std::string fatal_texts;

class flat_world_t : public ground_world_t {
public:
    sint8 get_water_hgt(koord) const override { return 0; }
    sint16 get_snowline() const override { return 8; }
    uint8 get_climate(koord) const override { return 4; }
};

// Frees the set again when the test ends, however it ends: its skins and images would reach the
// golden pictures of later tests in the same process.
struct unload_after_t {
    ~unload_after_t() { demo_pakset::unload(); }
};

} // namespace

TEST(demo_pakset, loads_with_every_mandatory_slot_filled_and_builds_ground_textures) {
    unload_after_t unload_after;
    log_capture_t log(4);
    fatal_texts.clear();
    obj_reader_t::fatal_hook = [](const char* text) { fatal_texts += std::string(text) + "\n"; };
    const bool found = demo_pakset::load();
    ASSERT_TRUE(found);
    EXPECT_TRUE(obj_reader_t::finish_loading());
    obj_reader_t::fatal_hook = nullptr;
    EXPECT_EQ(fatal_texts, "");

    const ground_desc_t* grounds[] = {ground_desc_t::shore,  ground_desc_t::fundament, ground_desc_t::slopes,
                                      ground_desc_t::fences, ground_desc_t::marker,    ground_desc_t::borders,
                                      ground_desc_t::sea,    ground_desc_t::outside};
    for (const ground_desc_t* g : grounds) EXPECT_NE(g, nullptr);
    ASSERT_NE(ground_desc_t::outside, nullptr);
    EXPECT_EQ(ground_desc_t::outside->get_image_ptr(0, 0)->w, 64);
    EXPECT_EQ(ground_desc_t::water_animation_stages, 4);
    EXPECT_EQ(ground_desc_t::water_depth_levels, 3);

    const skin_desc_t* skins[] = {
        skinverwaltung_t::button,
        skinverwaltung_t::round_button,
        skinverwaltung_t::check_button,
        skinverwaltung_t::posbutton,
        skinverwaltung_t::scrollbar,
        skinverwaltung_t::divider,
        skinverwaltung_t::editfield,
        skinverwaltung_t::listbox,
        skinverwaltung_t::back,
        skinverwaltung_t::gadget,
        skinverwaltung_t::tool_icons_general,
        skinverwaltung_t::tool_icons_simple,
        skinverwaltung_t::tool_icons_dialoge,
        skinverwaltung_t::tool_icons_toolbars,
        skinverwaltung_t::bauigelsymbol,
        skinverwaltung_t::cursor_general,
        skinverwaltung_t::belegtzeiger,
        skinverwaltung_t::seasons_icons,
        skinverwaltung_t::message_options,
        skinverwaltung_t::color_options,
        skinverwaltung_t::logosymbol,
        skinverwaltung_t::neujahrsymbol,
        skinverwaltung_t::neueweltsymbol,
        skinverwaltung_t::flaggensymbol,
        skinverwaltung_t::meldungsymbol,
        skinverwaltung_t::electricity,
        skinverwaltung_t::intown,
        skinverwaltung_t::passengers,
        skinverwaltung_t::mail,
        skinverwaltung_t::goods,
        skinverwaltung_t::ribi_arrow,
        skinverwaltung_t::senke,
        skinverwaltung_t::pumpe,
        skinverwaltung_t::construction_site,
        skinverwaltung_t::fussweg,
        skinverwaltung_t::tunnel_texture,
        skinverwaltung_t::biglogosymbol,
        skinverwaltung_t::mouse_cursor,
        skinverwaltung_t::zughaltsymbol,
        skinverwaltung_t::station_type,
        skinverwaltung_t::toolbar_background,
        skinverwaltung_t::compass_iso,
        skinverwaltung_t::compass_map,
    };
    for (size_t i = 0; i < lengthof(skins); i++) {
        ASSERT_NE(skins[i], nullptr) << i;
        EXPECT_NE(skins[i]->get_image_id(0), IMG_EMPTY) << skins[i]->get_name();
    }
    EXPECT_EQ(skinverwaltung_t::button->get_count(), 45);
    EXPECT_EQ(skinverwaltung_t::tool_icons_general->get_count(), 64);
    EXPECT_EQ(skinverwaltung_t::cursor_general->get_count(), 64);
    EXPECT_EQ(skinverwaltung_t::scrollbar->get_count(), 24);

    static const flat_world_t world; // the ground tables keep a pointer to it
    ground_desc_t::init_ground_textures(&world);
    EXPECT_TRUE(ground_desc_t::double_grounds);
    for (int s = 1; s < 80; s++) {
        if (ground_desc_t::doubleslope_to_imgnr[s] == 255) continue;
        EXPECT_NE(ground_desc_t::get_climate_tile(4, slope_t::type(s)), IMG_EMPTY) << s;
        EXPECT_NE(ground_desc_t::alpha_image[s], IMG_EMPTY) << s;
    }

    const std::string text = log.text();
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    EXPECT_EQ(text.find("Warning"), std::string::npos) << text;
    EXPECT_EQ(text.find("ignoring image"), std::string::npos) << text;
    EXPECT_EQ(text.find("Spurious"), std::string::npos) << text;
}

// A town road's ground is the Sidewalk skin's picture of its slope: a whole pavement tile of
// the ground's size and place, no icon.
TEST(demo_pakset, sidewalk_pictures_are_pavement_tiles_of_each_slope) {
    unload_after_t unload_after;
    log_capture_t log;
    ASSERT_TRUE(demo_pakset::load());
    ASSERT_TRUE(obj_reader_t::finish_loading());
    const skin_desc_t* sidewalk = skinverwaltung_t::fussweg;
    ASSERT_NE(sidewalk, nullptr);
    const image_t* flat_ground = ground_desc_t::outside->get_image_ptr(0, 0);
    const image_t* flat = sidewalk->get_image(0);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->x, flat_ground->x);
    EXPECT_EQ(flat->y, flat_ground->y);
    EXPECT_EQ(flat->w, flat_ground->w);
    EXPECT_EQ(flat->h, flat_ground->h);
    // Every single slope has its picture at its light-map index, of that slope's ground shape.
    ASSERT_NE(ground_inputs::light_map, nullptr);
    for (int s = 1; s < 80; s++) {
        const uint8 index = ground_desc_t::slopetable[s];
        if (index == 255) continue;
        const image_t* image = sidewalk->get_image(index);
        const image_t* ground = ground_inputs::light_map->get_image_ptr((uint16)s, 0);
        ASSERT_NE(image, nullptr) << s;
        ASSERT_NE(ground, nullptr) << s;
        EXPECT_EQ(image->x, ground->x) << s;
        EXPECT_EQ(image->y, ground->y) << s;
        EXPECT_EQ(image->w, ground->w) << s;
        EXPECT_EQ(image->h, ground->h) << s;
    }
}

TEST(demo_pakset, sound_tab_names_sixteen_effects_and_every_ambient_file_exists) {
    const std::string folder = std::string(JOR_BUILD_DIR) + "/pak/sound/";
    tabfile_t file;
    ASSERT_TRUE(file.open((folder + "sound.tab").c_str()));
    tabfileobj_t obj;
    ASSERT_TRUE(file.read(obj));
    auto exists = [](const std::string& path) { return access(path.c_str(), R_OK) == 0; };
    for (int i = 0; i < 16; i++) {
        const std::string key = "sound[" + std::to_string(i) + "]";
        const char* name = obj.get_string(key.c_str(), "");
        ASSERT_STRNE(name, "") << key;
        EXPECT_TRUE(exists(folder + name)) << name;
    }
    for (const char* name : {"beaches.wav", "forest.wav", "Water.wav", "desert.wav", "tropic.wav",
                             "mediterran.wav", "temperate.wav", "tundra.wav", "rocky.wav", "arctic.wav"}) {
        EXPECT_TRUE(exists(folder + name)) << name;
    }
}

// Stops take the name of a town building in reach, so a town building's object name must never
// reach an English screen: each one is an English word or has its English text.
TEST(demo_pakset, every_town_building_has_an_english_name) {
    unload_after_t unload_after;
    log_capture_t log(4);
    ASSERT_TRUE(demo_pakset::load());
    ASSERT_TRUE(obj_reader_t::finish_loading());
    std::set<std::string> keys;
    std::ifstream en(demo_pakset::folder() + "text/en.tab");
    ASSERT_TRUE(en.good());
    std::string key, value;
    std::getline(en, key); // the file's mark and comment
    while (std::getline(en, key) && std::getline(en, value)) keys.insert(key);
    const building_desc_t::btype kinds[] = {building_desc_t::city_res,        building_desc_t::city_com,
                                            building_desc_t::city_ind,        building_desc_t::townhall,
                                            building_desc_t::attraction_city, building_desc_t::monument};
    int seen = 0;
    for (building_desc_t::btype kind : kinds) {
        for (const vector_tpl<const building_desc_t*>* list :
             {hausbauer_t::get_list(kind), hausbauer_t::get_citybuilding_list(kind)}) {
            if (!list) continue;
            for (const building_desc_t* d : *list) {
                const std::string name = d->get_name();
                seen++;
                const bool plain_word = !name.empty() && name[0] >= 'A' && name[0] <= 'Z' &&
                                        name.find_first_of("_0123456789") == std::string::npos;
                EXPECT_TRUE(plain_word || keys.count(name)) << name << " has no English text";
            }
        }
    }
    EXPECT_GT(seen, 10);
}

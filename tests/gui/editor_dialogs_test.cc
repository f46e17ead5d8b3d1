// The map editor's placing dialogs and the station direction chooser: what each choice hands to
// the world as tool and parameter, the lists' filters and orders, disarming on close, and the
// pictures of the factory dialog and the chooser.
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <unistd.h>

#include "../fab_kit.h"
#include "bauer/hausbauer.h"
#include "dataobj/translator.h"
#include "descriptor/tree_desc.h"
#include "display/colors.h"
#include "gui/baum_edit.h"
#include "gui/citybuilding_edit.h"
#include "gui/curiosity_edit.h"
#include "gui/factory_edit.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/station_building_select.h"
#include "gui_test_kit.h"
#include "jorevent.h"
#include "jorsys.h"
#include "jortool_build_house.h"
#include "jortool_build_station.h"
#include "jortool_plant_tree.h"
#include "obj/baum.h"
#include "pakwriter/pak_bytes.h"
#include "player/jorplay.h"
#include "tool_recorder.h"

namespace {

// Runs the dialogs on a 640x480 test screen and compares the parameter strings they send. A test
// registers the trees, buildings or factories it needs, constructs a dialog and acts on it through
// click and choose, which call action_triggered directly; a tool_recorder_t collects the tools
// handed to the world with their parameters. Where a test also checks world.get_tool, it sets
// pass_on on the recorder first. Registries, settings and tools are global, so SetUp and TearDown
// bracket each test, and descriptors are registered before the dialog that lists them is built.
class editor_dialogs_test : public fab_test {
protected:
    std::string font;
    std::vector<obj_desc_t*> trees;
    uint32 saved_shift = 0;
    uint8 saved_timeline = 0;
    player_t* company = nullptr;

    // The month shift and the timeline flag are saved once the base fixture has set up its world,
    // since tests overwrite both. The shift is pinned to 18 because proposed production scales
    // with it: Mill gives 10 at 18 and 40 at 20, and those numbers appear in the expected
    // parameters.
    void SetUp() override {
        font = gui_kit::start_screen(640, 480, "editdlg");
        gui_theme_t::init_gui_defaults();
        fab_test::SetUp();
        tool_t::init_menu();
        baum_t::clear_descs();
        saved_shift = world.get_ticks_per_world_month_shift();
        saved_timeline = world.get_settings().get_use_timeline();
        world.set_ticks_per_world_month_shift(18);
        company = world.get_public_player();
    }
    // Takes things down in the reverse order of use: windows go first, while the descriptors,
    // tools and screen they refer to still exist, and the screen goes last.
    void TearDown() override {
        destroy_all_win(true);
        world.set_ticks_per_world_month_shift(saved_shift);
        world.get_settings().set_use_timeline(saved_timeline);
        baum_t::clear_descs();
        // The registry is emptied before this loop, so it never holds a pointer to a deleted tree.
        // The vector itself needs no clearing, as googletest builds a new fixture object for each
        // test.
        for (obj_desc_t* t : trees) delete_tree(t);
        tool_t::exit_menu();
        fab_test::TearDown();
        gui_kit::stop_screen(font);
    }
    // A tree kind of that many seasons (0: old style, lists / 5) and image lists.
    void add_tree(const char* name, uint16 climates, uint8 seasons = 1, int lists = 5) {
        // The bytes are written in the order the tree reader takes them, so a changed order here
        // would shift every later field. With seasons 0 the count comes from the image lists
        // instead: 10 lists / 5 = 2 seasons.
        tree_desc_t* t =
            node_bytes_t(obj_tree, pak_bytes_t().version(2).u16(climates).u8(1).u8(seasons).take())
                .read<tree_desc_t>();
        set_name(t, name, 3);
        // Each list holds one image whose id is 10 plus the list's index, so a test can tell from
        // the id which list a dialog picked: image 13 is list 3.
        std::vector<std::vector<image_id>> rows;
        for (int i = 0; i < lists; i++) rows.push_back({image_id(10 + i)});
        t->children[2] = make_image_array(rows);
        trees.push_back(t);
        baum_t::register_desc(t);
        baum_t::successfully_loaded();
    }
    // Intro and retire dates are counted in months, year times 12. The defaults span 1900 to 2999,
    // which keeps a building available with the timeline on unless a test narrows the range.
    const building_desc_t* house(const char* name, uint8 type, uint16 level, uint8 layouts = 1,
                                 uint16 intro = 1900 * 12, uint16 retire = 2999 * 12) {
        building_def_t d;
        d.name = name;
        d.type = type;
        d.level = level;
        d.layouts = layouts;
        d.intro = intro;
        d.retire = retire;
        return add_building(d);
    }
    // The tool a company holds after disarming; the tests compare pointers with it.
    static tool_t* query() { return tool_t::general_tool[tool_t::TOOL_QUERY]; }
    // Hands the action straight to the dialog, without mouse or window manager. The caller sets
    // only a selection or a tab index beforehand; the pressed state of a checkbox is left to the
    // dialog's own handler, so a second click undoes the first.
    static void click(gui_action_creator_t* comp, extend_edit_gui_t& w) {
        w.action_triggered(comp, value_t());
    }
    // Collects the row texts in display order. They are copied into strings, so the result stays
    // valid when the list is rebuilt later.
    static std::vector<std::string> names(const gui_scrolled_list_t& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.get_count(); i++) out.push_back(l.get_element(i)->get_text());
        return out;
    }
    // A row that is not a label yields 0 instead of a colour.
    static PIXVAL colour(const gui_scrolled_list_t& l, int i) {
        const auto* label = dynamic_cast<const gui_label_t*>(l.get_element(i));
        return label ? label->get_color() : 0;
    }
    // The selection must be set before the action is sent, because the action carries no row and
    // the dialog has to look it up in the list.
    static void choose(extend_edit_gui_t& w, int row) {
        w.scl.set_selection(row);
        click(&w.scl, w);
    }
    static void close_notice(extend_edit_gui_t& w) {
        event_t ev(EV_WINDOW);
        ev.ev_code = WINCODE_CLOSE;
        w.infowin_event(&ev);
    }
    // Feeds the low byte of each pixel before the high byte by shifting, not by reading memory, so
    // the digest does not depend on the byte order of the host. Any change to the start value, the
    // factor or the order of the bytes invalidates both pinned digests.
    static uint64 fnv1a(const std::vector<PIXVAL>& px) {
        uint64 h = 1469598103934665603ull;
        for (PIXVAL p : px) {
            h = (h ^ (p & 0xFF)) * 1099511628211ull;
            h = (h ^ (p >> 8)) * 1099511628211ull;
        }
        return h;
    }
    // The window drawn alone on a cleared frame.
    static uint64 picture(gui_frame_t& w, const char* tag) {
        // Pixels left over from an earlier picture would otherwise enter the digest wherever the
        // window does not paint.
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
        w.draw(scr_coord(0, 0), w.get_windowsize());
        const std::vector<PIXVAL> px = gui_kit::frame_pixels();
        // The variable's value is put in front of the tag as it is, so a directory needs its
        // closing slash: "dir/" gives dir/factory_edit.png, while "dir" would give
        // dirfactory_edit.png.
        if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
            gui_kit::write_png(std::string(keep) + tag + ".png", 640, 480, px);
        return fnv1a(px);
    }
};

// The cases sit on both sides of the limits: 3 still has a number and 4 has no text, 253 has no
// text and 254 is the first of the two special values.
TEST_F(editor_dialogs_test, rotation_items_name_their_rotation_and_get_rotation_defaults_to_zero) {
    const struct {
        uint8 rotation;
        const char* text;
    } cases[] = {{0, "0"}, {3, "3"}, {4, ""}, {253, ""}, {254, "auto"}, {255, "random"}};
    for (const auto& c : cases)
        EXPECT_STREQ(gui_rotation_item_t(c.rotation).get_text(), c.text) << (int)c.rotation;

    extend_edit_gui_t base("base", company);
    EXPECT_EQ(base.get_rotation(), 0) << "empty drop-down";
    // A plain text item carries no rotation, so get_rotation has to check the kind of the selected
    // item and fall back to 0.
    base.cb_rotation.new_component<gui_scrolled_list_t::const_text_scrollitem_t>("x",
                                                                                 gui_theme_t::gui_color_text);
    base.cb_rotation.set_selection(0);
    EXPECT_EQ(base.get_rotation(), 0) << "an item of another kind";
    EXPECT_TRUE(base.has_min_sizer());
    EXPECT_EQ(base.get_rdwr_id(), 0u);
    // The factory dialog's first entry is the random rotation item.
    factory_edit_frame_t fab(company);
    EXPECT_EQ(fab.get_rotation(), 255);
}

TEST_F(editor_dialogs_test, the_tree_dialog_arms_its_tool_and_disarms_only_its_own) {
    // Pine covers both odd inputs at once: no climate bit, which the info text shows as "None",
    // and seasons 0 with ten lists, which it shows as "Seasons 2". It is listed all the same.
    add_tree("Pine", 0, 0, 10);
    add_tree("Oak", 1 << temperate_climate);
    // Has to be set before the dialog is constructed, because the button takes its starting state
    // from this setting.
    world.get_settings().set_use_timeline(1);
    tool_recorder_t rec;
    auto* w = new baum_edit_frame_t(company);
    EXPECT_TRUE(w->bt_timeline.pressed) << "random age starts with the timeline";
    EXPECT_FALSE(w->bt_obsolete.is_visible());
    EXPECT_STREQ(w->get_help_filename(), "baum_build.txt");
    EXPECT_EQ(names(w->scl), (std::vector<std::string>{"Oak", "Pine"}));
    EXPECT_TRUE(rec.calls.empty()) << "nothing chosen, nothing armed";

    // Three actions but two recorded calls: switching random age off arms nothing while no kind is
    // chosen. Choosing Pine then sends "00,Pine", and the climate toggle sends it again with the
    // first digit turned to 1.
    click(&w->bt_timeline, *w);
    choose(*w, 1);
    click(&w->bt_climates, *w);
    ASSERT_EQ(rec.params(), (std::vector<std::string>{"00,Pine", "10,Pine"}));
    EXPECT_EQ(rec.calls.back().id, 0x100B);
    EXPECT_EQ(w->scl.get_selection(), 1) << "a toggle keeps the kind";
    const std::string info = w->get_info().get_str();
    EXPECT_NE(info.find("allowed climates:\n" + std::string("None") + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\nSeasons 2\n"), std::string::npos) << info;
    EXPECT_EQ(w->tree_image.get_image(), image_id(13)) << "season 0, stage 3";

    // Tabs rebuild only on a change of name style.
    w->tabs.set_active_tab_index(1);
    click(&w->tabs, *w);
    EXPECT_FALSE(w->shows_translated_names());
    // The change of tab above may have armed the tool again, so the record is emptied. A rebuild
    // would reselect the kind and show up here as a new call.
    rec.clear();
    click(&w->tabs, *w);
    EXPECT_TRUE(rec.calls.empty()) << "the same tab again rebuilds nothing";

    // Disarming: another tool stays, the own tool gives way to the query tool.
    rec.pass_on = true;
    world.set_tool(tool_t::general_tool[tool_t::TOOL_REMOVER], company);
    w->change_item_info(-1);
    EXPECT_EQ(world.get_tool(company->get_player_nr()), tool_t::general_tool[tool_t::TOOL_REMOVER]);
    EXPECT_NE(w->get_desc(), nullptr) << "the kind and picture stay";
    // The company holds the remover at this point. Choosing a row puts the dialog's own tool back,
    // without which closing would have nothing to disarm.
    choose(*w, 0);
    EXPECT_EQ(world.get_tool(company->get_player_nr()), &baum_edit_frame_t::get_tool());
    // From here the window manager owns the dialog, which is why it was created with new and is
    // not deleted here. After destroy_win the pointer must not be used.
    create_win(w, w_info, magic_edit_tree);
    destroy_win(w);
    EXPECT_EQ(world.get_tool(company->get_player_nr()), query()) << "closing disarms";
}

// Equal translations are ordered by object name, not by registry order; the "Object" tab keeps
// the order of the translations.
TEST_F(editor_dialogs_test, trees_of_equal_translations_follow_their_object_names_on_both_tabs) {
    // Loads the translations for this test alone and frees them in the destructor, which also runs
    // when the test ends early. It is declared before the dialog, so the dialog is destroyed
    // first.
    struct language_t {
        language_t() {
            // The literal is split after the escape because the E of "English" is a hexadecimal
            // digit and would be read as part of it. After the heading, lines come in pairs of
            // object name and translation: Copper_Beech becomes Beech and Alder becomes Zelkova,
            // while Beech has no entry and keeps its name.
            const std::string file = "\xC2\xA7"
                                     "English\nCopper_Beech\nBeech\nAlder\nZelkova\n";
            FILE* f = fmemopen((void*)file.data(), file.size(), "rb");
            EXPECT_NE(f, nullptr);
            // The ASSERT macros of googletest cannot be used in a constructor, so a failed open is
            // reported by EXPECT and left by hand.
            if (!f) return;
            EXPECT_TRUE(translator::load_language_from(f, "en"));
            fclose(f);
            translator::set_language("en");
        }
        ~language_t() { translator::free_all(); }
    } language;
    add_tree("Copper_Beech", 1 << temperate_climate);
    add_tree("Alder", 1 << temperate_climate);
    add_tree("Beech", 1 << temperate_climate);
    baum_edit_frame_t w(company);
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Beech", "Beech", "Zelkova"}));
    // Copper_Beech was registered first, so registry order would put it here. The two rows look
    // alike, and only the descriptor behind the row shows that the object name decided.
    EXPECT_STREQ(w.get_tree_list()[0]->get_name(), "Beech");
    w.tabs.set_active_tab_index(1);
    click(&w.tabs, w);
    // Alphabetical object names would begin with Alder. It stays last because its translation is
    // Zelkova.
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Beech", "Copper_Beech", "Alder"}));
}

TEST_F(editor_dialogs_test, the_tree_dialog_tool_opens_with_a_single_kind) {
    add_tree("Pine", 1 << temperate_climate);
    EXPECT_EQ(baum_t::get_count(), 1u);
    tool_t* dialog = tool_t::dialog_tool[23];
    ASSERT_NE(dialog, nullptr);
    // The window is found again by its magic number, not through a pointer, and stays open until
    // TearDown destroys all windows.
    dialog->init(company);
    EXPECT_NE(dynamic_cast<baum_edit_frame_t*>(win_get_magic(magic_edit_tree)), nullptr);
}

TEST_F(editor_dialogs_test, city_buildings_sort_filter_and_build_their_parameter) {
    house("Villa", building_desc_t::city_res, 2, 4);
    house("Shop", building_desc_t::city_com, 1);
    house("Plant", building_desc_t::city_ind, 1);
    house("Cottage", building_desc_t::city_res, 1);
    // Future starts in 2000 and Old retires in 1940, so with the timeline on the first is too new
    // and the second obsolete in the test world. The obsolete box brings back Old only; switching
    // the timeline off brings back both, even with that box unticked.
    house("Future", building_desc_t::city_res, 1, 1, 2000 * 12);
    house("Old", building_desc_t::city_com, 1, 1, 1900 * 12, 1940 * 12);
    world.get_settings().set_use_timeline(1);
    tool_recorder_t rec;
    citybuilding_edit_frame_t w(company);
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Cottage", "Shop", "Villa"}))
        << "timeline on, industry off";
    click(&w.bt_obsolete, w);
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Cottage", "Old", "Shop", "Villa"}));
    click(&w.bt_obsolete, w);
    click(&w.bt_ind, w);
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Cottage", "Plant", "Shop", "Villa"}));
    click(&w.bt_timeline, w);
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Cottage", "Future", "Old", "Plant", "Shop", "Villa"}));
    click(&w.bt_timeline, w);
    // Object tab: level, then residential, commercial, industrial, then name.
    w.tabs.set_active_tab_index(1);
    click(&w.tabs, w);
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Cottage", "Shop", "Plant", "Villa"}));
    // The colour shows the kind of building: 147 for residential, 136 for commercial and the
    // normal text colour for industrial.
    EXPECT_EQ(colour(w.scl, 0), color_idx_to_rgb(147));
    EXPECT_EQ(colour(w.scl, 1), color_idx_to_rgb(136));
    EXPECT_EQ(colour(w.scl, 2), gui_theme_t::gui_color_text);
    EXPECT_TRUE(rec.calls.empty());

    // Row 3 of the object tab is Villa. With four layouts it starts on auto, giving "0AVilla";
    // entry 0 of the drop-down is random, giving "0#Villa"; the climate box turns the first digit
    // to 1. Cottage has one layout, so the random choice is not carried over and rotation 0 is
    // sent: "10Cottage".
    choose(w, 3);
    EXPECT_EQ(w.cb_rotation.count_elements(), 6) << "random, auto, 0 to 3";
    w.cb_rotation.set_selection(0);
    click(&w.cb_rotation, w);
    click(&w.bt_climates, w);
    choose(w, 0);
    ASSERT_EQ(rec.params(), (std::vector<std::string>{"0AVilla", "0#Villa", "1#Villa", "10Cottage"}));
    EXPECT_EQ(rec.calls.back().id, 0x1016);
    EXPECT_NE(std::string(w.get_info().get_str()).find("Passagierrate: 1\n"), std::string::npos);

    // Several marked rows: the tool picks among them, the parameter names the focused one.
    w.scl.get_element(1)->selected = true;
    w.scl.get_element(2)->selected = true;
    click(&w.scl, w);
    EXPECT_EQ(citybuilding_edit_frame_t::get_tool().get_buildings().get_count(), 3u);
    EXPECT_EQ(rec.params().back(), "10Cottage");
    // Nothing chosen: the info text stays, the drop-down holds random only.
    w.change_item_info(-1);
    EXPECT_EQ(w.get_desc(), nullptr);
    EXPECT_EQ(w.cb_rotation.count_elements(), 1);
    EXPECT_NE(std::string(w.get_info().get_str()).find("Cottage"), std::string::npos);
}

TEST_F(editor_dialogs_test, attractions_list_kinds_and_drop_a_monument_built_meanwhile) {
    const building_desc_t* tower = house("Tower", building_desc_t::attraction_city, 3, 2);
    house("Castle", building_desc_t::attraction_land, 5);
    const building_desc_t* statue = house("Statue", building_desc_t::monument, 4);
    // Comes after the buildings are registered, so that Statue counts as an unbuilt monument of
    // this world.
    hausbauer_t::new_world();
    tool_recorder_t rec;
    curiosity_edit_frame_t w(company);
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Castle", "Tower"})) << "no monuments at first";
    EXPECT_EQ(colour(w.scl, 0), color_idx_to_rgb(136));
    EXPECT_EQ(colour(w.scl, 1), color_idx_to_rgb(147));
    // Tower has two layouts and starts on random, hence the "#" in the parameter.
    choose(w, 1);
    ASSERT_EQ(rec.params(), (std::vector<std::string>{"0#Tower"}));
    EXPECT_EQ(w.get_desc(), tower);
    // A search backwards from position 0 can match only at the start, so this checks how the text
    // begins.
    EXPECT_EQ(std::string(w.get_info().get_str()).rfind("City attraction (Bauzeit: 0)\n\nTower", 0), 0u);
    choose(w, 0);
    EXPECT_EQ(rec.params().back(), "00Castle") << "one layout: rotation 0";

    click(&w.bt_monuments, w);
    ASSERT_EQ(names(w.scl), (std::vector<std::string>{"Castle", "Statue", "Tower"}));
    EXPECT_EQ(colour(w.scl, 1), color_idx_to_rgb(240));
    choose(w, 1);
    EXPECT_EQ(w.get_desc(), statue);
    rec.pass_on = true;
    // The first choice of Statue was only recorded. Choosing it again with pass_on set makes the
    // world hold the tool, so that the disarming below can be seen.
    choose(w, 1);
    ASSERT_EQ(world.get_tool(company->get_player_nr()), &curiosity_edit_frame_t::get_tool());
    // Stands for the monument being built while the dialog is open. No action is sent to the
    // dialog: the next draw has to notice the change, rebuild the list, drop the choice and give
    // up the tool.
    hausbauer_t::unbuilt_monuments.remove(statue);
    w.draw(scr_coord(0, 0), w.get_windowsize());
    EXPECT_EQ(w.get_desc(), nullptr);
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Castle", "Tower"}));
    EXPECT_EQ(w.scl.get_selection(), -1);
    EXPECT_EQ(world.get_tool(company->get_player_nr()), query());
    // Renews the shared building state after the test took Statue out of the unbuilt monuments.
    hausbauer_t::new_world();
}

TEST_F(editor_dialogs_test, factories_filter_by_chain_and_keep_their_production) {
    fab_kind_t ghost;
    ghost.name = "Ghost";
    ghost.weight = 0;
    add_kind(ghost);
    // A consumer placed in cities, the one kind here that the city chain filter lets through.
    fab_kind_t cafe;
    cafe.name = "Cafe";
    cafe.placement = factory_desc_t::City;
    cafe.inputs = {grain};
    add_kind(cafe);
    // Two steps above the 18 of SetUp, so production is multiplied by 4: Mill goes from 10 to 40.
    world.set_ticks_per_world_month_shift(20);
    tool_recorder_t rec;
    factory_edit_frame_t w(company);
    const std::vector<std::string> all{"Cafe",  "Coal Mine", "Coal Power Plant", "Farm", "Mill",
                                       "Store", "Works"};
    EXPECT_EQ(names(w.scl), all) << "weight 0 is never listed";
    EXPECT_EQ(colour(w.scl, 1), color_idx_to_rgb(136)) << "raw producer";
    EXPECT_EQ(colour(w.scl, 4), gui_theme_t::gui_color_text) << "both";
    EXPECT_EQ(colour(w.scl, 5), color_idx_to_rgb(147)) << "consumer";

    choose(w, 4);
    EXPECT_EQ(w.cb_rotation.count_elements(), 5);
    // This drop-down has no auto entry: row 0 is random, row 1 rotation 0 and row 2 rotation 1.
    // "0140,Mill" therefore reads as climate flag 0, rotation 1, production 40.
    w.cb_rotation.set_selection(2);
    click(&w.cb_rotation, w);
    ASSERT_EQ(rec.params(), (std::vector<std::string>{"0#40,Mill", "0140,Mill"}));
    EXPECT_EQ(rec.calls.back().id, 0x1019);
    const std::string info = w.get_info().get_str();
    EXPECT_EQ(info.rfind("Produktion\n - Grain (", 0), 0u) << info;
    EXPECT_NE(info.find("Verbrauch\n - Wood ("), std::string::npos) << info;

    // The chain boxes exclude each other and choose the tool.
    click(&w.bt_city_chain, w);
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Cafe"}));
    EXPECT_EQ(w.get_desc(), nullptr);
    click(&w.bt_land_chain, w);
    EXPECT_FALSE(w.bt_city_chain.pressed);
    EXPECT_EQ(names(w.scl), (std::vector<std::string>{"Coal Power Plant", "Store", "Works"}));
    choose(w, 1);
    EXPECT_EQ(rec.calls.back().id, 0x1017);
    EXPECT_NE(std::string(w.get_info().get_str()).find("Passenger Demand 100\nMail Demand 50\n"),
              std::string::npos);
    // The climate toggle sends the parameter again for the same factory, and a production figure
    // already shown must survive that.
    const uint32 production = w.get_production();
    click(&w.bt_climates, w);
    EXPECT_EQ(w.get_production(), production) << "reselected, not redrawn";
    click(&w.bt_land_chain, w);
    EXPECT_EQ(names(w.scl), all);

    // Deselecting gives the query tool whatever is selected; without a selection nothing.
    rec.pass_on = true;
    world.set_tool(tool_t::general_tool[tool_t::TOOL_REMOVER], company);
    w.change_item_info(-1);
    EXPECT_EQ(world.get_tool(company->get_player_nr()), query());
    world.set_tool(tool_t::general_tool[tool_t::TOOL_REMOVER], company);
    w.change_item_info(-1);
    EXPECT_EQ(world.get_tool(company->get_player_nr()), tool_t::general_tool[tool_t::TOOL_REMOVER]);
}

TEST_F(editor_dialogs_test, a_huge_production_is_clamped_to_the_parameter_and_shown_as_9999) {
    // The fields are set to their largest 16-bit values so that, at month shift 22, the product
    // goes beyond what a signed 32-bit number holds.
    fab_kind_t huge;
    huge.name = "Huge";
    huge.outputs = {grain};
    huge.productivity = 65535;
    huge.classes = {{65535, 0, 1000}};
    huge.min_fields = 65535;
    huge.max_fields = 65535;
    const factory_desc_t* d = add_kind(huge);
    world.set_ticks_per_world_month_shift(22);
    EXPECT_EQ(factory_edit_frame_t::propose_production(d, &world), (uint32)INT_MAX);
    world.set_ticks_per_world_month_shift(18);
    EXPECT_EQ(factory_edit_frame_t::propose_production(mill, &world), 10u);

    tool_recorder_t rec;
    world.set_ticks_per_world_month_shift(22);
    factory_edit_frame_t w(company);
    const std::vector<std::string> n = names(w.scl);
    // Looked up by name, so the test does not depend on where Huge sorts among the kinds of the
    // fixture.
    choose(w, (int)(std::find(n.begin(), n.end(), "Huge") - n.begin()));
    // The input shows at most 9999, but the parameter keeps the full figure: climate flag 0,
    // rotation 0, then 2147483647. The shown limit must not flow back into the production. Once 12
    // is typed, the typed value is what gets sent: "0012,Huge".
    EXPECT_EQ(w.inp_production.get_value(), 9999);
    EXPECT_EQ(rec.params().back(), "002147483647,Huge");
    w.inp_production.set_value(12);
    click(&w.inp_production, w);
    EXPECT_EQ(rec.params().back(), "0012,Huge");
}

TEST_F(editor_dialogs_test, golden_images_of_the_factory_dialog_and_the_direction_chooser) {
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    // Puts the mouse far outside the 640x480 screen, so that no component is drawn as hovered and
    // the digests do not depend on where an earlier test left it.
    sys_event.mx = sys_event.my = 5000;
    tool_recorder_t rec;
    factory_edit_frame_t fab(company);
    choose(fab, 3);
    // Widened by 40 pixels to check that the drop-down and the production input end up equally
    // wide after a resize.
    fab.set_windowsize(scr_size(fab.get_windowsize().w + 40, fab.get_windowsize().h));
    EXPECT_EQ(fab.cb_rotation.get_size().w, fab.inp_production.get_size().w);
    const uint64 fab_digest = picture(fab, "factory_edit");

    building_def_t hall;
    hall.name = "Hall";
    hall.type = building_desc_t::generic_extension;
    hall.layouts = 2;
    hall.sx = 2;
    station_building_select_t chooser(add_building(hall));
    const uint64 chooser_digest = picture(chooser, "station_building_select");
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
    // Pinned after looking at the dumps (JOR_KEEP_GOLDEN=dir/ writes them).
    EXPECT_EQ(fab_digest, 17831764864259843567ull);
    EXPECT_EQ(chooser_digest, 10653432685336016483ull);
}

// Each dialog opened and clicked through the window manager: a list row, "ignore climates" or
// a direction button hands its tool and parameter to the world; closing the window gives the
// query tool back (recorded as the empty parameter).
TEST_F(editor_dialogs_test, clicks_through_the_window_manager_arm_each_dialog_and_closing_disarms) {
    add_tree("Pine", 0, 0, 10);
    add_tree("Oak", 1 << temperate_climate);
    house("Villa", building_desc_t::city_res, 2, 4);
    house("Cottage", building_desc_t::city_res, 1);
    house("Tower", building_desc_t::attraction_city, 3, 2);
    building_def_t hall;
    hall.name = "Hall";
    hall.type = building_desc_t::generic_extension;
    hall.layouts = 2;
    const building_desc_t* hall_desc = add_building(hall);
    hausbauer_t::new_world();
    // With the timeline off the tree dialog opens with random age off, so Pine arms as "00,Pine"
    // without a click on that button.
    world.get_settings().set_use_timeline(0);
    world.switch_active_player(company->get_player_nr(), true);

    // A row of the list sits in the tab panel, which the kit's offset search does not enter.
    const auto row = [](extend_edit_gui_t* w, int i) {
        scr_coord at(0, 0);
        EXPECT_TRUE(gui_kit::offset_of(w, &w->tabs, at));
        at = at + w->get_tab_page().get_pos();
        EXPECT_TRUE(gui_kit::offset_of(&w->get_tab_page(), w->scl.get_element(i), at));
        return std::make_pair(at, w->scl.get_element(i)->get_size());
    };
    // Aims at the middle of the row in screen coordinates. Component offsets begin below the title
    // bar, so its height is added to y.
    const auto click_at = [](gui_frame_t* w, std::pair<scr_coord, scr_size> place) {
        const scr_coord p = win_get_pos(w);
        const int x = p.x + place.first.x + place.second.w / 2;
        const int y = p.y + gui_theme_t::gui_titlebar_height + place.first.y + place.second.h / 2;
        gui_kit::script_t().press(x, y).release(x, y).run();
    };
    // The row numbers refer to the sorted lists: Pine after Oak, Villa after Cottage, Tower alone,
    // Mill fourth among the factories. The last parameter of each case is the empty one of the
    // query tool.
    const struct {
        const char* what;
        std::function<extend_edit_gui_t*()> make;
        ptrdiff_t magic;
        int row;
        std::vector<std::string> params;
        uint16 id;
    } cases[] = {
        {"trees",
         [this] { return new baum_edit_frame_t(company); },
         magic_edit_tree,
         1,
         {"00,Pine", "10,Pine", ""},
         0x100B},
        {"city buildings",
         [this] { return new citybuilding_edit_frame_t(company); },
         magic_edit_house,
         1,
         {"0AVilla", "1AVilla", ""},
         0x1016},
        {"attractions",
         [this] { return new curiosity_edit_frame_t(company); },
         magic_edit_attraction,
         0,
         {"0#Tower", "1#Tower", ""},
         0x1016},
        {"factories",
         [this] { return new factory_edit_frame_t(company); },
         magic_edit_factory,
         3,
         // A click elsewhere re-arms the chosen type before the checkbox flips.
         {"0#10,Mill", "0#10,Mill", "1#10,Mill", ""},
         0x1019},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each dialog, so the expected parameters start from nothing.
        tool_recorder_t rec;
        rec.pass_on = true;
        extend_edit_gui_t* w = c.make();
        create_win(0, 0, w, w_info, c.magic);
        display_all_win();
        click_at(w, row(w, c.row));
        // Stops the test on a mismatch, because the next line reads the first call.
        ASSERT_EQ(rec.calls.size(), 1u) << "the row click arms the tool";
        EXPECT_EQ(rec.calls[0].id, c.id);
        gui_kit::click(w, &w->bt_climates);
        EXPECT_TRUE(w->bt_climates.pressed);
        EXPECT_EQ(w->scl.get_selection(), c.row) << "a toggle keeps the choice";
        destroy_win(w);
        // Completes the closing before the record is compared, as the empty parameter comes from
        // it.
        process_kill_list();
        EXPECT_EQ(rec.params(), c.params);
        EXPECT_EQ(world.get_tool(company->get_player_nr()), query()) << "closing disarms";
    }

    // The direction chooser: the button of layout 1 arms the station tool and closes the window.
    tool_recorder_t rec;
    auto* chooser = new station_building_select_t(hall_desc);
    create_win(0, 0, chooser, w_info, magic_station_building_select);
    display_all_win();
    gui_kit::click(chooser, chooser->get_button(1));
    // The chooser closes itself on the click, so its pointer must not be used after this line; the
    // window is looked up by its magic number instead.
    process_kill_list();
    EXPECT_EQ(rec.params(), (std::vector<std::string>{"Hall,1"}));
    EXPECT_EQ(rec.calls.back().id, 0x1013);
    EXPECT_EQ(win_get_magic(magic_station_building_select), nullptr);
}

// Deselecting while the company holds another tool: the tree, city building and attraction
// dialogs leave it alone, the factory dialog always hands out the query tool.
TEST_F(editor_dialogs_test, deselecting_leaves_another_tool_except_in_the_factory_dialog) {
    add_tree("Oak", 1 << temperate_climate);
    house("Cottage", building_desc_t::city_res, 1);
    house("Tower", building_desc_t::attraction_city, 3, 2);
    hausbauer_t::new_world();
    const struct {
        const char* what;
        std::function<extend_edit_gui_t*()> make;
        bool takes_the_tool;
    } cases[] = {
        {"trees", [this] { return new baum_edit_frame_t(company); }, false},
        {"city buildings", [this] { return new citybuilding_edit_frame_t(company); }, false},
        {"attractions", [this] { return new curiosity_edit_frame_t(company); }, false},
        {"factories", [this] { return new factory_edit_frame_t(company); }, true},
    };
    tool_t* remover = tool_t::general_tool[tool_t::TOOL_REMOVER];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tool_recorder_t rec;
        rec.pass_on = true;
        // These dialogs are never given to the window manager, so the test owns them. The recorder
        // is declared first and outlives the dialog.
        std::unique_ptr<extend_edit_gui_t> w(c.make());
        choose(*w, 0);
        ASSERT_EQ(rec.calls.size(), 1u);
        world.set_tool(remover, company);
        ASSERT_EQ(world.get_tool(company->get_player_nr()), remover);
        w->change_item_info(-1);
        EXPECT_EQ(world.get_tool(company->get_player_nr()), c.takes_the_tool ? query() : remover);
        // The second round deselects while the dialog's own tool is held, which ends with the
        // query tool in all four cases.
        choose(*w, 0);
        w->change_item_info(-1);
        EXPECT_EQ(world.get_tool(company->get_player_nr()), query()) << "its own tool always goes";
    }
}

} // namespace

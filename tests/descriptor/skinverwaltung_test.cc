/*
 * Writes skin nodes in memory, reads them back and checks in which static slot or list each skin
 * ends up. The node type picks the table and the name picks the slot within it;
 * successfully_loaded then reports whether the required slots of a table are filled. The slots are
 * shared by all tests of the process, so the fixture empties them before each one. Descriptors
 * that a test removes from a slot or list are handed to keep_alive first.
 */
#include "descriptor/skinverwaltung.h"

#include <gtest/gtest.h>

#include "descriptor/reader/skin_reader.h"
#include "descriptor/skin_desc.h"
#include "obj/wolke.h"
#include "pakwriter/skin_writer.h"
#include "special_desc_fixture.h"
#include "utils/log_capture.h"

namespace {

// Only the named slots are reset here. The extra objects and the smoke list also outlive a test,
// so the tests that use them look after them on their own.
class skinverwaltung_test : public ::testing::Test {
protected:
    void SetUp() override {
        for (const skin_desc_t** slot : {
                 &skinverwaltung_t::button,
                 &skinverwaltung_t::round_button,
                 &skinverwaltung_t::check_button,
                 &skinverwaltung_t::posbutton,
                 &skinverwaltung_t::scrollbar,
                 &skinverwaltung_t::divider,
                 &skinverwaltung_t::editfield,
                 &skinverwaltung_t::listbox,
                 &skinverwaltung_t::back,
                 &skinverwaltung_t::gadget,
                 &skinverwaltung_t::tool_icons_general,
                 &skinverwaltung_t::tool_icons_simple,
                 &skinverwaltung_t::tool_icons_dialoge,
                 &skinverwaltung_t::tool_icons_toolbars,
                 &skinverwaltung_t::ribi_arrow,
                 &skinverwaltung_t::senke,
                 &skinverwaltung_t::pumpe,
                 &skinverwaltung_t::construction_site,
                 &skinverwaltung_t::fussweg,
                 &skinverwaltung_t::tunnel_texture,
                 &skinverwaltung_t::biglogosymbol,
                 &skinverwaltung_t::cursor_general,
             }) {
            // This has to come before the reset, because afterwards nothing here points to the
            // descriptor any more.
            keep_alive(*slot);
            *slot = nullptr;
        }
    }

    // A skin node of that kind with images of the given values (one pixel each).
    static pak_node_t skin(uint32 type, const std::string& name, std::vector<uint16> values = {1}) {
        // A node type of four letters decides which reader gets the skin, and the number of values
        // becomes the image count.
        std::vector<pak_node_t> images;
        for (uint16 v : values) images.push_back(uniform_image(1, 1, v));
        return skin_writer_t::skin(type, name, "", image_writer_t::image_list(std::move(images)));
    }
    static pak_node_t menu(const std::string& name) { return skin(pak_node_t::letters("MENU"), name); }
    static pak_node_t misc(const std::string& name) { return skin(pak_node_t::letters("MISC"), name); }

    // Reads all the menu skins named below except one. The name must match exactly; an unknown one
    // leaves nothing out.
    static void read_menu_skins_but(const char* left_out) {
        std::vector<pak_node_t> nodes;
        for (const char* name :
             {"Button", "Roundbutton", "Checkbutton", "Posbutton", "Scrollbar", "Divider", "Editfield",
              "Listbox", "Back", "Gadget", "GeneralTools", "SimpleTools", "DialogeTools", "BarTools"}) {
            if (strcmp(name, left_out) != 0) nodes.push_back(menu(name));
        }
        read_pak_nodes(std::move(nodes));
    }
};

using skinverwaltung_death_test = skinverwaltung_test;

TEST_F(skinverwaltung_death_test, menu_check_skips_button_but_stops_at_a_missing_roundbutton) {
    // In this style the child process starts the test afresh, so the reads and checks above the
    // death statement run there again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The button is left out and the check still passes, so its absence is tolerated while that of
    // a round button ends the program.
    read_menu_skins_but("Button");
    EXPECT_EQ(skinverwaltung_t::button, nullptr);
    EXPECT_TRUE(skinverwaltung_t::successfully_loaded(skinverwaltung_t::menu));
    ASSERT_NE(skinverwaltung_t::round_button, nullptr);
    EXPECT_STREQ(skinverwaltung_t::round_button->get_name(), "Roundbutton");
    keep_alive(skinverwaltung_t::round_button);
    skinverwaltung_t::round_button = nullptr;
    // The text is a regular expression, hence the escaped asterisks. The 11 in front is the length
    // of the name skin_desc_t, as typeid names show it under the Itanium ABI.
    EXPECT_DEATH(skinverwaltung_t::successfully_loaded(skinverwaltung_t::menu),
                 "11skin_desc_t-object Roundbutton not found.\n"
                 "\\*\\*\\* PLEASE INSTALL PROPER BASE FILE AND CHECK PATH \\*\\*\\*");
}

TEST_F(skinverwaltung_death_test, tunnel_texture_falls_back_to_the_sidewalk_which_is_then_required) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    read_pak_nodes({misc("Construction"), misc("Sidewalk")});
    EXPECT_TRUE(skinverwaltung_t::successfully_loaded(skinverwaltung_t::misc));
    // No tunnel texture was read, so successfully_loaded itself must have put the sidewalk there.
    EXPECT_EQ(skinverwaltung_t::tunnel_texture, skinverwaltung_t::fussweg);
    EXPECT_NE(skinverwaltung_t::tunnel_texture, nullptr);

    // Both slots hold the same descriptor, so one keep_alive is enough, but both must be cleared
    // to bring back the state before the fallback.
    keep_alive(skinverwaltung_t::fussweg);
    skinverwaltung_t::fussweg = nullptr;
    skinverwaltung_t::tunnel_texture = nullptr;
    EXPECT_DEATH(skinverwaltung_t::successfully_loaded(skinverwaltung_t::misc), "object Sidewalk not found");
}

TEST_F(skinverwaltung_test, kinds_route_names_to_their_tables) {
    log_capture_t log;
    read_pak_nodes({menu("Scrollbar")});
    const skin_desc_t* first = skinverwaltung_t::scrollbar;
    // Reading the same name again replaces the slot, so the first descriptor would be lost without
    // this.
    keep_alive(first);
    read_pak_nodes({
        menu("Scrollbar"),
        skin(pak_node_t::letters("SYMB"), "BigLogo"),
        skin(pak_node_t::letters("CURS"), "GeneralTools"),
        skin(pak_node_t::letters("CURS"), "NoSuchCursor"),
    });
    // Unknown misc skins are accepted (and kept by nobody).
    EXPECT_TRUE(skinverwaltung_t::register_desc(skinverwaltung_t::misc, first));
    EXPECT_NE(skinverwaltung_t::scrollbar, first);
    ASSERT_NE(skinverwaltung_t::biglogosymbol, nullptr);
    EXPECT_STREQ(skinverwaltung_t::biglogosymbol->get_name(), "BigLogo");
    // GeneralTools is also the name of a menu skin. As a cursor node it must fill only the cursor
    // slot and leave tool_icons_general empty.
    ASSERT_NE(skinverwaltung_t::cursor_general, nullptr);
    EXPECT_EQ(skinverwaltung_t::tool_icons_general, nullptr);
    const std::string text = log.text();
    EXPECT_NE(text.find("Notice: obj Scrollbar already defined"), std::string::npos);
    // The first skin is called Scrollbar, which is no misc name, so registering it as misc above
    // gives this message and still returns true.
    EXPECT_NE(text.find("Spurious object 'Scrollbar' loaded (will not be referenced anyway)!"),
              std::string::npos);
    // An unknown cursor is dropped without a word in the log, unlike an unknown misc skin.
    EXPECT_EQ(text.find("NoSuchCursor"), std::string::npos);
    // A kind outside the known ones is refused, whereas the kind called nothing accepts a skin.
    EXPECT_FALSE(skinverwaltung_t::register_desc(skinverwaltung_t::skintyp_t(5), first));
    EXPECT_TRUE(skinverwaltung_t::register_desc(skinverwaltung_t::nothing, first));
}

TEST_F(skinverwaltung_test, unknown_menu_skins_become_extras_found_by_prefix_newest_first) {
    log_capture_t log;
    read_pak_nodes({menu("ExtraA1"), menu("ExtraB"), menu("ExtraA2")});
    ASSERT_NE(skinverwaltung_t::get_extra("ExtraA", 6), nullptr);
    // The second argument is the number of characters compared. Both ExtraA1 and ExtraA2 match on
    // six, and the one read last wins; seven characters single out ExtraA1.
    EXPECT_STREQ(skinverwaltung_t::get_extra("ExtraA", 6)->get_name(), "ExtraA2");
    EXPECT_STREQ(skinverwaltung_t::get_extra("ExtraA1", 7)->get_name(), "ExtraA1");
    EXPECT_STREQ(skinverwaltung_t::get_extra("Extra", 5)->get_name(), "ExtraA2");
    EXPECT_EQ(skinverwaltung_t::get_extra("ExtraC", 6), nullptr);
    EXPECT_NE(log.text().find("Extra object ExtraB added."), std::string::npos);
    // The extras stay in their static list after this test, so they are marked while the list is
    // still at hand.
    for (const skin_desc_t* extra : skinverwaltung_t::extra_obj) keep_alive(extra);
}

TEST_F(skinverwaltung_test, skin_images_are_looked_up_within_the_list) {
    read_pak_nodes({skin(pak_node_t::letters("MENU"), "Gadget", {11, 12})});
    const skin_desc_t* gadget = skinverwaltung_t::gadget;
    ASSERT_NE(gadget, nullptr);
    // Two images make 0 and 1 the valid indices. Index 2 is the first one past the end and must
    // give null or the empty image instead of a read outside the list.
    EXPECT_EQ(gadget->get_count(), 2);
    EXPECT_NE(gadget->get_image(1), nullptr);
    EXPECT_NE(gadget->get_image_id(1), IMG_EMPTY);
    EXPECT_EQ(gadget->get_image(2), nullptr);
    EXPECT_EQ(gadget->get_image_id(2), IMG_EMPTY);
}

TEST_F(skinverwaltung_test, field_and_smoke_skins_are_reference_targets_and_smoke_kinds) {
    // Other tests may have left smoke skins behind, and the counts and indices below hold only for
    // a list that starts empty.
    for (const skin_desc_t* cloud : wolke_t::all_clouds) keep_alive(cloud);
    wolke_t::all_clouds.clear();
    read_pak_nodes({skin(pak_node_t::letters("FIEL"), "Wheat"), skin(pak_node_t::letters("SMOK"), "Steam"),
                    skin(pak_node_t::letters("SMOK"), "Soot")});
    ASSERT_EQ(wolke_t::all_clouds.get_count(), 2u);
    const skin_desc_t* old_steam = wolke_t::all_clouds[0];
    // A second Steam replaces the first in place: the count stays 2 and index 0 stays valid for
    // whoever stored it.
    read_pak_nodes({skin(pak_node_t::letters("SMOK"), "Steam")});
    ASSERT_EQ(wolke_t::all_clouds.get_count(), 2u);
    EXPECT_NE(wolke_t::all_clouds[0], old_steam);
    EXPECT_STREQ(wolke_t::all_clouds[0]->get_name(), "Steam");
    keep_alive(old_steam);

    obj_desc_t* field = nullptr;
    obj_desc_t* smoke = nullptr;
    // The address of the local pointer is recorded now and written by resolve_xrefs, so the
    // pointer must live until then.
    obj_reader_t::xref_to_resolve(obj_field, "Wheat", &field, false);
    obj_reader_t::xref_to_resolve(obj_smoke, "Steam", &smoke, false);
    obj_reader_t::resolve_xrefs();
    ASSERT_NE(field, nullptr);
    keep_alive(field); // the reference table is emptied by resolving
    EXPECT_STREQ(static_cast<skin_desc_t*>(field)->get_name(), "Wheat");
    // The reference leads to the Steam read last, the same object the smoke list holds, and not to
    // the one it replaced.
    EXPECT_EQ(smoke, wolke_t::all_clouds[0]);
    // The list itself is destroyed at exit.
    for (const skin_desc_t* cloud : wolke_t::all_clouds) keep_alive(cloud);
}

// A symbol skin keeps everything in its children, so its own data must be empty. Three bytes give
// exactly one fatal text and no descriptor.
TEST_F(skinverwaltung_test, skin_node_with_data_is_fatal) {
    fatal_catcher_t fatals;
    EXPECT_EQ(read_node_bytes(symbolskin_reader_t::the_instance, {7, 7, 7}), nullptr);
    ASSERT_EQ(fatals.texts().size(), 1u);
    EXPECT_EQ(fatals.texts()[0], "node of type SYMB must have size 0, but has size 3");
}

} // namespace

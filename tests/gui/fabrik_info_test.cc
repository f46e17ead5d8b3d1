// The factory window: tabs and boost symbols, the connection lists rebuilt by their counts and the
// city heading, the status colour, the description tab, the rename commands, the savegame record
// and the window closing with its factory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../fab_kit.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/text_desc.h"
#include "display/blend.h"
#include "display/colors.h"
#include "gui/components/gui_label.h"
#include "gui/fabrik_info.h"
#include "gui/factory_connection.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui_test_kit.h"
#include "jorcity.h"
#include "jortool_rename.h"
#include "tool_recorder.h"

namespace {

// Shared fixture for the window tests. Each factory's window is registered under the factory's own
// address, so a test can find it again from the pointer alone.
class fabrik_info_test : public fab_test {
protected:
    // Handed out by start_screen and needed again by stop_screen, so it has to live as long as the
    // fixture.
    std::string font;

    void SetUp() override {
        fab_test::SetUp();
        font = gui_kit::start_screen(640, 480, "fabinfo");
        gui_theme_t::init_gui_defaults();
    }
    // The order matters: windows go first, while the factories and towns they show still exist.
    // Each town is then taken off every factory in the world before it is deleted, linked or not,
    // so that no factory keeps a pointer to a freed town. The base class clears up last.
    void TearDown() override {
        destroy_all_win(true);
        for (stadt_t* c : cities) {
            for (fabrik_t* f : world.get_fab_list()) f->remove_target_city(c);
            delete c;
        }
        cities.clear();
        translator::free_all();
        gui_kit::stop_screen(font);
        fab_test::TearDown();
    }
    // Looks the window up by the factory's address, the key it is registered under. The result is
    // null if no window is there or it is of another type, so callers assert on it before use.
    fabrik_info_t* open(fabrik_t* f) {
        f->open_info_window();
        return dynamic_cast<fabrik_info_t*>(win_get_magic((ptrdiff_t)f));
    }
    // The town belongs to the fixture, which deletes it in TearDown; tests must not delete it
    // themselves.
    stadt_t* city(koord k) {
        stadt_t* c = new stadt_t(k, "Town");
        c->change_size(200, true);
        cities.push_back(c);
        return c;
    }
    void load_language(const std::string& body) {
        // The literal is split because E is a hex digit: written in one piece, the escape would
        // run on into "English" and swallow its first letter.
        const std::string file = "\xC2\xA7"
                                 "English\n" +
                                 body;
        // The stream reads straight from the string's buffer, so the string must stay alive and
        // unchanged until fclose.
        FILE* f = fmemopen((void*)file.data(), file.size(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(translator::load_language_from(f, "en"));
        fclose(f);
        translator::set_language("en");
    }
    // The label texts of a container and its inner containers, in order.
    static std::vector<std::string> texts(const gui_container_t& c) {
        // Walks depth first, so rows come out in display order of the tree. A label without text
        // still adds an empty string, which keeps the indexes used by the tests in step with the
        // labels.
        std::vector<std::string> out;
        for (const gui_component_t* comp : c.get_components()) {
            if (auto* l = dynamic_cast<const gui_label_t*>(comp)) {
                out.push_back(l->get_text_pointer() ? l->get_text_pointer() : "");
            } else if (auto* inner = dynamic_cast<const gui_container_t*>(comp)) {
                for (const std::string& t : texts(*inner)) out.push_back(t);
            }
        }
        return out;
    }
    // Compares addresses, not contents, and searches inner containers at any depth.
    static bool holds(const gui_container_t& c, const gui_component_t* wanted) {
        for (const gui_component_t* comp : c.get_components()) {
            if (comp == wanted) return true;
            if (auto* inner = dynamic_cast<const gui_container_t*>(comp); inner && holds(*inner, wanted))
                return true;
        }
        return false;
    }

    std::vector<stadt_t*> cities;
};

// Boosts 0, 1 and 2 stand for power, passengers and mail. The object for each can be reached in
// every window; what varies by kind is whether it hangs in the window's component tree.
TEST_F(fabrik_info_test, tabs_and_boost_symbols_follow_the_kind) {
    const struct {
        const factory_desc_t* const* kind;
        bool electric, pax, mail;
    } rows[] = {
        {&mine, false, false, false},
        {&store, false, true, true},
        {&works, true, false, false},
    };
    sint16 x = 2;
    for (const auto& r : rows) {
        SCOPED_TRACE((*r.kind)->get_name());
        fabrik_t* f = found(*r.kind, x, 2);
        // Moves the next factory along the row: the three stand at x = 2, 8 and 14.
        x += 6;
        fabrik_info_t* w = open(f);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->get_name(), f->get_name());
        EXPECT_STREQ(w->get_input().get_text(), f->get_name());
        // "Connections", then the chart's "Goods" and "Production/Boost"; no description here.
        ASSERT_EQ(w->get_tabs().get_count(), 3);
        EXPECT_EQ(w->get_tabs().get_tab(1), &w->get_chart().get_goods_cont());
        EXPECT_EQ(w->get_tabs().get_tab(2), &w->get_chart().get_prod_cont());
        EXPECT_EQ(w->get_chart().get_tab_panel()->get_count(), 0) << "the tabs moved into the window";
        EXPECT_EQ(holds(*w, &w->get_boost(0)), r.electric);
        EXPECT_EQ(holds(*w, &w->get_boost(1)), r.pax);
        EXPECT_EQ(holds(*w, &w->get_boost(2)), r.mail);
        destroy_win(w);
    }
    // Zero and a negative boost both give the grey outline, while 1 gives no blend at all.
    EXPECT_EQ(fabrik_info_t::boost_blend(0), color_idx_to_rgb(240) | TRANSPARENT50 | BLEND_OUTLINE);
    EXPECT_EQ(fabrik_info_t::boost_blend(-3), color_idx_to_rgb(240) | TRANSPARENT50 | BLEND_OUTLINE);
    EXPECT_EQ(fabrik_info_t::boost_blend(1), 0u);
}

TEST_F(fabrik_info_test, lists_are_rebuilt_when_their_counts_change) {
    fabrik_t* source = found(mine, 2, 2);
    fabrik_t* sink = found(power_plant, 10, 2);
    fabrik_info_t* w = open(sink);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(texts(w->get_suppliers()).empty());
    EXPECT_TRUE(texts(w->get_cities()).empty());

    // One call links both ends: the mine gains a consumer and the plant a supplier, as the lists
    // below show.
    source->add_lieferziel(sink->get_pos().get_2d());
    // A supplier place without a factory makes no row but counts.
    sink->add_supplier(koord(20, 20));
    stadt_t* town = city(koord(16, 16));
    sink->add_target_city(town);
    w->update_components();
    const std::string place = "Coal Mine (2,2)";
    EXPECT_EQ(texts(w->get_suppliers()), (std::vector<std::string>{"Suppliers", place}));
    // A power plant without outputs still heads its towns as workers' homes.
    const std::vector<std::string> towns = texts(w->get_cities());
    // The heading, the town's name and its supply figure take indexes 0 to 2; the last one is read
    // at the end of this test.
    ASSERT_GE(towns.size(), 4u);
    EXPECT_EQ(towns[0], "Arbeiter aus:");
    EXPECT_EQ(towns[1], "Town");

    fabrik_info_t* sw = open(source);
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(texts(sw->get_consumers()), (std::vector<std::string>{"Abnehmer", "Coal Power Plant (10,2)"}));
    // Index 0 is the heading, so the first connection row is at 1.
    auto* row = dynamic_cast<gui_factory_connection_t*>(sw->get_consumers().get_components()[1]);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->is_active()) << "nothing went there last month";

    // The same number of towns with other numbers: the list stays as it was.
    const std::vector<gui_component_t*> before(w->get_cities().get_components().begin(),
                                               w->get_cities().get_components().end());
    // Changes a figure but leaves the count at one town, so update_components sees no reason to
    // rebuild. Comparing the component pointers shows that the very same rows were kept.
    town->get_target_factories_for_pax().get_entry(sink)->supply = 77;
    w->update_components();
    const std::vector<gui_component_t*> after(w->get_cities().get_components().begin(),
                                              w->get_cities().get_components().end());
    EXPECT_EQ(before, after);
    // Turning the map rebuilds every list.
    w->map_rotate90(world.get_size().y - 1);
    // The 77 set earlier appears only now, since the previous update left the old labels in place.
    EXPECT_EQ(texts(w->get_cities())[2], "77");
}

// Same set-up as the power plant's towns, yet the store gets the customer heading instead of the
// workers' one.
TEST_F(fabrik_info_test, a_consumer_without_outputs_heads_its_towns_as_customers) {
    fabrik_t* f = found(store, 4, 4);
    f->add_target_city(city(koord(16, 16)));
    fabrik_info_t* w = open(f);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(texts(w->get_cities())[0], "Customers live in:");
}

TEST_F(fabrik_info_test, status_colours) {
    const struct {
        const char* what;
        const factory_desc_t* const* kind;
        int fill; // per input: 0 empty, 1 half, 2 full; -1 not stepped
        uint8 status;
        uint8 colour;
    } rows[] = {
        {"not yet stepped", &mine, -1, fabrik_t::nothing, 215},
        {"empty store without stop", &store, 0, fabrik_t::inactive, 171},
        {"full store", &store, 2, fabrik_t::bad, 131},
        {"half store", &store, 1, fabrik_t::good, 140},
        {"mill with full inputs", &mill, 2, fabrik_t::medium, 155},
    };
    sint16 x = 2;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        fabrik_t* f = found(*r.kind, x, 4, -1, r.fill >= 0);
        x += 5;
        if (r.fill >= 0) {
            // Stock is written directly into each input: with a maximum of 100, fill 2 gives 100,
            // fill 1 gives 50 and fill 0 gives 0. The status has to be recalculated afterwards to
            // reflect it.
            for (ware_production_t& in : f->access_input())
                in.menge = r.fill == 2 ? in.max : r.fill == 1 ? in.max / 2 : 0;
            f->recalc_factory_status();
        }
        // Checked before the window opens, so that a wrong status is not mistaken for a wrong
        // colour.
        ASSERT_EQ(f->get_status(), r.status);
        fabrik_info_t* w = open(f);
        ASSERT_NE(w, nullptr);
        w->draw(scr_coord(0, 0), w->get_windowsize());
        EXPECT_EQ(w->get_indicator().get_color(), color_idx_to_rgb(r.colour));
        destroy_win(w);
    }
}

// The tab appears for a description, an author or both, joined in that order. The third row
// differs from the second only in its wording, yet gets no tab: a translation alone is not enough.
TEST_F(fabrik_info_test, the_details_tab) {
    text_desc_t* author = nullptr;
    const struct {
        const char* translation; // of "factory_Coal Mine_details", or none
        bool with_author;
        const char* text; // null: no tab
    } rows[] = {
        {nullptr, false, nullptr},
        {"Digs coal.", false, "Digs coal."},
        {"forges steel", false, nullptr},
        {nullptr, true, "<p>Constructed by Ann"},
        {"Digs coal.", true, "Digs coal.<p>Constructed by Ann"},
    };
    // The descriptor is shared by all factories of this kind, so the author child put in here must
    // be taken out again at the end.
    building_desc_t* building = const_cast<building_desc_t*>(mine->get_building());
    fabrik_t* f = found(mine, 4, 4);
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.translation ? r.translation : "-") + (r.with_author ? " +author" : ""));
        // Drops the previous row's translation, which would otherwise still be found in a row that
        // has none.
        translator::free_all();
        load_language(r.translation ? std::string("factory_Coal Mine_details\n") + r.translation + "\n" : "");
        // Created once, at the first row that needs it, then reused by the last row and deleted
        // once after the loop.
        if (r.with_author && !author) author = make_text("Ann");
        building->children[1] = r.with_author ? author : nullptr;
        fabrik_info_t* w = open(f);
        ASSERT_NE(w, nullptr);
        // Three tabs are always there; the description makes the fourth.
        EXPECT_EQ(w->get_tabs().get_count(), r.text ? 4 : 3);
        if (r.text) {
            EXPECT_STREQ(w->get_details_text(), r.text);
        }
        destroy_win(w);
    }
    // Unhooked before the delete, or the building would be left pointing at freed memory.
    building->children[1] = nullptr;
    delete author;
}

// An unchanged or empty name sends nothing. A changed name is sent on commit, and on closing too,
// even if it was never committed.
TEST_F(fabrik_info_test, renames_are_tool_commands_of_the_public_company) {
    fabrik_t* f = found(mine, 4, 4);
    const std::string pre = "f" + std::string(f->get_pos().get_str()) + ",";
    const struct {
        const char* typed;
        bool commit;
        std::vector<std::string> on_commit, on_close;
    } rows[] = {
        {"Coal Mine", true, {}, {}},
        {"Pit 3", true, {pre + "Pit 3"}, {pre + "Pit 3"}},
        {"", true, {}, {}},
        {"Pit 4", false, {}, {pre + "Pit 4"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.typed) + (r.commit ? " committed" : " closed"));
        tool_recorder_t rec;
        fabrik_info_t* w = open(f);
        ASSERT_NE(w, nullptr);
        // Writes into the field's own buffer without key events, so the typed names must be short
        // enough to fit it.
        std::strcpy(w->get_input().get_text(), r.typed);
        if (r.commit) w->action_triggered(&w->get_input(), value_t());
        EXPECT_EQ(rec.params(), r.on_commit);
        for (const auto& c : rec.calls) {
            EXPECT_EQ(c.id, tool_rename_t::ID);
            EXPECT_EQ(c.player_nr, 1);
        }
        // Forgets the commit's calls, so that the last check sees only what closing the window
        // sent.
        rec.clear();
        destroy_win(w);
        EXPECT_EQ(rec.params(), r.on_close);
    }
}

// Counterpart to the uncommitted "Pit 4" above: there closing sends the typed name, here the
// factory goes first and no command may follow.
TEST_F(fabrik_info_test, the_window_closes_with_its_factory_without_a_rename) {
    fabrik_t* f = found(mine, 4, 4);
    fabrik_info_t* w = open(f);
    ASSERT_NE(w, nullptr);
    std::strcpy(w->get_input().get_text(), "Pit 9");
    tool_recorder_t rec;
    remove(f);
    // The pointer serves only as a lookup key here; it must not be dereferenced after the removal.
    EXPECT_EQ(win_get_magic((ptrdiff_t)f), nullptr);
    EXPECT_TRUE(rec.calls.empty());
}

class fabrik_info_record_test : public fabrik_info_test {
protected:
    // Writes all open windows to memory. The bytes are taken only after close has reported no
    // error, so the record is complete.
    std::string save_windows() {
        loadsave_t out;
        EXPECT_TRUE(out.wr_open_memory(loadsave_t::xml, "temp", "0.120.8.22"));
        rdwr_all_win(&out);
        EXPECT_EQ(out.close(), nullptr);
        return out.take_memory();
    }
    void load_windows(std::string bytes) {
        loadsave_t in;
        ASSERT_TRUE(in.rd_open_memory(std::move(bytes)));
        rdwr_all_win(&in);
    }
};

TEST_F(fabrik_info_record_test, save_and_load_keep_tab_size_and_curves) {
    fabrik_t* f = found(mill, 4, 4);
    fabrik_info_t* w = open(f);
    ASSERT_NE(w, nullptr);
    w->get_tabs().set_active_tab_index(2);
    // Deliberately unlike the size a fresh window opens with, as otherwise a lost size would go
    // unnoticed.
    const scr_size size(w->get_windowsize().w + 30, w->get_windowsize().h + 20);
    w->set_windowsize(size);
    w->get_chart().get_buttons()[3]->set_pressed();
    const std::string bytes = save_windows();
    // With the old window gone, the lookup below can only find one made by loading.
    destroy_all_win(true);
    load_windows(bytes);

    auto* back = dynamic_cast<fabrik_info_t*>(win_get_magic((ptrdiff_t)f));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_fabrik(), f);
    EXPECT_EQ(back->get_windowsize(), size);
    EXPECT_EQ(back->get_tabs().get_active_tab_index(), 2);
    const gui_button_to_chart_array_t& b = back->get_chart().get_buttons();
    // Only button 3 was pressed before saving, so the others must come back released as well.
    for (uint32 i = 0; i < b.get_count(); i++) EXPECT_EQ(b[i]->get_button()->pressed, i == 3) << i;
}

TEST_F(fabrik_info_record_test, a_place_without_factory_closes_after_reading) {
    fabrik_t* gone = found(mine, 4, 4);
    fabrik_t* kept = found(store, 12, 4);
    open(gone);
    open(kept);
    const std::string bytes = save_windows();
    destroy_all_win(true);
    // Removed after saving, so the record still names a place where no factory stands any more.
    remove(gone);
    load_windows(bytes);
    // The record behind the closed one is read in step.
    EXPECT_EQ(win_get_open_count(), 1);
    EXPECT_NE(dynamic_cast<fabrik_info_t*>(win_get_magic((ptrdiff_t)kept)), nullptr);
}

} // namespace

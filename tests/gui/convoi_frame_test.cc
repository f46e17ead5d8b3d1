// The convoy list and its filter dialog: the filter stages over convoys of every kind, the four
// orders, the rebuild when any company's convoys change, the dialog's buttons pushing the
// criteria, and the dialog closed with its list.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "../convoy_kit.h"
#include "../display/display_fixture.h"
#include "bauer/goods_manager.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/goods_reader.h"
#include "gui/components/gui_convoiinfo.h"
#include "gui/convoi_filter_frame.h"
#include "gui/convoi_frame.h"
#include "gui/gui_scrolled_convoy_list.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

namespace {

using ff = convoi_filter_frame_t;

// A rail vehicle whose way type is chosen: trams are rail vehicles on tram track.
class typed_vehicle_t : public free_vehicle_t {
public:
    // The base constructor runs before the stored type is set, and a virtual call made there would
    // reach the base version of get_typ. The chosen type therefore counts only once construction
    // is complete.
    typed_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, typ t)
        : free_vehicle_t(pos, desc, player), t(t) {}
    typ get_typ() const override { return t; }

private:
    typ t;
};

// Sort order, filter flags, name text and chosen goods are static and outlive the windows, so
// without this one test would inherit the criteria of another. It also drops the goods pointers in
// active_ware before the goods themselves are freed.
void reset_statics() {
    convoi_frame_t::sortby = convoi_frame_t::nach_name;
    convoi_frame_t::sortreverse = false;
    ff::filter_flags = 0;
    ff::name_filter_text[0] = 0;
    ff::active_ware.clear();
}

// Adds a small goods registry, a screen and a second company to the convoy world. Tests build
// convoys with make(), open the list with open_list() and compare the visible names from rows()
// with an expected string.
class convoi_frame_test : public convoy_world {
protected:
    std::string font;
    // The fixture owns these trees and the registry only points to them, so they are freed last,
    // after the registry has been cleared.
    std::vector<goods_desc_t*> goods;

    void SetUp() override {
        convoy_world::SetUp();
        // Empties the registry first, so that the goods buttons of the dialog stand for exactly
        // the goods registered below.
        goods_manager_t::clear();
        for (const auto& g : std::vector<std::pair<const char*, uint8>>{
                 {"Passagiere", 0}, {"Post", 0}, {"None", 0}, {"Wood", 5}, {"Coal", 3}, {"Grain", 5}}) {
            // The descriptor is read by the real goods reader from bytes built in memory. The
            // second member of each pair goes in as the category: Wood and Grain share 5, Coal is
            // alone in 3, the rest are in 0.
            goods_desc_t* d = infra_test::read_bytes<goods_desc_t>(
                goods_reader_t::the_instance,
                pak_bytes_t().version(3).u16(100).u8(g.second).u16(10).u16(10).u8(255).take());
            infra_test::set_children(
                d, {infra_test::text(g.first), infra_test::text(""), infra_test::text("units")});
            goods.push_back(d);
            goods_manager_t::register_desc(d);
        }
        // Has to follow the last registration, since it closes the loading of the goods.
        goods_manager_t::successfully_loaded();
        font = gui_kit::start_screen(480, 360, "convoilist");
        gui_theme_t::init_gui_defaults();
        reset_statics();
        draw({"##########"});
        world->init_new_player(1, player_t::HUMAN);
    }
    void TearDown() override {
        // Windows go first because the list and the dialog refer to convoys, players and goods
        // that are taken down after them. The kill list is processed at once so that no window is
        // left waiting to be deleted.
        destroy_all_win(true);
        process_kill_list();
        reset_statics();
        gui_kit::stop_screen(font);
        clear_world();
        // The goods belong to the goods registry.
        for (vehicle_desc_t* d : descs) d->children[2] = nullptr;
        // By now no vehicle descriptor points to a goods tree, because the loop above cut the
        // links that make() had set. Otherwise the same goods could be reached both through a
        // descriptor and through the list freed below.
        convoy_world::TearDown();
        goods_manager_t::clear();
        for (goods_desc_t* d : goods) infra_test::free_tree(d);
    }
    // A named convoy of one vehicle of that object type and way type.
    convoihandle_t make(const char* name, obj_t::typ t, waytype_t wt = road_wt, player_t* p = nullptr,
                        const goods_desc_t* freight = nullptr) {
        // The helpers take the company from the owner member, so it is swapped for the time of the
        // call and put back before returning.
        player_t* const keep = owner;
        if (p) owner = p;
        convoi_t* cnv = new convoi_t(owner);
        vehicle_spec_t spec;
        spec.wt = wt;
        const vehicle_desc_t* d = desc(spec);
        // Child 2 of a vehicle descriptor is its freight. The goods are only linked here, not
        // copied, which is why TearDown has to cut the link again.
        if (freight) d->children[2] = const_cast<goods_desc_t*>(freight);
        // All convoys are given the same tile, which does no harm because the vehicles are flagged
        // as not on the map.
        vehicle_t* v = new typed_vehicle_t(at(0, 0), d, owner, t);
        v->set_flag(obj_t::not_on_map);
        cnv->add_vehikel(v);
        cnv->set_name(name);
        made.push_back(cnv->get_handle());
        owner = keep;
        return cnv->get_handle();
    }
    convoi_frame_t* open_list() {
        auto* f = new convoi_frame_t(owner);
        // The window number is offset by the player number, so each company has its own list
        // window. Once created, the window belongs to the window manager and the returned pointer
        // is good only until it is closed.
        create_win(10, 10, f, w_info, magic_convoi_list + owner->get_player_nr());
        return f;
    }
    // The names of the visible rows in list order, separated by blanks.
    static std::string rows(convoi_frame_t* f) {
        std::string out;
        for (int i = 0; i < f->get_list()->get_count(); i++) {
            // An element of another kind gives null and is left out, as is a row that is present
            // but hidden. The result is thus what a player would see, not what the list holds.
            auto* r = dynamic_cast<gui_convoiinfo_t*>(f->get_list()->get_element(i));
            if (r && r->is_visible())
                out += std::string(out.empty() ? "" : " ") + r->get_cnv()->get_internal_name();
        }
        return out;
    }
    // Calls the handler directly, so neither the place of the button nor a window on top of it
    // matters. The cast is needed because the accessors return const references.
    static void click(action_listener_t* f, const button_t& b) {
        f->action_triggered(const_cast<button_t*>(&b), value_t());
    }
};

TEST_F(convoi_frame_test, filter_stages_decide_in_order) {
    const convoihandle_t bus = make("bus", obj_t::road_vehicle);
    const convoihandle_t train = make("train", obj_t::rail_vehicle, track_wt);
    const convoihandle_t tram = make("tram", obj_t::rail_vehicle, tram_wt);
    const convoihandle_t ship = make("ship", obj_t::water_vehicle, water_wt);
    convoi_frame_t* f = open_list();
    EXPECT_EQ(rows(f), "bus ship train tram");

    // An empty goods list, so the row with the goods switch on has nothing that could match.
    slist_tpl<const goods_desc_t*> none;
    char name[16] = "";
    struct row_t {
        const char* what;
        const char* name;
        uint32 flags;
        const char* shown;
    } const table[] = {
        {"nothing set yet", nullptr, 0, "bus ship train tram"},
        {"kind: trains only, trams apart", nullptr, ff::typ_filter | ff::zuege_filter, "train"},
        {"kind: trams only", nullptr, ff::typ_filter | ff::tram_filter, "tram"},
        {"kind: nothing accepted", nullptr, ff::typ_filter, ""},
        {"the number prefix matches", "(2)", 0, "train"},
        {"name without switch of its stage", "ra", ff::typ_filter | ff::lkws_filter | ff::zuege_filter,
         "train"},
        {"goods switch with no goods", nullptr, ff::ware_filter, ""},
        {"special: in depot", nullptr, ff::spezial_filter | ff::indepot_filter, "bus ship train tram"},
        {"special: no route", nullptr, ff::spezial_filter | ff::noroute_filter, ""},
    };
    // The criteria count only while filtering is on, so it has to be switched on before the table
    // runs.
    click(f, (f->get_filter_on()));
    ASSERT_TRUE(f->is_filter_on());
    EXPECT_STREQ(f->get_filter_on().get_text(), "cl_btn_filter_enable");
    for (const row_t& r : table) {
        snprintf(name, sizeof(name), "%s", r.name ? r.name : "");
        // The number in the table only marks the row; the text is replaced by the train's real id,
        // which depends on how many convoys were made before.
        if (r.name && r.name[0] == '(') snprintf(name, sizeof(name), "(%u)", (unsigned)train.get_id());
        // The name is judged whenever a pointer is passed, with no flag needed. The text "ra"
        // occurs in both train and tram, but that row accepts only road vehicles and trains, so
        // the tram falls out by its kind.
        f->sort_list(r.name ? name : nullptr, r.flags, &none);
        EXPECT_EQ(rows(f), r.shown) << r.what;
    }
    // Filtering off shows everything whatever the criteria.
    click(f, (f->get_filter_on()));
    EXPECT_EQ(rows(f), "bus ship train tram");
    (void)bus;
    (void)tram;
    (void)ship;
}

TEST_F(convoi_frame_test, no_income_means_at_most_99_hundredths) {
    const struct {
        sint64 profit;
        bool nothing;
    } table[] = {{-500, true}, {0, true}, {99, true}, {100, false}};
    // The limit lies between 99 and 100, and a loss counts as earning nothing too.
    for (const auto& r : table) EXPECT_EQ(convoi_frame_t::earns_nothing(r.profit), r.nothing) << r.profit;
}

TEST_F(convoi_frame_test, goods_buttons_stand_for_single_goods_or_whole_categories) {
    const goods_desc_t* grain = goods_manager_t::get_info("Grain");
    make("grain", obj_t::road_vehicle, road_wt, nullptr, grain);
    make("coal", obj_t::road_vehicle, road_wt, nullptr, goods_manager_t::get_info("Coal"));
    make("bus", obj_t::road_vehicle, road_wt, nullptr, goods_manager_t::passengers);
    make("empty", obj_t::road_vehicle);
    convoi_frame_t* f = open_list();
    click(f, (f->get_filter_on()));
    // The dialog is made by hand to keep a typed pointer to it, but under the same window number
    // that the list's own button would use.
    auto* d = new convoi_filter_frame_t(owner, f);
    create_win(d, w_info, magic_convoi_list_filter + owner->get_player_nr());

    // Category-0 goods one by one (never the placeholder), then one button per category.
    std::string names;
    for (auto* item : d->get_wares()) names += std::string(names.empty() ? "" : "|") + item->get_text();
    EXPECT_EQ(names, std::string("Passagiere|Post|") + goods_manager_t::get_info_catg(3)->get_catg_name() +
                         "|" + goods_manager_t::get_info_catg(5)->get_catg_name());

    click(d, d->get_filter_button(1));
    EXPECT_EQ(rows(f), "") << "the goods switch with no goods hides every convoy";
    // A category button carries the goods that stand for the category, not each of its members. So
    // the button to press is found through Grain's category, whichever of Wood and Grain
    // represents it.
    for (auto* item : d->get_wares())
        if (item->get_ware() == goods_manager_t::get_info_catg(grain->get_catg())) item->pressed = true;
    // Setting pressed by hand triggers nothing; this call collects the pressed buttons and pushes
    // them to the list.
    d->sort_list();
    EXPECT_EQ(rows(f), "grain");
    click(d, d->get_ware_invers());
    // Inverting leaves Passagiere, Post and category 3 pressed, which brings up the bus and the
    // coal convoy. The convoy without freight matches no button and stays hidden.
    EXPECT_EQ(rows(f), "bus coal");
}

TEST_F(convoi_frame_test, four_orders_reverse_and_step_back_to_name) {
    // Made in the order b, c, a so that the order by id differs from the order by name.
    make("b", obj_t::water_vehicle, water_wt);
    make("c", obj_t::road_vehicle);
    make("a", obj_t::rail_vehicle, tram_wt);
    convoi_frame_t* f = open_list();
    const struct {
        const char* text;
        const char* asc;
    } table[] = {
        {"cl_btn_sort_income", nullptr}, // equal profits: no defined order
        {"cl_btn_sort_type", "c a b"},   // road 66, rail 67 (the tram with the trains), water 80
        {"cl_btn_sort_id", "b c a"},
        {"cl_btn_sort_name", "a b c"},
    };
    EXPECT_EQ(rows(f), "a b c");
    EXPECT_STREQ(f->get_sortedby().get_text(), "cl_btn_sort_name");
    // Starting from name, four clicks go through income, type and id and arrive back at name, so
    // the state after the loop is the one before it.
    for (const auto& r : table) {
        click(f, (f->get_sortedby()));
        EXPECT_STREQ(f->get_sortedby().get_text(), r.text);
        // A null entry checks the button text only, because convoys with equal profits may come in
        // any order.
        if (r.asc) {
            EXPECT_EQ(rows(f), r.asc) << r.text;
        }
    }
    // The loop ended on the name order, so the reversed result is simply the names backwards.
    click(f, (f->get_sorteddir()));
    EXPECT_STREQ(f->get_sorteddir().get_text(), "cl_btn_sort_desc");
    EXPECT_EQ(rows(f), "c b a");
}

TEST_F(convoi_frame_test, any_companys_new_convoy_rebuilds_and_gone_rows_drop) {
    make("mine", obj_t::road_vehicle);
    convoi_frame_t* f = open_list();
    EXPECT_EQ(f->get_list()->get_count(), 1);
    const convoihandle_t rival = make("rival", obj_t::road_vehicle, road_wt, world->get_player(1));
    const convoihandle_t second = make("second", obj_t::road_vehicle);
    // The list notices new convoys when it is drawn. The rival's convoy belongs to another company
    // and must not appear among the rows.
    display_all_win();
    EXPECT_EQ(rows(f), "mine second");
    // Every listed convoy gone between two draws.
    for (convoihandle_t c : made)
        if (c.is_bound()) c->destroy();
    // The handles lead to no convoy any more, so they are dropped before teardown.
    made.clear();
    display_all_win();
    EXPECT_EQ(f->get_list()->get_count(), 0);
    (void)rival;
    (void)second;
}

TEST_F(convoi_frame_test, a_refill_keeps_the_rows_of_listed_convoys_and_sorts_a_renamed_one_in) {
    const convoihandle_t renamed = make("b", obj_t::road_vehicle);
    const convoihandle_t gone = make("c", obj_t::road_vehicle);
    make("d", obj_t::road_vehicle);
    convoi_frame_t* f = open_list();
    // Kept as a plain pointer to recognise the same row object later. It is element 0 because "b"
    // comes first by name.
    const gui_scrolled_list_t::scrollitem_t* row_of_b = f->get_list()->get_element(0);
    const scr_size before = dynamic_cast<const gui_component_t*>(row_of_b)->get_min_size();
    // One convoy goes, one comes and one is renamed before a single refill, so the refill has to
    // deal with all three at once.
    gone->destroy();
    make("a", obj_t::road_vehicle);
    renamed->set_name("e with a much longer name");
    f->fill_list();
    EXPECT_EQ(rows(f), "a d e with a much longer name");
    // The same object has moved from place 0 to place 2; a row made anew would have a different
    // address.
    EXPECT_EQ(f->get_list()->get_element(2), row_of_b);
    auto* row = dynamic_cast<gui_convoiinfo_t*>(f->get_list()->get_element(2));
    EXPECT_STREQ(row->get_label_name().get_text_pointer(), renamed->get_name());
    // The renamed row is laid out for its new name like a row made afresh.
    gui_convoiinfo_t made_now(renamed);
    // The margins are set to zero because the rows in the list have none, and the two minimum
    // sizes would otherwise differ for that reason alone.
    made_now.set_margin(scr_size(0, 0), scr_size(0, 0));
    EXPECT_EQ(row->get_min_size(), made_now.get_min_size());
    // Makes sure that the longer name really widened the row, which equality with a fresh row
    // would not show by itself.
    EXPECT_GT(row->get_min_size().w, before.w);
}

TEST_F(convoi_frame_test, filter_dialog_pushes_criteria_and_closes_with_its_list) {
    make("bus", obj_t::road_vehicle);
    make("(3) odd", obj_t::water_vehicle, water_wt);
    convoi_frame_t* f = open_list();
    const ptrdiff_t dialog_magic = magic_convoi_list_filter + owner->get_player_nr();
    // The list opens the dialog itself here, so it has to be found through its window number.
    click(f, (f->get_filter_details()));
    auto* d = dynamic_cast<convoi_filter_frame_t*>(win_get_magic(dialog_magic));
    ASSERT_TRUE(d);
    // The details button takes its pressed look from the open dialog when the list is drawn.
    display_all_win();
    EXPECT_TRUE(f->get_filter_details().pressed);
    click(f, (f->get_filter_on()));
    EXPECT_EQ(rows(f), "(3) odd bus") << "opening pushes nothing";

    // Check buttons flip their own bit.
    click(d, d->get_filter_button(2)); // kind switch
    EXPECT_EQ(ff::filter_flags, (uint32)ff::typ_filter);
    EXPECT_TRUE(d->get_filter_button(2).pressed);
    // The kind switch is on but no kind is accepted yet, so nothing passes until the ships are
    // added.
    EXPECT_EQ(rows(f), "");
    click(d, d->get_filter_button(5)); // ships
    EXPECT_EQ(rows(f), "(3) odd");

    // The name text is pushed only while its switch is on.
    snprintf(ff::name_filter_text, sizeof(ff::name_filter_text), "bus");
    // False means that nothing was pushed; the same call returns true further down, once button 0
    // has switched the name stage on.
    EXPECT_FALSE(d->action_triggered(&d->get_name_filter_input(), value_t()));
    EXPECT_EQ(rows(f), "(3) odd");
    click(d, d->get_filter_button(3)); // road vehicles too
    EXPECT_EQ(rows(f), "(3) odd bus");
    click(d, d->get_filter_button(0));
    // Both convoys pass the kind stage now, and only the name text already waiting in the buffer
    // removes the ship.
    EXPECT_EQ(rows(f), "bus");
    EXPECT_TRUE(d->action_triggered(&d->get_name_filter_input(), value_t()));

    // All / none / invert over the goods buttons.
    const uint32 n = d->get_wares().get_count();
    click(d, d->get_ware_alle());
    EXPECT_EQ(ff::active_ware.get_count(), n);
    // Inverting a full selection empties it, so every button has to flip its own state.
    click(d, d->get_ware_invers());
    EXPECT_EQ(ff::active_ware.get_count(), 0u);
    click(d, d->get_ware_keine());
    EXPECT_EQ(ff::active_ware.get_count(), 0u);

    // A second press closes the dialog; closing the list closes it too.
    click(f, (f->get_filter_details()));
    EXPECT_FALSE(win_get_magic(dialog_magic));
    click(f, (f->get_filter_details()));
    ASSERT_TRUE(win_get_magic(dialog_magic));
    // Closing a window may only mark it for deletion, so the kill list is processed before looking
    // for the dialog.
    destroy_win(f);
    process_kill_list();
    EXPECT_FALSE(win_get_magic(dialog_magic));
}

// Where c lies inside container t (its top left), searched through nested containers.
bool find_in(const gui_container_t& t, const gui_component_t* c, scr_coord base, scr_coord& out) {
    for (const gui_component_t* k : t.get_components()) {
        // Positions are relative to the enclosing container, so the offsets add up on the way
        // down: a button at 5 in a container at 10 lies at 15.
        const scr_coord at = base + k->get_pos();
        if (k == c) {
            // The result is written only when the component is found, so a failed search leaves
            // the caller's value as it was.
            out = at;
            return true;
        }
        if (auto* sub = dynamic_cast<const gui_container_t*>(k))
            if (find_in(*sub, c, at, out)) return true;
    }
    return false;
}

// The screen centre of a component of an open window.
scr_coord centre_of(const gui_frame_t* f, const gui_component_t& c) {
    scr_coord at(0, 0);
    EXPECT_TRUE(find_in(*f, &c, scr_coord(0, 0), at));
    const scr_coord w = win_get_pos(f);
    // Component positions start below the title bar while the window position is its top left
    // corner, so the title bar height is added to y. Half the size moves the point to the middle,
    // well inside the button.
    return scr_coord(w.x + at.x + c.get_size().w / 2,
                     w.y + gui_theme_t::gui_titlebar_height + at.y + c.get_size().h / 2);
}

TEST_F(convoi_frame_test, clicks_through_the_window_manager) {
    make("b", obj_t::road_vehicle);
    make("a", obj_t::water_vehicle, water_wt);
    convoi_frame_t* f = open_list();
    display_all_win();
    const ptrdiff_t dialog = magic_convoi_list_filter + owner->get_player_nr();
    const struct {
        const button_t* b;
        const char* sortedby;
        const char* sorteddir;
        bool filter_on;
        bool dialog_open;
    } table[] = {
        {&f->get_sortedby(), "cl_btn_sort_income", "cl_btn_sort_asc", false, false},
        {&f->get_sorteddir(), "cl_btn_sort_income", "cl_btn_sort_desc", false, false},
        {&f->get_filter_on(), "cl_btn_sort_income", "cl_btn_sort_desc", true, false},
        {&f->get_filter_details(), "cl_btn_sort_income", "cl_btn_sort_desc", true, true},
        {&f->get_filter_details(), "cl_btn_sort_income", "cl_btn_sort_desc", true, false},
    };
    // Each row builds on the state the one before left behind: sorted by income, then descending,
    // then filtered, then the dialog opened and closed again. The rows cannot be reordered or run
    // alone.
    for (const auto& r : table) {
        // Worked out anew for every click, because the draw at the end of a round may have laid
        // out the window differently.
        const scr_coord at = centre_of(f, *r.b);
        gui_kit::script_t().press(at.x, at.y).release(at.x, at.y).run();
        // Lets a window closed by the click really go before the dialog is looked up by its
        // number.
        process_kill_list();
        EXPECT_STREQ(f->get_sortedby().get_text(), r.sortedby);
        EXPECT_STREQ(f->get_sorteddir().get_text(), r.sorteddir);
        EXPECT_EQ(f->is_filter_on(), r.filter_on);
        EXPECT_EQ(win_get_magic(dialog) != nullptr, r.dialog_open);
        // The dialog aside, so that the list's buttons stay reachable.
        if (gui_frame_t* d = win_get_magic(dialog)) win_set_pos(d, 300, 300);
        display_all_win();
    }
}

TEST_F(convoi_frame_test, golden_frame_of_the_list_with_its_filter_dialog) {
    make("Express", obj_t::road_vehicle, road_wt, nullptr, goods_manager_t::passengers);
    make("Freighter", obj_t::water_vehicle, water_wt);
    convoi_frame_t* f = open_list();
    click(f, f->get_filter_details());
    gui_frame_t* d = win_get_magic(magic_convoi_list_filter + owner->get_player_nr());
    ASSERT_TRUE(d);
    // A fixed size keeps the picture independent of the default window size.
    f->set_windowsize(scr_size(300, 200));
    // Zero rather than leftovers of earlier drawing, so that the digest depends only on the two
    // windows drawn next.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    f->draw(scr_coord(0, 0), f->get_windowsize());
    // Both windows are drawn directly at fixed places instead of where the window manager put
    // them. The dialog comes second and covers the lower right part of the 300 by 200 list, so
    // swapping the two draws would change the digest.
    d->draw(scr_coord(150, 120), d->get_windowsize());
    EXPECT_EQ(gui_kit::golden_frame_digest("convoilist", 480, 360), 18212221765532318675ull)
        << "the convoy list drew differently (JOR_KEEP_GOLDEN=dir/ keeps the PNG)";
}

} // namespace

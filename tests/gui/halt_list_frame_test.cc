// The stop list and its filter dialog: the filter over eight stops of every kind, the orders
// with their name tie-break, the rows of one company rebuilt when the world's stops change, the
// row's clicks, the dialog's switches and goods lists, and a golden frame of the list.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "../stops_kit.h"
#include "display/colors.h"
#include "display/viewport.h"
#include "gui/gui_scrolled_halt_list.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/halt_info.h"
#include "gui/halt_list_filter_frame.h"
#include "gui/halt_list_frame.h"
#include "gui/halt_list_stats.h"
#include "jorevent.h"
#include "jorsys_s2.h"
#include "player/jorplay.h"

namespace {

// The event layer sees a key press with these modifiers, as if they were held.
void hold_keys(Uint16 mod) {
    // events queued earlier (an audio device opened by another test) would be polled first
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The poll below should meet this made-up key press and nothing else. The symbol is left Ctrl
    // in both uses, so what differs between calls is the modifier mask in mod.
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LCTRL;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    // SDL puts poll sentinels in its queue to mark where a polling round ends. One left here could
    // end the poll before the key press is reached.
    SDL_FlushEvent(SDL_POLLSENTINEL);
    event_t ev;
    // The translated event is thrown away. The call is made for its side effect: the event layer
    // remembers the modifiers, which event_get_last_control_shift() then reports.
    display_poll_event(&ev);
}

// Hashes a frame to one number, so the expected picture can sit in the source as a constant. Each
// pixel goes in as its low byte and then the remaining high bits, taken by shifting, so the result
// does not depend on the byte order of the machine. The multiplication wraps around in 64 bits,
// which is defined for unsigned types.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// Puts the static sort and filter settings back to their start values.
void reset_statics() {
    // These settings belong to the class and not to a window, so they would leak from one test
    // into the next, or from one table row into the next.
    halt_list_frame_t::sortby = halt_list_frame_t::nach_name;
    halt_list_frame_t::sortreverse = false;
    halt_list_frame_t::filter_flags = 0;
    halt_list_frame_t::name_filter_value[0] = 0;
    halt_list_frame_t::set_alle_ware_filter_ab(0);
    halt_list_frame_t::set_alle_ware_filter_an(0);
}

// Fixture with a small screen and a company whose stops differ in kind, crowding, connections and
// goods. SetUp leaves company null; eight_stops() sets it, so a test calls that before
// open_list().
class halt_list_test : public stops_test {
protected:
    // The golden hash covers the whole screen, so changing either number changes the expected
    // value in the last test.
    static constexpr int W = 420, H = 320;
    std::string font;
    player_t* company = nullptr;

    void SetUp() override {
        stops_test::SetUp();
        font = gui_kit::start_screen(W, H, "haltlist");
        // Earlier tests may leave other theme colours; the golden frames want the defaults.
        gui_theme_t::init_gui_defaults();
        reset_statics();
    }
    void TearDown() override {
        // Windows go first, while the screen and the world they refer to still exist; the base
        // class takes its part down last.
        destroy_all_win(true);
        process_kill_list();
        reset_statics();
        gui_kit::stop_screen(font);
        stops_test::TearDown();
    }

    // Eight stops of the company: bus stops A B C D, a freight stop F, stations a b, a harbour 0;
    // B is crowded, A and C share a line, D reaches a factory making coal from wood; X belongs to
    // another company.
    void eight_stops() {
        // The layout makes a new world (and companies), so the stops come after it.
        layout({"----------=-=-~~~--", "..................."});
        // Company 0 owns the eight stops under test, company 1 is the rival. The pointer is
        // fetched after both are made, because layout() replaced the old world.
        world.init_new_player(0, player_t::HUMAN);
        world.init_new_player(1, player_t::HUMAN);
        company = world.get_player(0);
        owner = company;
        // The columns must fit the layout string, counted from 0: the rails '=' are at 10 and 12
        // for the two stations, and the harbour at 15 is the middle of the water at 14 to 16. The
        // stops in columns 0 to 8 leave one column free between neighbours.
        const struct {
            char c;
            sint16 x;
            const building_desc_t* desc;
        } placed[] = {{'A', 0, bus_stop},    {'B', 2, bus_stop},     {'C', 4, bus_stop},
                      {'D', 6, bus_stop},    {'F', 8, freight_stop}, {'a', 10, train_stop},
                      {'b', 12, train_stop}, {'0', 15, harbour}};
        for (const auto& p : placed) add_stop_tile(p.c, ground(p.x, 0), p.desc);
        // add_stop_tile() builds for whoever owner names, so it is switched for this one stop and
        // put back at once. Otherwise later stops would go to the rival.
        owner = world.get_player(1);
        add_stop_tile('X', ground(17, 0), bus_stop);
        owner = company;
        const char* names[][2] = {{"A", "Alpha"}, {"B", "Beta"},    {"C", "Gamma"},
                                  {"D", "Delta"}, {"F", "Freight"}, {"a", "North"},
                                  {"b", "South"}, {"0", "Port"},    {"X", "Rival"}};
        // The first letter of a pair is the key by which the tests find a stop, the second entry
        // is the name the list shows. The names start with different pairs of letters, which
        // rows() relies on.
        for (auto& n : names) stop(n[0][0])->set_name(n[1]);
        // Booking only raises the statistic; the status is then worked out again so that the
        // crowded filter finds B.
        stop('B')->book(300, haltestelle_t::HALT_STAT_UNHAPPY);
        stop('B')->recalc_status();
        // The line must be settled before connections are looked at. Afterwards A and C have
        // connections, and the filter for stops without any yields "BDFab0".
        line("AC", {0});
        settle();
        // The factory stands at column 6, row 1, right beside D at column 6, row 0. Its goods are
        // filled in by hand, coal out and wood in, before D is asked to look for factories, so
        // that D counts as handing out coal and accepting wood.
        recording_factory_t* fab = factory_at(koord(6, 1));
        fab->access_output().resize(1);
        fab->access_output()[0].set_typ(coal);
        fab->access_input().resize(1);
        fab->access_input()[0].set_typ(wood);
        stop('D')->verbinde_fabriken();
    }
    // The letters of the company's stops that pass the filter, in a fixed order.
    std::string passing() {
        // Asks the filter directly, without a window, so the result depends neither on sorting nor
        // on rows. The rival's X is not asked.
        std::string out;
        for (char c : std::string("ABCDFab0"))
            if (halt_list_frame_t::passes_filter(stop(c))) out += c;
        return out;
    }
    // The letters of the visible rows in list order.
    static std::string rows(halt_list_frame_t* f) {
        // Filtered rows stay in the list and are merely hidden, so visibility decides here and not
        // the count. Two letters per name are enough: Alpha, Beta and Port read as "AlBePo".
        std::string out;
        gui_scrolled_halt_list_t* l = f->get_list();
        for (int i = 0; i < l->get_count(); i++) {
            auto* r = dynamic_cast<halt_list_stats_t*>(l->get_element(i));
            if (r && r->is_visible()) out += std::string(r->get_text()).substr(0, 2);
        }
        return out;
    }
    halt_list_frame_t* open_list() {
        auto* f = new halt_list_frame_t(company);
        // From here the window system holds the frame, so the tests close it through destroy_win()
        // or leave it to TearDown, and do not delete it.
        create_win(10, 10, f, w_info, magic_halt_list_t);
        return f;
    }
};

TEST_F(halt_list_test, filter_passes_stops_in_order_of_the_switches) {
    eight_stops();
    // These three checks confirm the scenario first: B is crowded, A has passenger connections, D
    // knows one factory. If one fails, the test stops here instead of reporting a row of
    // misleading filter results.
    ASSERT_TRUE(stop('B')->get_status_color() == 131 || stop('B')->get_status_color() == 155);
    ASSERT_FALSE(stop('A')->get_connections(pas->get_catg_index()).empty());
    ASSERT_EQ(stop('D')->get_fab_list().get_count(), 1u);
    using H = halt_list_frame_t;
    // Boxes within a group add up, while groups narrow each other down. Freight yard or dock gives
    // "F0"; bus stops "ABCD" together with unconnected stops "BDFab0" leave "BD". A group switched
    // on with no box ticked passes nothing, but an empty name passes everything. Names match as a
    // case-sensitive part: "a" finds Alpha, Beta, Gamma and Delta, "alpha" finds none.
    struct row_t {
        int flags;
        const char* name;
        std::vector<const goods_desc_t*> ab, an;
        const char* expected;
    } table[] = {
        {0, "zzz", {}, {}, "ABCDFab0"},
        {H::typ_filter | H::spezial_filter, "", {}, {}, "ABCDFab0"}, // no master switch
        {H::any_filter, "", {}, {}, "ABCDFab0"},
        {H::any_filter, "zzz", {}, {}, "ABCDFab0"},
        {H::any_filter | H::name_filter, "a", {}, {}, "ABCD"},
        {H::any_filter | H::name_filter, "Al", {}, {}, "A"},
        {H::any_filter | H::name_filter, "alpha", {}, {}, ""},
        {H::any_filter | H::name_filter, "", {}, {}, "ABCDFab0"},
        {H::any_filter | H::typ_filter, "", {}, {}, ""},
        {H::any_filter | H::typ_filter | H::bushalt_filter, "", {}, {}, "ABCD"},
        {H::any_filter | H::typ_filter | H::frachthof_filter | H::dock_filter, "", {}, {}, "F0"},
        {H::any_filter | H::typ_filter | H::bahnhof_filter | H::tramstop_filter, "", {}, {}, "ab"},
        {H::any_filter | H::spezial_filter, "", {}, {}, ""},
        {H::any_filter | H::spezial_filter | H::ueberfuellt_filter, "", {}, {}, "B"},
        {H::any_filter | H::spezial_filter | H::ohneverb_filter, "", {}, {}, "BDFab0"},
        {H::any_filter | H::typ_filter | H::bushalt_filter | H::spezial_filter | H::ohneverb_filter,
         "",
         {},
         {},
         "BD"},
        {H::any_filter | H::ware_ab_filter, "", {}, {}, ""},
        {H::any_filter | H::ware_ab_filter, "", {pas}, {}, "ABCDab0"},
        {H::any_filter | H::ware_ab_filter, "", {coal}, {}, "D"},
        {H::any_filter | H::ware_ab_filter, "", {wood, none}, {}, ""},
        {H::any_filter | H::ware_an_filter, "", {}, {coal}, ""},
        {H::any_filter | H::ware_an_filter, "", {}, {wood}, "D"},
        {H::any_filter | H::ware_an_filter | H::name_filter, "Fr", {}, {pas, wood}, ""},
    };
    for (const row_t& r : table) {
        // Goods ticked for one row would otherwise stay ticked in the next and widen its result.
        reset_statics();
        H::filter_flags = r.flags;
        snprintf(H::name_filter_value, sizeof(H::name_filter_value), "%s", r.name);
        for (const goods_desc_t* g : r.ab) H::set_ware_filter_ab(g, 1);
        for (const goods_desc_t* g : r.an) H::set_ware_filter_an(g, 1);
        // The rows have no titles, so the message carries the flags and the name to tell which one
        // failed.
        EXPECT_EQ(passing(), r.expected) << "flags " << r.flags << " name '" << r.name << "'";
    }
    EXPECT_FALSE(H::passes_filter(halthandle_t()));
}

TEST_F(halt_list_test, orders_break_ties_by_name_and_reverse_them_too) {
    eight_stops();
    // Waiting numbers are now Beta 0, Delta 2, Alpha 5, Gamma 5, Port 9. The equal pair Alpha and
    // Gamma tests the tie-break: rising gives "BeDeAlGaPo", and reversing mirrors the whole order,
    // so Gamma then comes before Alpha.
    stop('A')->book(5, haltestelle_t::HALT_STAT_WAITING);
    stop('C')->book(5, haltestelle_t::HALT_STAT_WAITING);
    stop('D')->book(2, haltestelle_t::HALT_STAT_WAITING);
    stop('0')->book(9, haltestelle_t::HALT_STAT_WAITING);
    // Bus stops and the dock remain, five rows of eight, which keeps the expected strings short
    // and still gives the type order two kinds to separate.
    halt_list_frame_t::filter_flags = halt_list_frame_t::any_filter | halt_list_frame_t::typ_filter |
                                      halt_list_frame_t::bushalt_filter | halt_list_frame_t::dock_filter;
    halt_list_frame_t* f = open_list();
    struct {
        halt_list_frame_t::sort_mode_t by;
        bool reverse;
        const char* order;
    } cases[] = {
        {halt_list_frame_t::nach_name, false, "AlBeDeGaPo"},
        {halt_list_frame_t::nach_name, true, "PoGaDeBeAl"},
        {halt_list_frame_t::nach_wartend, false, "BeDeAlGaPo"},
        {halt_list_frame_t::nach_wartend, true, "PoGaAlDeBe"},
        {halt_list_frame_t::nach_typ, false, "PoAlBeDeGa"}, // the dock (4) before bus stops (8)
        {halt_list_frame_t::nach_typ, true, "GaDeBeAlPo"},
    };
    for (const auto& c : cases) {
        // Writing the static settings does not touch an open list; sort_list() applies them and
        // also brings the two button texts up to date.
        halt_list_frame_t::sortby = c.by;
        halt_list_frame_t::sortreverse = c.reverse;
        f->sort_list();
        EXPECT_EQ(rows(f), c.order) << c.by << (c.reverse ? " reversed" : "");
        EXPECT_STREQ(f->get_sorteddir().get_text(), c.reverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
        EXPECT_STREQ(f->get_sortedby().get_text(), halt_list_frame_t::sort_text[c.by]);
    }
    // The criterion button cycles name, waiting, type.
    halt_list_frame_t::sortby = halt_list_frame_t::nach_typ;
    halt_list_frame_t::sortreverse = false;
    // Starting from type, the last criterion, one press has to wrap round to name. The cast is
    // needed because the getter returns a const button while action_triggered() takes a plain
    // pointer.
    f->action_triggered(const_cast<button_t*>(&f->get_sortedby()), value_t());
    EXPECT_EQ(halt_list_frame_t::sortby, halt_list_frame_t::nach_name);
    // The filter was on, so this press turns the master switch off. All eight rows return although
    // the type boxes are still ticked, and no sort_list() call is needed after a button.
    f->action_triggered(const_cast<button_t*>(&f->get_filter_on()), value_t());
    EXPECT_FALSE(halt_list_frame_t::get_filter(halt_list_frame_t::any_filter));
    EXPECT_STREQ(f->get_filter_on().get_text(), "hl_btn_filter_disable");
    EXPECT_EQ(rows(f), "AlBeDeFrGaNoPoSo");
}

TEST_F(halt_list_test, rows_are_the_companys_and_follow_the_worlds_stop_count) {
    eight_stops();
    halt_list_frame_t* f = open_list();
    // The world holds nine stops at this point; the rival's X is the one left out.
    EXPECT_EQ(f->get_list()->get_count(), 8);
    EXPECT_EQ(rows(f), "AlBeDeFrGaNoPoSo") << "not the rival's stop";
    // Another company's new stop rebuilds the list at the next drawing.
    owner = world.get_player(1);
    add_stop_tile('Y', ground(18, 0), bus_stop);
    // "Aaa" would sort before Alpha, so a row wrongly added for the rival would show up at the
    // very front.
    stop('Y')->set_name("Aaa");
    owner = company;
    // Kept only to compare addresses. The rebuild replaces the rows, so this pointer must not be
    // followed after the drawing.
    auto* first = f->get_list()->get_element(0);
    f->draw(scr_coord(0, 0), f->get_windowsize());
    EXPECT_NE(f->get_list()->get_element(0), first) << "rebuilt";
    EXPECT_EQ(rows(f), "AlBeDeFrGaNoPoSo");
    haltestelle_t::destroy(stop('b'));
    // The fixture's own table must forget the stop too, or it would keep an entry for a stop that
    // no longer exists.
    stops.erase('b');
    f->draw(scr_coord(0, 0), f->get_windowsize());
    EXPECT_EQ(rows(f), "AlBeDeFrGaNoPo");
}

TEST_F(halt_list_test, row_shows_the_stop_and_answers_releases) {
    eight_stops();
    // The row stands alone, without list or window, so the test gives it a size and draws it once
    // before reading what it shows.
    halt_list_stats_t row(stop('F'));
    row.set_size(row.get_min_size());
    row.draw(scr_coord(0, 0));
    EXPECT_STREQ(row.get_label_name().get_text_pointer(), "Freight");
    EXPECT_EQ(row.get_indicator().get_color(), stop('F')->get_status_farbe());
    EXPECT_FALSE(row.get_img_enabled(0).is_visible());
    EXPECT_FALSE(row.get_img_enabled(1).is_visible());
    EXPECT_TRUE(row.get_img_enabled(2).is_visible());
    EXPECT_TRUE(row.get_img_enabled(0).is_rigid());

    event_t ev(EV_RELEASE);
    // One release event serves for all buttons; only its code changes. The middle button is not
    // taken, while the right one is taken without opening the stop's window.
    ev.ev_code = BUTTON_MIDDLE;
    EXPECT_FALSE(row.infowin_event(&ev));
    ev.ev_code = BUTTON_RIGHT;
    EXPECT_TRUE(row.infowin_event(&ev));
    EXPECT_FALSE(win_get_magic(magic_halt_info + stop('F').get_id())) << "right only moves the view";
    ev.ev_code = BUTTON_LEFT;
    const int flags[2] = {0, 0};
    // The system layer has to be started before hold_keys() can send its key press through SDL's
    // event queue.
    ASSERT_EQ(dr_os_init(flags), 1);
    hold_keys(KMOD_LCTRL);
    ASSERT_EQ(event_get_last_control_shift(), MOD_CTRL);
    EXPECT_TRUE(row.infowin_event(&ev)) << "taken with Ctrl alone";
    EXPECT_FALSE(win_get_magic(magic_halt_info + stop('F').get_id())) << "but no window";
    // With Ctrl and Shift together the left release does open the window, found under the stop's
    // id added to magic_halt_info.
    hold_keys(KMOD_LCTRL | KMOD_LSHIFT);
    EXPECT_TRUE(row.infowin_event(&ev));
    EXPECT_TRUE(dynamic_cast<halt_info_t*>(win_get_magic(magic_halt_info + stop('F').get_id())));
    // The modifiers would otherwise count as held in later tests.
    event_reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    event_t press(EV_PRESS);
    press.ev_code = BUTTON_LEFT;
    EXPECT_FALSE(row.infowin_event(&press));

    haltestelle_t::destroy(stop('F'));
    stops.erase('F');
    // With the stop gone the row must notice by itself: it gives an empty text and refuses the
    // same left release it took before.
    EXPECT_FALSE(row.is_valid());
    EXPECT_STREQ(row.get_text(), "");
    EXPECT_FALSE(row.infowin_event(&ev));
}

TEST_F(halt_list_test, filter_dialog_edits_the_static_settings_and_closes_with_its_list) {
    eight_stops();
    halt_list_frame_t* f = open_list();
    button_t* details = const_cast<button_t*>(&f->get_filter_details());
    f->action_triggered(details, value_t());
    // The dialog is registered under the address of its list as window number, which ties one
    // dialog to one list. The details button opens it, closes it and opens it again.
    auto* dlg = dynamic_cast<halt_list_filter_frame_t*>(win_get_magic((ptrdiff_t)f));
    ASSERT_TRUE(dlg);
    EXPECT_EQ(f->get_filter_frame(), dlg);
    f->action_triggered(details, value_t());
    EXPECT_FALSE(win_get_magic((ptrdiff_t)f));
    EXPECT_FALSE(f->get_filter_frame()) << "the settings button is released";
    f->action_triggered(details, value_t());
    // Looked up afresh, since the earlier pointer belonged to the dialog that was just closed.
    dlg = dynamic_cast<halt_list_filter_frame_t*>(win_get_magic((ptrdiff_t)f));
    ASSERT_TRUE(dlg);

    // Fresh: nothing pressed, five goods offered in each column, never the empty goods type.
    dlg->draw(scr_coord(0, 0), dlg->get_windowsize());
    for (int i = 0; i < halt_list_filter_frame_t::FILTER_BUTTONS; i++)
        EXPECT_FALSE(dlg->get_filter_button(i).pressed) << i;
    // Switch 3 (type) alone empties the list; the bus box brings the bus stops back.
    dlg->action_triggered(&dlg->get_filter_button(3), value_t());
    // The type switch has no effect until this master switch is on; then all rows vanish, as no
    // kind is ticked yet.
    f->action_triggered(const_cast<button_t*>(&f->get_filter_on()), value_t());
    EXPECT_EQ(rows(f), "");
    dlg->action_triggered(&dlg->get_filter_button(5), value_t());
    EXPECT_EQ(rows(f), "AlBeDeGa");
    dlg->draw(scr_coord(0, 0), dlg->get_windowsize());
    EXPECT_TRUE(dlg->get_filter_button(3).pressed);
    EXPECT_TRUE(dlg->get_filter_button(5).pressed);
    EXPECT_FALSE(dlg->get_filter_button(4).pressed);

    // Invert selects every goods but the empty type; ticking goods alone leaves the rows.
    dlg->action_triggered(&dlg->get_ware_invers_ab(), value_t());
    for (const goods_desc_t* g : {pas, mail, coal, grain, wood})
        EXPECT_TRUE(halt_list_frame_t::get_ware_filter_ab(g));
    EXPECT_FALSE(halt_list_frame_t::get_ware_filter_ab(none));
    // The goods are ticked, but the switch for the hands-out group is still off, so the rows stay
    // as they were.
    EXPECT_EQ(rows(f), "AlBeDeGa");
    // Inverting a second time clears all five goods again, which the coal check at the end builds
    // on.
    dlg->action_triggered(&dlg->get_ware_invers_ab(), value_t());
    EXPECT_FALSE(halt_list_frame_t::get_ware_filter_ab(pas));
    dlg->action_triggered(&dlg->get_ware_alle_an(), value_t());
    EXPECT_TRUE(halt_list_frame_t::get_ware_filter_an(grain));
    // The two arguments are the hands-out and the accepts goods; the null one leaves its column
    // alone. Grain was ticked by the button before, so this toggles it off.
    dlg->ware_item_triggered(nullptr, grain);
    EXPECT_FALSE(halt_list_frame_t::get_ware_filter_an(grain));
    dlg->action_triggered(&dlg->get_ware_keine_an(), value_t());
    EXPECT_FALSE(halt_list_frame_t::get_ware_filter_an(coal));
    // A left release on a goods box toggles its goods; a press does not.
    auto* item =
        dynamic_cast<halt_list_filter_frame_t::ware_item_t*>(dlg->get_ware_cont_an().get_components()[0]);
    ASSERT_TRUE(item && item->get_ware_an() && !item->get_ware_ab());
    event_t at_item(EV_PRESS);
    at_item.ev_code = BUTTON_LEFT;
    // A point just inside the box, so that the release counts as a click on it.
    at_item.mx = at_item.my = 1;
    item->infowin_event(&at_item);
    EXPECT_FALSE(halt_list_frame_t::get_ware_filter_an(item->get_ware_an()));
    at_item.ev_class = EV_RELEASE;
    item->infowin_event(&at_item);
    EXPECT_TRUE(halt_list_frame_t::get_ware_filter_an(item->get_ware_an()));
    item->infowin_event(&at_item);
    EXPECT_FALSE(halt_list_frame_t::get_ware_filter_an(item->get_ware_an()));
    // The hands-out box with coal listed keeps only the stop at the factory.
    halt_list_frame_t::set_ware_filter_ab(coal, 1);
    // Coal was written straight into the settings, and this press both switches the group on and
    // filters the rows again. The bus box is still ticked, so a row must pass both: of the four
    // bus stops only Delta hands out coal.
    dlg->action_triggered(&dlg->get_filter_button(2), value_t());
    EXPECT_EQ(rows(f), "De");

    destroy_win(f);
    EXPECT_EQ(win_get_open_count(), 0) << "the dialog goes with its list";
    EXPECT_TRUE(halt_list_frame_t::get_filter(halt_list_frame_t::bushalt_filter)) << "settings outlive both";
}

TEST_F(halt_list_test, golden_frame_of_the_stop_list) {
    eight_stops();
    // Not registered as a window, unlike in open_list(), so the test owns the frame and deletes it
    // at the end.
    auto* f = new halt_list_frame_t(company);
    f->set_windowsize(scr_size(400, 260));
    // Pixels outside the frame enter the hash as well, so leftovers of an earlier drawing must be
    // wiped. Drawn at 5, 5 with 400 by 260, the frame ends at 405, 265 and fits the screen of 420
    // by 320.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    f->draw(scr_coord(5, 5), f->get_windowsize());
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    // The value is used as a plain prefix of the file name, so a directory needs its closing
    // slash.
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + "haltlist.png", W, H, px);
    // The process id keeps test runs side by side from overwriting each other's file. Writing and
    // reading back checks that a kept PNG shows exactly the pixels that were hashed.
    const std::string png = ::testing::TempDir() + "jor_haltlist_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(gui_kit::write_png(png, W, H, px));
    int w = 0, h = 0;
    std::vector<PIXVAL> back;
    EXPECT_TRUE(gui_kit::read_png(png, w, h, back));
    remove(png.c_str());
    EXPECT_TRUE(back == px);
    // A deliberate change to how the list draws needs a new number here; the failure message
    // prints the actual hash.
    EXPECT_EQ(fnv1a(px), 3193547254790626523ull)
        << "the stop list drew differently (JOR_KEEP_GOLDEN=dir/ keeps the PNG)";
    delete f;
}

} // namespace

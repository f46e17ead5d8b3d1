// The minimap's schedule overlay: segments, their offsets side by side, the colour walk and
// load-factor colours, rebuilds on the schedule counter and the freeze of one chosen convoy.
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "dataobj/schedule.h"
#include "gui/gui_test_kit.h"
#include "gui/reliefkarte.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "jorevent.h"
#include "jorline.h"

namespace {

using seg_t = reliefkarte_t::line_segment_t;

// A small road world with four stops and helpers to run services over them. A test adds convoys
// with service(), lets show_lines() draw, and then reads the segments through cache(), because it
// is the drawing that brings the cache up to date. The map object outlives every test, so filters
// and mode changed here have to be put back.
class minimap_lines_test : public convoy_world {
protected:
    reliefkarte_t* map = reliefkarte_t::get_karte();
    const reliefkarte_t::MAP_MODES saved_mode = reliefkarte_t::mode;
    sint16 saved_raster = 0;
    std::string font;

    // Tests that loop over cases call this again after clear_world(), so each case starts with an
    // empty network and with the filters at their defaults. Settings a case needs must therefore
    // be made after this call.
    void SetUp() override {
        convoy_world::SetUp();
        // The minimap is one for the process: start from its plain state whatever ran before.
        map->set_city(nullptr);
        map->show_network_load_factor = false;
        map->player_showed_on_map = -1;
        map->transport_type_showed_on_map = 0;
        // The view frame's size on the map follows the tile width, which a pak set loaded before
        // may have changed.
        saved_raster = display_set_base_raster_width(16);
        map->init();
        font = gui_kit::start_screen(64, 64, "minimap lines");
        // Stops A, B, C on a road along row 1, stop H below B.
        std::vector<std::string> rows(12, std::string(16, '.'));
        // The column in the string is x: A is at (1,1), B at (6,1), C at (11,1). The branch below
        // runs down column 6 from B to H at (6,8).
        rows[1] = "#A####B####C####";
        for (int y = 2; y < 8; y++) rows[y][6] = '#';
        rows[8][6] = 'H';
        draw(rows);
    }
    // The order matters: the chosen convoy is let go and the map drawn once more while the world
    // still exists, and only then is the world torn down and the map initialized again.
    void TearDown() override {
        map->set_current_cnv(convoihandle_t());
        map->show_network_load_factor = false;
        map->player_showed_on_map = -1;
        map->transport_type_showed_on_map = 0;
        reliefkarte_t::set_mode(saved_mode);
        reliefkarte_t::last_mode = saved_mode;
        // With a saved mode that lacks MAP_LINES, this draw empties the segment cache, so no
        // segment keeps a pointer to a schedule of the world about to go.
        map->draw(scr_coord(0, 0));
        convoy_world::TearDown();
        map->init();
        gui_kit::stop_screen(font);
        display_set_base_raster_width(saved_raster);
    }
    koord3d stop_pos(char c) { return stops[c]->get_basis_pos3d(); }
    // A convoy on the road over the named stops, carrying passengers; with a line when asked.
    convoihandle_t service(const char* names, bool on_line, vehicle_spec_t vehicle = {}, uint16 load = 0) {
        // A '*' in the names stands for the plain road tile (6,4) on the branch, a waypoint
        // without a stop. The other letters must be keys of stops.
        std::vector<koord3d> entries;
        for (const char* p = names; *p; p++) entries.push_back(*p == '*' ? at(6, 4) : stop_pos(*p));
        // Zero means the caller gave no capacity; 10 makes a load of 5 half full.
        if (vehicle.capacity == 0) vehicle.capacity = 10;
        convoihandle_t cnv = convoy(entries.front(), vehicle, 1, entries);
        // A convoy left in the INITIAL state counts as being in the depot and is not drawn.
        cnv->set_state(convoi_t::DRIVING);
        // Category 0 is what the passenger filter matches; without it the convoy would not pass
        // MAP_PASSENGER.
        cnv->add_goods_catg_index(0);
        if (on_line) {
            // The line takes its stops from the convoy's own schedule and is created as a truck
            // line whatever the vehicle's way type is, so an air service gets one too.
            linehandle_t line =
                owner->jorlinemgmt.create_line(jorline_t::truckline, owner, cnv->get_schedule());
            cnv->set_line(line);
        }
        cnv->get_vehikel(0)->total_freight = load;
        // Moves the schedule counter, which makes the next draw rebuild the segments. Without this
        // a service added after show_lines() would not appear.
        world->set_schedule_counter();
        return cnv;
    }
    // Shows the whole map from its origin. At the basic zoom one tile is one pixel, so the pixel
    // tests can use tile coordinates directly as frame coordinates.
    void show_lines() {
        reliefkarte_t::set_mode(reliefkarte_t::MAP_LINES);
        map->init();
        map->set_xy_offset_size(scr_coord(0, 0), map->get_max_size());
        map->draw(scr_coord(0, 0));
    }
    const vector_tpl<seg_t>& cache() const { return map->get_schedule_cache(); }
    // The segment between the base tiles of two stops, null when there is none.
    std::vector<const seg_t*> between(char a, char b) {
        // The pointers lead into the live cache and hold only until it next changes. They come in
        // cache order, so for two schedules over A and B the first has offset 0 and the second
        // offset 1.
        std::vector<const seg_t*> out;
        const koord ka = stops[a]->get_basis_pos(), kb = stops[b]->get_basis_pos();
        // Both directions are accepted because a segment stores its ends ordered by coordinate,
        // not by travel.
        for (const seg_t& s : cache())
            if ((s.start == ka && s.end == kb) || (s.start == kb && s.end == ka)) out.push_back(&s);
        return out;
    }
};

TEST(minimap_segment, EndsAreOrderedAndEqualityNeedsSameCompany) {
    truck_schedule_t a, b;
    // The ends are given in the wrong order on purpose: 3 is less than 5, so (3,7) becomes the
    // start. Each offset moves with its end, which makes the start offset 2 and the end offset 1.
    const seg_t s(koord(5, 2), 1, koord(3, 7), 2, &a, nullptr, 8, true);
    EXPECT_EQ(s.start, koord(3, 7));
    EXPECT_EQ(s.start_offset, 2);
    EXPECT_EQ(s.end_offset, 1);
    EXPECT_EQ(s.waytype, road_wt);
    // With equal x the smaller y decides, so (3,4) comes before (3,9).
    const seg_t same_x(koord(3, 9), 0, koord(3, 4), 0, &a, nullptr, 8, false);
    EXPECT_EQ(same_x.start, koord(3, 4));
    EXPECT_TRUE(s == seg_t(koord(3, 7), 0, koord(5, 2), 0, &a, nullptr, 16, false))
        << "offsets and colour aside";
    EXPECT_FALSE(s == seg_t(koord(3, 7), 0, koord(5, 3), 0, &a, nullptr, 8, true));
    // Serves only as an address different from null. There is no player behind it, so the
    // comparison may look at the pointer but never follow it.
    player_t* other = reinterpret_cast<player_t*>(&b);
    EXPECT_FALSE(s == seg_t(koord(3, 7), 0, koord(5, 2), 0, &a, other, 8, true));
    // x is compared before y: (3,7) sorts ahead of (4,0) although its y is larger.
    EXPECT_TRUE(
        reliefkarte_t::LineSegmentOrdering(s, seg_t(koord(4, 0), 0, koord(4, 1), 0, &a, nullptr, 0, false)));
}

// ABC gives AB, BC and CA, and ABH gives AB, BH and HA, six in all. The two schedules share only
// the AB stretch, where the later one is shifted by one lane at both ends.
TEST_F(minimap_lines_test, SegmentsAndOffsetsOfTheNetwork) {
    service("ABC", true);
    service("ABH", true);
    show_lines();
    ASSERT_EQ(between('A', 'B').size(), 2u);
    const seg_t* second = between('A', 'B')[1];
    EXPECT_EQ(second->start_offset, 1);
    EXPECT_EQ(second->end_offset, 1);
    EXPECT_EQ(between('A', 'B')[0]->start_offset, 0);
    EXPECT_EQ(between('B', 'C').size(), 1u);
    EXPECT_EQ(between('C', 'A').size(), 1u) << "three stops close the circle";
    EXPECT_EQ(cache().get_count(), 6u);
    EXPECT_EQ(map->schedules_through(stops['B']->get_basis_pos()), 2u);
    EXPECT_EQ(map->get_stop_cache().get_count(), 4u);
}

// Two stops give one segment because the way back joins the same pair. A waypoint does not split
// the stretch, so A*B counts the same as AB.
TEST_F(minimap_lines_test, CasesOfOneSchedule) {
    const struct {
        const char* name;
        const char* stops;
        bool on_line;
        bool road_on;
        size_t segments;
    } cases[] = {
        {"two stops give one segment", "AB", true, true, 1},
        {"three stops three", "ABC", true, true, 3},
        {"lineless convoy", "ABC", false, true, 3},
        {"waypoints count nothing in the network", "A*B", true, true, 1},
        {"convoy in the depot is not drawn", "ABC", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_world();
        SetUp();
        convoihandle_t cnv = service(c.stops, c.on_line);
        // Has to follow service(), which sets the convoy driving.
        if (!c.road_on) cnv->set_state(convoi_t::INITIAL);
        show_lines();
        EXPECT_EQ(cache().get_count(), c.segments);
    }
}

// Covers two kinds of repeat: a second convoy on the same line, and a separate line with the same
// stops and owner. Either one would bring the count from 3 to 6 if it were drawn again.
TEST_F(minimap_lines_test, SimilarSchedulesAndSecondConvoysAreDrawnOnce) {
    convoihandle_t first = service("ABC", true);
    convoihandle_t twin = service("ABC", false);
    twin->set_line(first->get_line());
    service("ABC", true);
    show_lines();
    EXPECT_EQ(cache().get_count(), 3u);
}

TEST_F(minimap_lines_test, TheWholeNetworkAtOnceEqualsAddingScheduleAfterSchedule) {
    // Repeated stops, schedules over the same stops in another order, with and without lines.
    for (const auto& [names, on_line] : std::vector<std::pair<const char*, bool>>{{"ABC", true},
                                                                                  {"CBA", false},
                                                                                  {"ABAB", false},
                                                                                  {"BCB", true},
                                                                                  {"HBA", true},
                                                                                  {"ABCH", false},
                                                                                  {"ABC", false},
                                                                                  {"AHCB", true}})
        service(names, on_line);
    show_lines();
    // A copy, since the cache itself is emptied and filled again below.
    const std::vector<seg_t> whole(cache().begin(), cache().end());
    std::vector<uint32> through;
    for (const char c : std::string("ABCH"))
        through.push_back(map->schedules_through(stops[c]->get_basis_pos()));

    // A rebuild showing no company leaves nothing behind; then each schedule is added in the
    // rebuild's order (the lines, then the convoys without one), each segment put in place.
    map->player_showed_on_map = 7;
    map->invalidate_map_lines_cache();
    map->update_schedule_cache();
    // The company filter has to be lifted before adding, or the schedules would be left out as
    // they were in the rebuild just done.
    map->player_showed_on_map = -1;
    map->set_current_cnv(convoihandle_t());
    vector_tpl<linehandle_t> lines;
    owner->jorlinemgmt.get_lines(0, &lines);
    // service() gives each line exactly one convoy, so the first one stands for the line.
    for (linehandle_t line : lines) map->add_to_schedule_cache(line->get_convoy(0), false);
    // Convoys with a line were already covered by the loop above.
    for (convoihandle_t c : world->convoys())
        if (!c->get_line().is_bound()) map->add_to_schedule_cache(c, false);

    ASSERT_EQ(cache().get_count(), whole.size());
    // Compared index by index, so the order of the segments has to agree as well as their
    // contents. Ends and offsets alone would not show a schedule that was added in a different
    // turn.
    for (uint32 i = 0; i < whole.size(); i++) {
        SCOPED_TRACE(i);
        const seg_t& a = whole[i];
        const seg_t& b = cache()[i];
        EXPECT_EQ(a.start, b.start);
        EXPECT_EQ(a.end, b.end);
        EXPECT_EQ(a.schedule, b.schedule);
        EXPECT_EQ(a.player, b.player);
        // Colours are handed out as schedules are added, so they agree only if both ways add them
        // in the same order.
        EXPECT_EQ(a.colorcount, b.colorcount);
        EXPECT_EQ(a.start_offset, b.start_offset);
        EXPECT_EQ(a.end_offset, b.end_offset);
        EXPECT_EQ(a.start_diagonal, b.start_diagonal);
    }
    for (size_t i = 0; i < through.size(); i++)
        EXPECT_EQ(map->schedules_through(stops["ABCH"[i]]->get_basis_pos()), through[i]) << "ABCH"[i];
}

// A convoy chosen after a rebuild takes its offsets from the schedules the rebuild left through
// each tile, as it does after the same schedules were added one by one.
TEST_F(minimap_lines_test, AChosenConvoyTakesItsPlaceAmongTheRebuiltNetwork) {
    std::vector<convoihandle_t> convoys;
    // None of these has a line, so every convoy brings a schedule of its own.
    for (const char* names : {"ABC", "CBA", "ABAB", "HBA", "AHCB"}) convoys.push_back(service(names, false));
    // Choosing a convoy reduces the cache to that convoy's segments, so the result holds its ends
    // and offsets only.
    auto chosen_offsets = [&](convoihandle_t c) {
        map->set_current_cnv(c);
        std::vector<std::tuple<koord, koord, uint8, uint8>> out;
        for (const seg_t& s : cache()) out.emplace_back(s.start, s.end, s.start_offset, s.end_offset);
        return out;
    };
    show_lines();
    std::vector<std::vector<std::tuple<koord, koord, uint8, uint8>>> after_rebuild;
    for (convoihandle_t c : convoys) {
        // Each choice starts from the rebuilt network again.
        map->set_current_cnv(convoihandle_t());
        // Choosing a convoy has frozen the cache to it, so the full network must be built again
        // before the next choice.
        map->invalidate_map_lines_cache();
        map->update_schedule_cache();
        after_rebuild.push_back(chosen_offsets(c));
    }
    for (size_t i = 0; i < convoys.size(); i++) {
        SCOPED_TRACE(i);
        // No service belongs to company 7, so the rebuild below leaves the cache empty and the
        // convoys can be added one by one from nothing.
        map->player_showed_on_map = 7;
        map->set_current_cnv(convoihandle_t());
        map->invalidate_map_lines_cache();
        map->update_schedule_cache();
        map->player_showed_on_map = -1;
        for (convoihandle_t c : convoys) map->add_to_schedule_cache(c, false);
        EXPECT_EQ(chosen_offsets(convoys[i]), after_rebuild[i]);
    }
    // Guards the comparison above, which would also hold if every offset were zero. Entry 1 is
    // CBA, which runs over the same stops as ABC, so its first segment has to be shifted at one
    // end at least.
    EXPECT_NE(std::get<2>(after_rebuild[1].front()) + std::get<3>(after_rebuild[1].front()), 0)
        << "the second schedule lies beside the first";
}

// Two road schedules over A and B would lie at offsets 0 and 1. The air segment stays at 0
// although a road schedule joins the same stops.
TEST_F(minimap_lines_test, AirLinesTakeNoOffsets) {
    service("ABC", true);
    service("AB", true, {.wt = air_wt});
    show_lines();
    for (const seg_t* s : between('A', 'B')) {
        if (s->waytype != air_wt) continue;
        EXPECT_EQ(s->start_offset, 0);
        EXPECT_EQ(s->end_offset, 0);
    }
}

// In load-factor mode the colour follows the load against the capacity: 0 of 10 gives 132, 5 of 10
// gives 30 and 10 of 10 gives 106. Otherwise each schedule takes the next step of the walk, and
// the first one gets 8.
TEST_F(minimap_lines_test, ColourWalkAndLoadFactor) {
    const struct {
        const char* name;
        bool load_factor;
        uint16 capacity, load;
        uint8 colour;
    } cases[] = {
        {"first schedule walks by 8", false, 10, 0, 8},
        {"empty line takes the last scale colour", true, 10, 0, 132},
        {"full line the first", true, 10, 10, 106},
        {"half full", true, 10, 5, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_world();
        SetUp();
        // Must come after SetUp(), which switches the load factor off.
        map->show_network_load_factor = c.load_factor;
        vehicle_spec_t vehicle;
        vehicle.capacity = c.capacity;
        service("AB", true, vehicle, c.load);
        show_lines();
        ASSERT_EQ(cache().get_count(), 1u);
        EXPECT_EQ(cache()[0].colorcount, c.colour);
    }
    // The walk starts again one colour further on past 207.
    map->show_network_load_factor = false;
    // One step of 8 from here gives 208, which is past 207, so the walk goes back to 1 and not to
    // 0.
    reliefkarte_t::colore_idx = 200;
    convoihandle_t cnv = service("AB", false);
    map->add_to_schedule_cache(cnv, false);
    EXPECT_EQ(reliefkarte_t::colore_idx, 1);
}

// Follows one cache through its states. The counts are 3 for ABC, then 4 with AH, 3 again while
// the first convoy is chosen, 0 outside the lines mode, and 5 once the convoy is let go and BH
// counts too.
TEST_F(minimap_lines_test, RebuildFreezeAndDrop) {
    convoihandle_t cnv = service("ABC", true);
    show_lines();
    ASSERT_EQ(cache().get_count(), 3u);
    service("AH", true);
    map->draw(scr_coord(0, 0));
    EXPECT_EQ(cache().get_count(), 4u) << "the schedule counter moved";

    map->set_current_cnv(cnv);
    // Moves the schedule counter again, which would cause a rebuild if no convoy were chosen.
    service("BH", true);
    map->draw(scr_coord(0, 0));
    EXPECT_EQ(cache().get_count(), 3u) << "frozen to the chosen convoy";

    reliefkarte_t::set_mode(reliefkarte_t::PLAIN);
    map->draw(scr_coord(0, 0));
    EXPECT_TRUE(cache().empty());
    // The mode alone does not bring the segments back, because a convoy is still chosen and the
    // cache is still frozen.
    reliefkarte_t::set_mode(reliefkarte_t::MAP_LINES);
    map->draw(scr_coord(0, 0));
    EXPECT_TRUE(cache().empty()) << "stays empty until a convoy is chosen again";
    // Letting the convoy go ends the freeze, so the next draw collects all three lines: 3 + 1 + 1
    // segments.
    map->set_current_cnv(convoihandle_t());
    map->draw(scr_coord(0, 0));
    EXPECT_EQ(cache().get_count(), 5u);
}

// Without a filter there are 4 segments, 3 from the line ABC and 1 from the lineless convoy AH.
// Company -1 and line type 0 mean no restriction. The truck filter still gives 4, so it judges a
// convoy without a line by its own kind.
TEST_F(minimap_lines_test, Filters) {
    service("ABC", true);
    service("AH", false);
    const struct {
        const char* name;
        int player, linetype;
        reliefkarte_t::MAP_MODES extra;
        size_t segments;
    } cases[] = {
        {"all", -1, 0, reliefkarte_t::PLAIN, 4},
        {"other company", 1, 0, reliefkarte_t::PLAIN, 0},
        {"train lines drop road convoys", -1, jorline_t::trainline, reliefkarte_t::PLAIN, 0},
        {"truck lines", -1, jorline_t::truckline, reliefkarte_t::PLAIN, 4},
        {"mail only", -1, 0, reliefkarte_t::MAP_MAIL, 0},
        {"passengers", -1, 0, reliefkarte_t::MAP_PASSENGER, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        map->player_showed_on_map = c.player;
        map->transport_type_showed_on_map = c.linetype;
        reliefkarte_t::set_mode((reliefkarte_t::MAP_MODES)(reliefkarte_t::MAP_LINES | c.extra));
        // The filters are plain values and setting them does not move the schedule counter, so the
        // rebuild has to be asked for.
        map->invalidate_map_lines_cache();
        map->draw(scr_coord(0, 0));
        EXPECT_EQ(cache().get_count(), c.segments);
    }
}

// No service calls at H. It is therefore left out whenever lines are shown, while the waiting mode
// alone shows all 4 stops. The plain mode caches no stops.
TEST_F(minimap_lines_test, WithLinesOnlyDrawnStopsShow) {
    service("ABC", true);
    const struct {
        reliefkarte_t::MAP_MODES mode;
        uint32 stops;
    } cases[] = {
        {(reliefkarte_t::MAP_MODES)(reliefkarte_t::MAP_LINES | reliefkarte_t::MAP_WAITING), 3},
        {reliefkarte_t::MAP_WAITING, 4},
        {reliefkarte_t::MAP_LINES, 3},
        {reliefkarte_t::PLAIN, 0},
    };
    for (const auto& c : cases) {
        reliefkarte_t::set_mode(c.mode);
        map->draw(scr_coord(0, 0));
        EXPECT_EQ(map->get_stop_cache().get_count(), c.stops) << c.mode;
    }
}

// With one schedule through B the mark is a dot that ends before the pixel two steps down the
// diagonal. With three it stretches along the diagonal and covers the steps 2, 4 and 5, but in
// neither case reaches step 7.
TEST_F(minimap_lines_test, StopCapsuleWidensWithTheSchedulesThroughIt) {
    const struct {
        const char* name;
        std::vector<const char*> lines;
        bool capsule;
    } cases[] = {
        {"one schedule: a dot", {"AB"}, false},
        {"three schedules: lane width 5", {"AB", "BC", "BH"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_world();
        SetUp();
        for (const char* l : c.lines) service(l, true);
        // The view frame and the stop label away from B.
        world->get_viewport()->change_world_position(koord(14, 10));
        event_t move(EV_MOVE);
        // The last tile of the 16 x 12 map, far from B at (6,1), so nothing drawn for the pointer
        // covers the pixels read below.
        move.mx = 15, move.my = 11;
        map->infowin_event(&move);
        show_lines();
        const koord b = stops['B']->get_basis_pos();
        // Each line in the list calls at B, so the number of lines is also the number of schedules
        // through it.
        ASSERT_EQ(map->schedules_through(b), c.lines.size());
        const PIXVAL owner_colour = color_idx_to_rgb((PIXVAL)(owner->get_player_color1() + 3));
        EXPECT_EQ(gui_kit::frame_pixel(b.x, b.y), owner_colour);
        for (int i : {2, 4, 5})
            EXPECT_EQ(gui_kit::frame_pixel(b.x + i, b.y + i) == owner_colour, c.capsule) << i;
        EXPECT_NE(gui_kit::frame_pixel(b.x + 7, b.y + 7), owner_colour);
    }
}

// The return value tells whether the view moved. The tile under the pointer is remembered for
// every event, including those that leave the view alone.
TEST_F(minimap_lines_test, OnlyALeftClickOrDragMovesTheView) {
    show_lines();
    viewport_t* vp = world->get_viewport();
    const struct {
        uint32 ev_class, code;
        bool moves;
    } cases[] = {
        {EV_PRESS, BUTTON_LEFT, true},    {EV_DRAG, BUTTON_LEFT, true}, {EV_PRESS, BUTTON_RIGHT, false},
        {EV_RELEASE, BUTTON_LEFT, false}, {EV_MOVE, 0, false},
    };
    // A new column for each case, so the remembered position cannot be left over from the case
    // before.
    sint16 x = 2;
    for (const auto& c : cases) {
        // Back to a tile that no event points at, so any move shows as a difference.
        vp->change_world_position(koord(1, 1));
        event_t ev(c.ev_class);
        ev.ev_code = c.code;
        ev.mx = x, ev.my = 3;
        EXPECT_EQ(map->infowin_event(&ev), c.moves) << c.ev_class;
        EXPECT_EQ(map->get_last_world_pos(), koord(x, 3));
        EXPECT_EQ(vp->get_world_position() == koord(1, 1), !c.moves) << c.ev_class;
        x++;
    }
}

// The two depots of the owner get a colour by their type. The third is given no owner, so its tile
// has to keep the colour of the map image below.
TEST_F(minimap_lines_test, DepotsOfTheActiveCompanyOnly) {
    depot_marker_t* own = new depot_marker_t(at(3, 10), obj_t::bahndepot);
    own->set_owner(owner);
    ground(3, 10)->obj_add(own);
    depot_marker_t* narrow = new depot_marker_t(at(8, 10), obj_t::narrowgaugedepot);
    narrow->set_owner(owner);
    ground(8, 10)->obj_add(narrow);
    depot_marker_t* foreign = new depot_marker_t(at(14, 4), obj_t::bahndepot);
    ground(14, 4)->obj_add(foreign);
    reliefkarte_t::set_mode(reliefkarte_t::MAP_DEPOT);
    map->init();
    map->set_xy_offset_size(scr_coord(0, 0), map->get_max_size());
    map->draw(scr_coord(0, 0));
    EXPECT_EQ(gui_kit::frame_pixel(3, 10), color_idx_to_rgb(155));
    EXPECT_EQ(gui_kit::frame_pixel(8, 10), color_idx_to_rgb(134));
    EXPECT_EQ(gui_kit::frame_pixel(14, 4), map->get_image()->at(14, 4));
}

// Pinned after looking at the dump (JOR_KEEP_GOLDEN=file.png writes it): company 0's line over
// A, B, C and company 2's over stops of its own beside them and down the branch, each in its
// company's colours, with the stops' marks, at three pixels a square.
TEST_F(minimap_lines_test, GoldenImageOfTwoCompaniesLines) {
    service("ABC", true);
    // Company 2 (1 is the public service) with stops of its own beside A and B and down the
    // branch.
    world->init_new_player(2, player_t::HUMAN);
    player_t* const first = owner;
    // service() creates both the convoy and its line for owner, so the member is swapped for the
    // second company's service and put back right after it.
    owner = world->get_player(2);
    // X and Y lie one tile to the right of A and B, and Z lies on the branch at (6,5). All three
    // are road tiles already, so the second service shares the first one's road without sharing a
    // stop.
    for (const auto& [name, x, y] : {std::tuple{'X', 2, 1}, {'Y', 7, 1}, {'Z', 6, 5}}) {
        stops[name] = haltestelle_t::create(koord((sint16)x, (sint16)y), owner);
        stops[name]->add_grund(ground((sint16)x, (sint16)y));
    }
    service("XYZ", true);
    owner = first;
    gui_kit::stop_screen(font);
    font = gui_kit::start_screen(80, 64, "minimap two companies");
    // Counts only the zoom steps that were accepted, so the same number can be taken back below.
    // The zoom belongs to the shared map and would otherwise carry over into later tests.
    int steps = 0;
    while (steps < 2 && map->change_zoom_factor(true)) steps++;
    reliefkarte_t::set_mode((reliefkarte_t::MAP_MODES)(reliefkarte_t::MAP_LINES | reliefkarte_t::MAP_STATUS));
    map->init();
    map->set_xy_offset_size(scr_coord(0, 0), map->get_max_size());
    // The pointer far from every stop, so no name plate covers the lines.
    event_t ev(EV_MOVE);
    // At three pixels a square this is tile (15,11), the last one of the map.
    ev.mx = 45, ev.my = 33;
    map->infowin_event(&ev);
    // The map covers 48 x 36 of the 80 x 64 pixels. Clearing first gives the rest a fixed value,
    // so the digest does not depend on what was drawn before.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    map->draw(scr_coord(0, 0));
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    while (steps-- > 0) map->change_zoom_factor(false);
    if (const char* keep = getenv("JOR_KEEP_GOLDEN")) gui_kit::write_png(keep, 80, 64, px);
    // Each step can be reversed for a known pixel, since the multiplier is odd, so a single
    // changed pixel always changes the result. The order of the pixels counts as well.
    uint64_t h = 1469598103934665603ull;
    for (PIXVAL p : px) h = (h ^ p) * 1099511628211ull;
    EXPECT_EQ(h, 14286141359052697413ull);
}

// An empty list never matches, not even in the plain mode, which lets the goods list through. With
// a mode bit set the category decides: 0 passes for passengers, 1 for mail and 5 for freight,
// while mail does not count as freight.
TEST(minimap_goods_filter, ByChoiceThenByModeBits) {
    reliefkarte_t* map = reliefkarte_t::get_karte();
    const reliefkarte_t::MAP_MODES saved = reliefkarte_t::mode;
    minivec_tpl<uint8> none, pax, mail, goods;
    pax.append(0);
    mail.append(1);
    goods.append(5);
    const struct {
        reliefkarte_t::MAP_MODES mode;
        const minivec_tpl<uint8>* list;
        bool match;
    } cases[] = {
        {reliefkarte_t::PLAIN, &none, false},       {reliefkarte_t::PLAIN, &goods, true},
        {reliefkarte_t::MAP_PASSENGER, &pax, true}, {reliefkarte_t::MAP_PASSENGER, &mail, false},
        {reliefkarte_t::MAP_MAIL, &mail, true},     {reliefkarte_t::MAP_FREIGHT, &goods, true},
        {reliefkarte_t::MAP_FREIGHT, &mail, false},
    };
    for (const auto& c : cases) {
        // Set directly on the shared map, without the fixture's clean-up. The checks in this loop
        // do not end the test when they fail, so the line that restores the mode is still reached.
        reliefkarte_t::mode = c.mode;
        EXPECT_EQ(map->is_matching_freight_catg(*c.list), c.match) << c.mode;
    }
    reliefkarte_t::mode = saved;
}

} // namespace

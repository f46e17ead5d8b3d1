// The freight player in a whole generated world: within a year it links the coal mine to the
// power plant by rail or by road, the coal arrives and earns; a game saved while it builds gives
// the same bytes when saved again and resumes the same plan to the same link and income.
#include <cstdlib>
#include <cstring>

#include "ai_end_to_end_kit.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jormesg.h"
#include "player/ai_goods.h"
#include "descriptor/vehicle_desc.h"
#include "vehicle/vehicle.h"

namespace {

// What a company has built and earned; sums run over the twelve months of the histories.
struct link_t {
    uint32 convoys = 0, driving = 0, vehicles = 0, rail_convoys = 0, road_convoys = 0;
    uint32 stops = 0, lines = 0, capacity = 0, markers = 0;
    sint64 convoy_revenue = 0, line_revenue = 0, stop_arrived = 0;
    // The company's revenue (all transport) and the coal the plant received.
    sint64 revenue = 0, coal_arrived = 0;
};

struct mode_t {
    const char* name;
    bool road, rail;
    ai_goods_t::state build;
    const char* news;
};
const mode_t modes[] = {
    {"rail only", false, true, ai_goods_t::NR_BAUE_SIMPLE_SCHIENEN_ROUTE, "opened a new railway"},
    {"road only", true, false, ai_goods_t::NR_BAUE_STRASSEN_ROUTE, "trucks between"},
};

class ai_freight_end_to_end_test : public ai_end_to_end_test_t {
protected:
    ai_freight_end_to_end_test() : ai_end_to_end_test_t("ai_freight_e2e_") {}

    static constexpr uint8 SLOT = 6; // the game's freight player
    // Reseeded before each save, so that a game saved again after loading holds the same
    // random state and the loaded run draws the numbers the uninterrupted one drew.
    static constexpr uint32 SAVE_SEED = 20260101;

    ai_goods_t* player() { return dynamic_cast<ai_goods_t*>(world.get_player(SLOT)); }

    link_t census() {
        const player_t* p = world.get_player(SLOT);
        link_t l;
        for (const convoihandle_t& cnv : world.convoys()) {
            if (!cnv.is_bound() || cnv->get_owner() != p) continue;
            l.convoys++;
            l.vehicles += cnv->get_vehicle_count();
            l.driving += cnv->get_total_distance_traveled() > 0;
            const waytype_t wt = cnv->front()->get_waytype();
            l.rail_convoys += wt == track_wt;
            l.road_convoys += wt == road_wt;
            uint32 cap = 0;
            for (uint8 i = 0; i < cnv->get_vehicle_count(); i++)
                cap += cnv->get_vehikel(i)->get_desc()->get_capacity();
            l.capacity = std::max(l.capacity, cap);
            for (int m = 0; m < 12; m++)
                l.convoy_revenue += cnv->get_finance_history(m, convoi_t::CONVOI_REVENUE);
        }
        for (const halthandle_t& h : haltestelle_t::alle_haltestellen) {
            if (!h.is_bound() || h->get_owner() != p) continue;
            l.stops++;
            for (int m = 0; m < 12; m++)
                l.stop_arrived += h->get_finance_history(m, haltestelle_t::HALT_STAT_ARRIVED);
        }
        vector_tpl<linehandle_t> lines;
        p->jorlinemgmt.get_lines(jorline_t::line, &lines);
        for (const linehandle_t& line : lines) {
            l.lines++;
            for (int m = 0; m < 12; m++) l.line_revenue += line->get_finance_history(m, LINE_REVENUE);
        }
        for (sint16 y = 0; y < world.get_size().y; y++) {
            for (sint16 x = 0; x < world.get_size().x; x++) l.markers += marked(koord(x, y));
        }
        for (int m = 0; m < 12; m++) {
            l.revenue += p->get_finance()->get_history_veh_month(TT_ALL, m, ATV_REVENUE);
            l.coal_arrived += plant->get_input()[0].get_stat(m, GOODS_STAT_ARRIVED);
        }
        return l;
    }

    bool marked(koord k) { return world.lookup_kartenboden(k)->suche_obj(obj_t::zeiger) != nullptr; }

    bool news_holds(const char* text) {
        for (const message_t::node* n : world.get_message()->get_list()) {
            if (n->get_type_shed() == message_t::ai && strstr(n->msg, text)) return true;
        }
        return false;
    }

    // The plan as far as its getters show it: factories by position, the next step relative to
    // the world's clock.
    struct plan_t {
        ai_goods_t::state state;
        koord3d root, start, ziel;
        sint32 count_rail, count_road, wait;
        koord platz1, size1, platz2, size2;
        bool operator==(const plan_t&) const = default;
    };
    plan_t plan() {
        const ai_goods_t* ai = player();
        auto at = [](const fabrik_t* f) { return f ? f->get_pos() : koord3d::invalid; };
        return {ai->get_state(),
                at(ai->get_root()),
                at(ai->get_start()),
                at(ai->get_ziel()),
                ai->get_count_rail(),
                ai->get_count_road(),
                ai->get_next_construction_steps() - world.get_steps(),
                ai->get_platz1(),
                ai->get_size1(),
                ai->get_platz2(),
                ai->get_size2()};
    }
};

TEST_F(ai_freight_end_to_end_test, builds_a_coal_link_that_earns_within_a_year_and_resumes_it_after_loading) {
    for (const mode_t& mode : modes) {
        SCOPED_TRACE(mode.name);
        make();
        ASSERT_NE(use_player(SLOT, player_t::AI_GOODS, mode.road, mode.rail, false, false), nullptr);
        alone(SLOT);
        const uint32 end = world.get_current_month() + 12;

        // Up to the moment the route is chosen and its sites are marked, not yet built.
        run_months(12, [&] { return player()->get_state() == mode.build; });
        ASSERT_EQ(player()->get_state(), mode.build);
        EXPECT_EQ(player()->get_start(), mine);
        EXPECT_EQ(player()->get_ziel(), plant);
        EXPECT_EQ(census().convoys, 0u);
        EXPECT_TRUE(marked(player()->get_platz1()));
        const plan_t planned = plan();
        setjorrand(SAVE_SEED, 0xFFFFFFFFu);
        ASSERT_TRUE(save("building.sve"));

        // The uninterrupted year.
        run_months(end - world.get_current_month());
        const link_t straight = census();
        EXPECT_GT(straight.convoys, 0u);
        EXPECT_EQ(straight.driving, straight.convoys);
        EXPECT_EQ(straight.stops, 2u);
        if (mode.rail) {
            EXPECT_EQ(straight.rail_convoys, straight.convoys);
            EXPECT_GT(straight.vehicles, straight.convoys) << "a train is an engine and its cars";
        } else {
            EXPECT_EQ(straight.road_convoys, straight.convoys);
            EXPECT_GE(straight.convoys, 2u);
            EXPECT_EQ(straight.lines, 1u);
            EXPECT_GT(straight.line_revenue, 0);
        }
        EXPECT_GT(straight.coal_arrived, 0);
        EXPECT_GT(straight.stop_arrived, 0);
        EXPECT_GT(straight.convoy_revenue, 0);
        EXPECT_GT(straight.revenue, 0);
        EXPECT_TRUE(news_holds(mode.news));
        EXPECT_EQ(straight.markers, 0u) << "building clears the planned sites";

        // Loaded, the plan is the saved one and a second save gives the same bytes.
        ASSERT_TRUE(load("building.sve"));
        ASSERT_NE(player(), nullptr);
        EXPECT_TRUE(plan() == planned);
        EXPECT_TRUE(marked(player()->get_platz1())) << "the site markers come back";
        setjorrand(SAVE_SEED, 0xFFFFFFFFu);
        ASSERT_TRUE(save("again.sve"));
        const std::vector<char> first = bytes_of(folder + "building.sve"),
                                again = bytes_of(folder + "again.sve");
        EXPECT_TRUE(first == again) << "sizes " << first.size() << " and " << again.size();

        // It builds the same link and earns what the uninterrupted year earned, give or take
        // one load arriving on the other side of the year's end: town clocks and factory and
        // convoy remainders are not in the savegame.
        run_months(end - world.get_current_month());
        const link_t loaded = census();
        EXPECT_EQ(loaded.convoys, straight.convoys);
        EXPECT_EQ(loaded.vehicles, straight.vehicles);
        EXPECT_EQ(loaded.stops, straight.stops);
        EXPECT_EQ(loaded.lines, straight.lines);
        EXPECT_EQ(loaded.markers, 0u);
        EXPECT_EQ(loaded.driving, loaded.convoys);
        ASSERT_GT(straight.coal_arrived, 0);
        const sint64 one_load = straight.revenue * straight.capacity / straight.coal_arrived;
        EXPECT_LE(std::llabs(loaded.revenue - straight.revenue), one_load)
            << loaded.revenue << " against " << straight.revenue;
        EXPECT_LE(std::llabs(loaded.coal_arrived - straight.coal_arrived), (sint64)straight.capacity);
    }
}

// A coal producer in a lake: a dock on the shore, a ship line from the producer to it and
// trucks on to the plant. The generated lake has flat shores, so one shore tile is made to
// slope down into the water, with flat land behind it, as a harbour needs.
TEST_F(ai_freight_end_to_end_test, links_a_producer_on_water_by_ship_and_trucks) {
    make(4711, 17, "Kohlefoerderinsel");
    ai_goods_t* ai = dynamic_cast<ai_goods_t*>(use_player(SLOT, player_t::AI_GOODS, true, true, true, false));
    alone(SLOT);
    ASSERT_NE(ai, nullptr);
    const koord shore = ai->find_shore(plant->get_pos().get_2d(), mine->get_pos().get_2d());
    const grund_t* water = world.lookup_kartenboden(shore + koord(1, 0));
    ASSERT_TRUE(water && water->is_water()) << "the lake lies east of the shore";
    const sint8 z = world.lookup_kartenboden(shore)->get_pos().z;
    ASSERT_EQ(z, world.get_water_hgt(shore + koord(1, 0)));
    karte_t::terraformer_t digger(&world);
    digger.add_raise_node(shore.x, shore.y, z + 1, z, z, z + 1);
    for (sint16 y = shore.y - 2; y <= shore.y + 2; y++) {
        for (sint16 x = shore.x - 6; x < shore.x; x++)
            digger.add_raise_node(x, y, z + 1, z + 1, z + 1, z + 1);
    }
    digger.iterate(true);
    ASSERT_EQ(digger.can_raise_all(nullptr), nullptr);
    digger.raise_all();
    world.set_water_hgt(shore, z);

    run_months(12);
    const link_t l = census();
    uint32 ships = 0, docks = 0;
    for (const convoihandle_t& cnv : world.convoys()) {
        ships += cnv.is_bound() && cnv->get_owner() == ai && cnv->front()->get_waytype() == water_wt;
    }
    for (const halthandle_t& h : haltestelle_t::alle_haltestellen) {
        docks += h.is_bound() && h->get_owner() == ai && (h->get_station_type() & haltestelle_t::dock);
    }
    EXPECT_GE(ships, 1u);
    EXPECT_EQ(docks, 1u);
    EXPECT_GE(l.road_convoys, 2u) << "the land leg";
    EXPECT_EQ(l.driving, l.convoys);
    EXPECT_EQ(l.lines, 2u);
    EXPECT_GT(l.coal_arrived, 0);
    EXPECT_GT(l.revenue, 0);
    EXPECT_EQ(l.markers, 0u);
    EXPECT_TRUE(news_holds("trucks between"));
}

} // namespace

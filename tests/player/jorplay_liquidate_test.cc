// Taking back the last way construction (all or nothing, by what stands on the new way) and
// liquidating a company (what goes, what passes to the public service with its maintenance,
// and the cash left).
#include <gtest/gtest.h>

#include "../convoy_kit.h"
#include "../obj/infra_obj_fixture.h"
#include "bauer/wegbauer.h"
#include "jorline.h"
#include "player/finance.h"
#include "descriptor/vehicle_desc.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/jorvehicle.h"

namespace {

// Something that moves, of any mover kind (train, city car, pedestrian).
class mover_t : public vehicle_base_t {
public:
    mover_t(koord3d pos, typ t) : vehicle_base_t(pos), kind(t) {}
    typ get_typ() const override { return kind; }
    // The kind decides the way type too: a train reports track, the other kinds report road,
    // pedestrians included.
    waytype_t get_waytype() const override { return kind == rail_vehicle ? track_wt : road_wt; }

private:
    typ kind;
};

// Fixture that adds a canal to the road and rail of its base. lay builds through the way builder,
// which also fills the company's undo record, and put places single objects on a tile.
class liquidate_test : public infra_obj_test {
protected:
    way_desc_t* canal = nullptr;

    void SetUp() override {
        infra_obj_test::SetUp();
        canal = add_way({.name = "canal", .wtyp = water_wt, .topspeed = 20, .maintenance = 7, .price = 300});
    }
    koord3d at(sint16 x, sint16 y) const { return ground(x, y)->get_pos(); }
    // Builds desc from (0, y) to (4, y) for the company, as a player's way tool would.
    void lay(const way_desc_t* desc, sint16 y) {
        way_builder_t b(company);
        b.init_builder(desc->get_waytype() == track_wt ? way_builder_t::schiene : way_builder_t::strasse,
                       desc);
        b.calc_route(at(0, y), at(4, y));
        // Five tiles are x 0 to 4. A failed ASSERT leaves only lay and not the calling test, so
        // the way is then missing there and the later checks fail in turn.
        ASSERT_EQ(b.get_count(), 5u);
        b.build();
    }
    obj_t* put(sint16 x, sint16 y, obj_t::typ t, player_t* owner) {
        // This relies on the order of the enumeration: kinds from pedestrian to movingobj become
        // movers, the rest plain test objects. The cast gives both branches of the conditional one
        // type.
        obj_t* o = t >= obj_t::pedestrian && t <= obj_t::movingobj
                       ? static_cast<obj_t*>(new mover_t(at(x, y), t))
                       : new test_obj_t(t);
        o->set_pos(at(x, y));
        o->set_owner(owner);
        ground(x, y)->obj_add(o);
        return o;
    }
    sint64 cash() const { return company->get_finance()->get_account_balance(); }
};

// undo has to look at the recorded tiles before it removes the first way, otherwise an obstacle on
// one tile would leave the row half gone. Labels, city cars and pedestrians are no obstacle.
TEST_F(liquidate_test, undo_is_all_or_nothing_by_what_stands_on_the_new_way) {
    struct row_t {
        const char* what;
        bool on_road;
        obj_t::typ obj;
        bool undone;
    } rows[] = {
        {"nothing", false, obj_t::undefined, true},     {"a signal", false, obj_t::signal, false},
        {"a train", false, obj_t::rail_vehicle, false}, {"a label", false, obj_t::label, true},
        {"a city car", true, obj_t::road_user, true},   {"a pedestrian", true, obj_t::pedestrian, true},
        {"a lorry", true, obj_t::road_vehicle, false},  {"a tree", true, obj_t::baum, false},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        const way_desc_t* desc = r.on_road ? road : rail;
        lay(desc, 2);
        // The object stands on the fourth of five tiles. A removal that checked tile by tile would
        // already have taken x 0 to 2.
        if (r.obj != obj_t::undefined) put(3, 2, r.obj, nullptr);
        const sint64 got = company->undo();
        EXPECT_TRUE(company->get_undo_tiles().empty()) << "a failed undo cannot be retried";
        if (r.undone) {
            // The refund is the full price of the five tiles.
            EXPECT_EQ(got, 5 * (sint64)desc->get_price());
            for (sint16 x = 0; x <= 4; x++) EXPECT_EQ(ground(x, 2)->get_weg(desc->get_waytype()), nullptr);
            EXPECT_EQ(company->get_maintenance(desc->get_waytype()), 0);
        } else {
            EXPECT_EQ(got, 0);
            // Tile 0 has no obstacle of its own and must still have kept its way.
            EXPECT_NE(ground(0, 2)->get_weg(desc->get_waytype()), nullptr);
            EXPECT_EQ(company->undo(), 0);
        }
        // Clear the row for the next case.
        for (sint16 x = 0; x <= 4; x++) {
            // Objects go before the way, taken from the top. Deleting one has to lower the object
            // count, or the loop would not end.
            grund_t* gr = ground(x, 2);
            while (gr->obj_count() > 0) delete gr->obj_bei(gr->get_top() - 1);
            // After a successful undo there is no way left, and the call has to cope with that.
            // After a failed one it must also take the maintenance off the company, because the
            // label case expects 0 although the signal and train cases left their rails standing.
            gr->weg_entfernen(desc->get_waytype(), true);
        }
    }
}

TEST_F(liquidate_test, an_aircraft_blocks_the_undo_of_a_runway_only_while_on_the_ground) {
    const way_desc_t* runway = add_way({.name = "runway", .wtyp = air_wt, .topspeed = 300, .price = 800});
    // The plane is given a pointer to this local descriptor, so it is deleted at the end of the
    // test while the descriptor still exists.
    vehicle_desc_t plane_desc(air_wt, 400, vehicle_desc_t::diesel);
    auto lay_runway = [&] {
        // The tiles are built without the way builder, so the undo record is filled by hand: first
        // the type and room for three tiles, then the tiles themselves.
        company->init_undo(air_wt, 3);
        for (sint16 x = 0; x < 3; x++) {
            // The first undo fails and leaves the runway standing, so the second call only renews
            // the record.
            if (!ground(x, 6)->get_weg(air_wt)) build_on(ground(x, 6), runway, ribi_t::eastwest, company);
            company->add_undo(at(x, 6));
        }
    };
    auto* plane = new air_vehicle_t(at(1, 6), &plane_desc, company, nullptr);
    ground(1, 6)->obj_add(plane);

    lay_runway();
    EXPECT_EQ(company->undo(), 0) << "landed";
    EXPECT_NE(ground(1, 6)->get_weg(air_wt), nullptr);

    // The plane stays on the same tile and only its flight state changes. Now the undo goes
    // through and 3 * 800 = 2400 comes back.
    plane->set_flight_state(air_vehicle_t::circling);
    lay_runway();
    EXPECT_EQ(company->undo(), 3 * (sint64)runway->get_price());
    EXPECT_EQ(ground(0, 6)->get_weg(air_wt), nullptr);
    delete plane;
}

TEST_F(liquidate_test, undo_record_starts_with_the_first_construction_and_a_load_empties_it) {
    player_t fresh(5);
    // No init_undo has been called for this company, so there is no record yet and the tile is not
    // taken.
    fresh.add_undo(at(1, 1));
    EXPECT_TRUE(fresh.get_undo_tiles().empty());
    EXPECT_EQ(fresh.undo(), 0);

    lay(rail, 1);
    ASSERT_EQ(company->get_undo_tiles().get_count(), 5u);
    // Loading gives room for nothing new and keeps the type.
    company->init_undo(road_wt, 0);
    EXPECT_TRUE(company->get_undo_tiles().empty());
    // A size of 0 empties the record but does not take over the new way type.
    EXPECT_EQ(company->get_undo_waytype(), track_wt);
    EXPECT_EQ(company->undo(), 0);
    EXPECT_NE(ground(2, 1)->get_weg(track_wt), nullptr);
}

TEST_F(liquidate_test, a_liquidated_company_leaves_roads_and_canals_to_the_public) {
    lay(road, 1);
    lay(rail, 3);
    // A single canal tile, so the water maintenance to be handed over is just 7.
    build_on(ground(6, 5), canal, ribi_t::east, company);
    obj_t* sig = put(2, 3, obj_t::signal, company);
    obj_t* maglev_depot = put(6, 6, obj_t::maglevdepot, company);
    obj_t* field = put(7, 7, obj_t::field, company);
    // A signal like the one that must go, but of another owner. It has to survive for that reason
    // alone.
    obj_t* foreign = put(7, 6, obj_t::signal, public_player);
    (void)sig;
    // Noted beforehand, because the company's own sums are 0 after the liquidation.
    const sint64 road_m = company->get_maintenance(road_wt);
    const sint64 canal_m = company->get_maintenance(water_wt);
    ASSERT_EQ(road_m, 5 * (sint64)road->get_maintenance());
    ASSERT_EQ(canal_m, canal->get_maintenance());
    // A positive balance, as this is the case in which the cash is set to -1.
    company->get_finance()->set_account_balance(12345);

    company->ai_bankrupt();

    for (sint16 x = 0; x <= 4; x++) {
        ASSERT_NE(ground(x, 1)->get_weg(road_wt), nullptr);
        EXPECT_EQ(ground(x, 1)->get_weg(road_wt)->get_owner(), public_player);
        EXPECT_EQ(ground(x, 3)->get_weg(track_wt), nullptr) << "railways go";
    }
    // The signal is looked up on its tile because the old pointer must not be followed once the
    // object is gone.
    EXPECT_EQ(ground(2, 3)->suche_obj(obj_t::signal), nullptr);
    EXPECT_EQ(ground(6, 5)->get_weg(water_wt)->get_owner(), public_player);
    EXPECT_EQ(company->get_maintenance(road_wt), 0);
    EXPECT_EQ(company->get_maintenance(water_wt), 0);
    // The equality holds only if the public service had no maintenance of its own for these way
    // types before.
    EXPECT_EQ(public_player->get_maintenance(road_wt), road_m);
    EXPECT_EQ(public_player->get_maintenance(water_wt), canal_m);
    EXPECT_EQ(maglev_depot->get_owner(), public_player);
    EXPECT_EQ(field->get_owner(), public_player);
    EXPECT_EQ(ground(7, 6)->suche_obj(obj_t::signal), foreign);
    EXPECT_FALSE(company->is_active());
    EXPECT_EQ(cash(), -1);
    EXPECT_EQ(company->get_finance()->get_history_com_month(0, ATC_CASH), -1);
}

// The -1 replaces cash in hand. A debt of 500 is neither cleared nor raised to -1.
TEST_F(liquidate_test, a_liquidated_company_in_debt_keeps_its_debt) {
    company->get_finance()->set_account_balance(-500);
    company->ai_bankrupt();
    EXPECT_EQ(cash(), -500);
}

class liquidate_convoy_test : public convoy_world {};

TEST_F(liquidate_convoy_test, convoys_lines_and_stops_of_the_company_go_and_others_stay) {
    draw({"########"});
    world->init_new_player(1, player_t::HUMAN);
    world->init_new_player(3, player_t::AI_GOODS);
    player_t* ai = world->get_player(3);
    player_t* human = world->get_player(0);
    // owner decides for whom convoy builds, so it is switched before the next call.
    owner = ai;
    convoihandle_t mine = convoy(at(1, 0), {}, 1, {at(0, 0), at(7, 0)});
    const linehandle_t line = ai->jorlinemgmt.create_line(jorline_t::truckline, ai);
    // The convoy is on the line when the liquidation starts, so both have to go although they are
    // tied to each other.
    mine->set_line(line);
    owner = human;
    convoihandle_t theirs = convoy(at(5, 0), {}, 1, {at(0, 0), at(7, 0)});
    halthandle_t own_stop = haltestelle_t::create(koord(3, 0), ai);
    own_stop->add_grund(ground(3, 0));
    halthandle_t other_stop = haltestelle_t::create(koord(6, 0), human);
    other_stop->add_grund(ground(6, 0));
    stops['H'] = other_stop;

    ai->ai_bankrupt();

    // A handle can still be asked after its object is gone, which a plain pointer would not allow.
    EXPECT_FALSE(mine.is_bound());
    EXPECT_FALSE(line.is_bound());
    EXPECT_FALSE(own_stop.is_bound());
    EXPECT_TRUE(theirs.is_bound());
    EXPECT_TRUE(other_stop.is_bound());
    EXPECT_EQ(ai->jorlinemgmt.get_line_count(), 0u);
}

} // namespace

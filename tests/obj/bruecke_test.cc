/*
 * Tests bridge pieces on a small world, from their rotation and image tables to the money they
 * book and the record they save. Where a way matters, a test registers a descriptor, makes a deck,
 * lays the way and then adds a bruecke_t, because the piece acts through that way: back image,
 * speed limit and owner end up there. The descriptors sit in a shared registry, which clear_descs
 * empties when a test needs a known set.
 */
#include <gtest/gtest.h>

#include "dataobj/environment.h"
#include "infra_obj_fixture.h"
#include "obj/bruecke.h"
#include "utils/log_capture.h"

using img_t = bridge_desc_t::img_t;

namespace {
class bruecke_test : public infra_obj_test {};
} // namespace

// The 24 kinds form two runs of twelve: single_img folds 12 to 23 onto the kind twelve below, so
// 15 gives 3, and leaves 0 to 11 unchanged.
TEST_F(bruecke_test, four_quarter_turns_return_every_kind_and_starts_go_round) {
    for (int k = 0; k < 24; k++) {
        img_t r = (img_t)k;
        for (int i = 0; i < 4; i++) r = bruecke_t::rotate90_img[r];
        EXPECT_EQ(r, k);
        EXPECT_EQ(bruecke_t::single_img[k], k % 12);
    }
    const bridge_desc_t* desc = add_bridge({});
    bruecke_t piece(koord3d(2, 3, 0), nullptr, desc, bridge_desc_t::N_Start);
    // Starts away from zero so that the first turn can show that rotate90 resets the offset.
    piece.set_yoff(-8);
    const img_t expected[] = {bridge_desc_t::O_Start, bridge_desc_t::S_Start, bridge_desc_t::W_Start,
                              bridge_desc_t::N_Start};
    for (img_t e : expected) {
        piece.rotate90();
        EXPECT_EQ(piece.get_img(), e);
        EXPECT_EQ(piece.get_yoff(), 0);
    }
    EXPECT_EQ(piece.get_pos(), koord3d(2, 3, 0));
}

TEST_F(bruecke_test, deck_images_go_to_the_way_with_single_height_and_snow_fallbacks) {
    struct case_t {
        const char* what;
        bool doubles, snow_list;
        sint8 z;
        img_t kind;
        image_id way_image, front;
    };
    // calc_image gives way_image to the way and keeps front on the piece. A double kind lies
    // twelve above its single one, so 101 becomes 113 and 201 becomes 213, but only if the
    // descriptor has double images. Snow changes the way's number alone, 101 to 501, and needs
    // both a snow list and a deck at SNOWLINE.
    const case_t cases[] = {
        {"segment", false, false, 1, bridge_desc_t::OW_Segment, 101, 201},
        {"double kind without double images", false, false, 1, bridge_desc_t::OW_Segment2, 101, 201},
        {"double kind with double images", true, false, 1, bridge_desc_t::OW_Segment2, 113, 213},
        {"snowy deck", false, true, SNOWLINE, bridge_desc_t::OW_Segment, 501, 201},
        {"snow list but below the line", false, true, 1, bridge_desc_t::OW_Segment, 101, 201},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        bridge_builder_t::clear_descs();
        const bridge_desc_t* desc = add_bridge({.name = "b", .doubles = c.doubles, .snow = c.snow_list});
        const sint16 x = (sint16)(&c - cases);
        grund_t* deck = add_deck(x, 4, c.z);
        weg_t* way = build_on(deck, rail, ribi_t::east | ribi_t::west, nullptr);
        // Set beforehand so that IMG_EMPTY below proves calc_image cleared it.
        way->set_foreground_image(77);
        bruecke_t* piece = new bruecke_t(deck->get_pos(), nullptr, desc, c.kind);
        deck->obj_add(piece);
        piece->calc_image();
        EXPECT_EQ(way->get_image(), c.way_image);
        EXPECT_EQ(way->get_front_image(), IMG_EMPTY);
        EXPECT_EQ(piece->get_front_image(), c.front);
        EXPECT_EQ(piece->get_image(), IMG_EMPTY);
    }
}

TEST_F(bruecke_test, a_bridge_takes_over_the_way_and_gives_it_back) {
    const bridge_desc_t* desc = add_bridge({.speed = 120, .price = 1000, .maintenance = 30});
    grund_t* deck = add_deck(3, 3, 1);
    weg_t* way = build_on(deck, rail, ribi_t::north | ribi_t::south, public_player);
    const sint64 public_before = public_player->get_maintenance(track_wt);

    // The constructor alone books the price of 1000, before the piece is on the deck. After
    // finish_rd the company pays 30 and not 50: the way's 20 leave the public player but are not
    // charged while the bridge stands.
    bruecke_t* piece = new bruecke_t(deck->get_pos(), company, desc, bridge_desc_t::NS_Segment);
    EXPECT_EQ(company->get_construction_costs(), -1000);
    deck->obj_add(piece);
    piece->finish_rd();
    EXPECT_EQ(way->get_max_speed(), 120);
    EXPECT_EQ(way->get_player_nr(), COMPANY);
    EXPECT_EQ(public_player->get_maintenance(track_wt), public_before - 20);
    EXPECT_EQ(company->get_maintenance(track_wt), 30);
    EXPECT_EQ(piece->is_deletable(nullptr) != nullptr, true);

    // cleanup undoes the takeover: the limit of 120 returns to the way's own 160 and the bridge's
    // 30 give way to the way's 20. It also books the price a second time, hence 2000.
    piece->cleanup(company);
    EXPECT_EQ(way->get_max_speed(), 160);
    EXPECT_EQ(way->get_yoff(), 0);
    EXPECT_EQ(company->get_maintenance(track_wt), 20); // the way's, now the company's
    EXPECT_EQ(company->get_construction_costs(), -2000);
    deck->obj_remove(piece);
    delete piece;
}

TEST_F(bruecke_test, records_convert_old_kinds_and_report_missing_types) {
    const bridge_desc_t* desc = add_bridge({.name = "steel"});
    struct case_t {
        const char* version;
        sint8 factor;
        img_t saved, loaded;
    };
    // A ramp is turned into its double kind only when the record is older than 0.112.7 and the
    // height factor is 2; one that is already double stays as it is.
    const case_t cases[] = {
        {"0.112.6", 2, bridge_desc_t::S_Ramp, bridge_desc_t::S_Ramp2},
        {"0.112.6", 1, bridge_desc_t::S_Ramp, bridge_desc_t::S_Ramp},
        {"0.112.7", 2, bridge_desc_t::S_Ramp, bridge_desc_t::S_Ramp},
        {"0.112.6", 2, bridge_desc_t::S_Ramp2, bridge_desc_t::S_Ramp2},
    };
    // The factor is global, so it is put back after the loop for the tests that follow.
    const sint8 saved_factor = env_t::pak_height_conversion_factor;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.version);
        env_t::pak_height_conversion_factor = c.factor;
        bruecke_t saved(koord3d(1, 1, 0), nullptr, desc, c.saved);
        img_t kind = bridge_desc_t::NS_Segment;
        const bridge_desc_t* read = nullptr;
        EXPECT_TRUE(round_trip(
            c.version, [&](loadsave_t* f) { saved.rdwr(f); },
            [&](loadsave_t* f) {
                bruecke_t loaded(f);
                kind = loaded.get_img();
                read = loaded.get_desc();
            }));
        EXPECT_EQ(kind, c.loaded);
        EXPECT_EQ(read, desc);
    }
    env_t::pak_height_conversion_factor = saved_factor;

    // An unknown type is reported and replaced after loading by the best one for the way.
    bruecke_t saved(koord3d(3, 3, 1), nullptr, desc, bridge_desc_t::NS_Segment);
    bridge_builder_t::clear_descs();
    const bridge_desc_t* other = add_bridge({.name = "wood", .speed = 60});
    log_capture_t log(2);
    grund_t* deck = add_deck(3, 3, 1);
    build_on(deck, rail, ribi_t::north | ribi_t::south, nullptr);
    EXPECT_TRUE(round_trip(
        "0.120.8", [&](loadsave_t* f) { saved.rdwr(f); },
        [&](loadsave_t* f) {
            bruecke_t* loaded = new bruecke_t(f);
            // The constructor only notes that the type is unknown. Choosing a substitute needs the
            // way under the piece, so it waits for finish_rd, after the position is set and the
            // piece is on the deck.
            EXPECT_EQ(loaded->get_desc(), nullptr);
            loaded->set_pos(deck->get_pos()); // as the object list does
            deck->obj_add(loaded);
            loaded->finish_rd();
            EXPECT_EQ(loaded->get_desc(), other);
        }));
    EXPECT_NE(log.text().find("unknown bridge \"steel\" at"), std::string::npos);
    EXPECT_EQ(world->get_missing_level("steel"), karte_t::MISSING_BRIDGE);
}

TEST_F(bruecke_test, a_bad_kind_in_a_record_loads_as_a_segment_and_a_deck_without_way_gets_one) {
    const bridge_desc_t* desc = add_bridge({.name = "steel"});
    log_capture_t log(1);
    // Starts with another kind, so NS_Segment below can only come from the loaded record.
    img_t kind = bridge_desc_t::N_Ramp;
    EXPECT_TRUE(round_trip(
        "0.120.8",
        [&](loadsave_t* f) {
            bruecke_t saved(koord3d(1, 1, 0), nullptr, desc, bridge_desc_t::NS_Segment);
            // The record is written by hand in the order the reader expects: base part, name,
            // kind. The qualified call writes the base part alone, which leaves room for 977, far
            // beyond the last kind, 23.
            f->start_tag("bruecke_t");
            saved.obj_t::rdwr(f);
            const char* name = "steel";
            f->rdwr_str(name);
            sint32 bad = 977;
            f->rdwr_long(bad);
            f->end_tag("bruecke_t");
        },
        [&](loadsave_t* f) { kind = bruecke_t(f).get_img(); }));
    EXPECT_EQ(kind, bridge_desc_t::NS_Segment);
    EXPECT_NE(log.text().find("out of range"), std::string::npos);

    grund_t* deck = add_deck(5, 5, 2);
    bruecke_t* piece = new bruecke_t(deck->get_pos(), company, desc, bridge_desc_t::NS_Segment);
    deck->obj_add(piece);
    // With no way on the deck, finish_rd logs the fact and lays one itself.
    piece->finish_rd();
    const weg_t* way = deck->get_weg(track_wt);
    ASSERT_NE(way, nullptr);
    EXPECT_EQ(way->get_max_speed(), 120);
    EXPECT_NE(log.text().find("Bridge without way at(5,5,2)!"), std::string::npos);
}

// Stops in savegames: the record round trip across its version branches, broken records
// repaired or skipped, the repair after loading, the quarter turn, and whole worlds with stops.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "bauer/hausbauer.h"
#include "boden/wege/strasse.h"
#include "dataobj/loadsave.h"
#include "display/viewport.h"
#include "generated_world.h"
#include "jorhalt.h"
#include "player/jorplay.h"
#include "stops_kit.h"
#include "test_objects.h"
#include "utils/log_capture.h"
#include "world_save_helper.h"

namespace {

// Stops are written to a file and read back in one of two ways. reload() saves a real stop,
// deletes it and creates it again from the stream, which tests writer and reader together.
// write_record() builds a stream by hand, so the reader also meets records that no stop would
// write. Whole steps such as finish_rd and rotate90 are called directly. TearDown calls
// end_load_game before the base class goes on, since these tests create stops from a stream
// outside a world's loading.
class halt_rdwr_test : public stops_test {
protected:
    void SetUp() override {
        stops_test::SetUp();
        fresh();
    }
    // A new map: stop A of two bus stop tiles, companies 0 and 2.
    void fresh() {
        // A covers (0, 0) and (1, 0) on a map four wide and three high; the squares used as
        // targets of goods stay clear of it.
        layout({"AA.-", "....", "...."});
        world.init_new_player(0, player_t::HUMAN);
        world.init_new_player(2, player_t::HUMAN);
        company = world.get_player(2);
        a = stop('A');
    }
    void TearDown() override {
        haltestelle_t::end_load_game();
        stops_test::TearDown();
    }
    bool round_trip(const char* version, const std::function<void(loadsave_t*)>& write,
                    const std::function<void(loadsave_t*)>& read,
                    loadsave_t::mode_t mode = loadsave_t::binary) {
        return save_round_trip("halt", mode, version, write, read);
    }
    // Saves a at version, deletes it and reads it back; the stop read (unbound on failure).
    halthandle_t reload(halthandle_t h, const char* version = env_t::savegame_version_str,
                        loadsave_t::mode_t mode = loadsave_t::binary) {
        halthandle_t back;
        const bool ok = round_trip(
            version,
            [&](loadsave_t* f) {
                h->rdwr(f);
                // Deleted between writing and reading: the handle and both tiles must be free
                // again, or the stop read back could not take them.
                haltestelle_t::destroy(h);
                // The kit's table of lettered stops must not lead to the stop just deleted, so
                // stop('A') is no longer usable after a reload.
                stops.clear();
            },
            [&](loadsave_t* f) { back = haltestelle_t::create(f); }, mode);
        // An EXPECT, as ASSERT works only in functions returning void. Callers check the handle
        // themselves.
        EXPECT_TRUE(ok);
        return back;
    }
    // Puts n units into the store with the stop itself as both final and next stop, so the packet
    // has a bound route without a second stop or any connections.
    void wait(halthandle_t h, const goods_desc_t* g, uint32 n, koord target) {
        ware_t w = packet(g, n, target);
        w.set_ziel(h);
        w.set_zwischenziel(h);
        h->add_ware_to_halt(w);
    }
    // The fields of a record as the current version writes them, for hand-built streams.
    struct record_t {
        uint16 id = 77;
        sint32 owner = 2;
        std::vector<koord3d> tiles{koord3d(0, 0, 0)};
        std::function<void(loadsave_t*)> goods = [](loadsave_t* f) {
            const char* end = "";
            f->rdwr_str(end);
        };
        // One value fills every month and row, so these records cannot show rows being swapped.
        sint64 stat = 5;
        // A cut record ends inside its goods.
        bool statistics = true;
    };
    static void write_record(loadsave_t* f, const record_t& r) {
        // The stream calls take a variable they can also fill when reading, while r is const; each
        // value therefore passes through a local copy.
        uint16 id = r.id;
        f->rdwr_short(id);
        sint32 owner = r.owner;
        f->rdwr_long(owner);
        for (koord3d k : r.tiles) k.rdwr(f);
        // No count precedes the tiles; the invalid position marks their end, and a reader that
        // misses it would take the goods for coordinates.
        koord3d end = koord3d::invalid;
        end.rdwr(f);
        r.goods(f);
        // Twelve months of eight rows make 96 values.
        for (int i = 0; i < 96 && r.statistics; i++) {
            sint64 v = r.stat;
            f->rdwr_longlong(v);
        }
    }
    // Taken by value, since rdwr needs a packet it may change.
    static void write_packet(loadsave_t* f, ware_t w) { w.rdwr(f); }

    player_t* company = nullptr;
    halthandle_t a;
};

TEST_F(halt_rdwr_test, a_stop_comes_back_with_its_handle_owner_tiles_goods_and_statistics) {
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        SCOPED_TRACE(mode);
        fresh();
        // Given to company 2 first, so that an owner lost on the way could not pass as the default
        // one.
        a->change_owner(company);
        const uint16 id = a.get_id();
        for (int row = 0; row < haltestelle_t::MAX_HALT_COST; row++) a->book(row + 1, row);
        // Rolling once puts values in two months, the row numbers plus one in month 1 and the 1000
        // in month 0, so a mix-up of months would be noticed.
        a->new_month();
        a->book(1000, haltestelle_t::HALT_STAT_WALKED);
        wait(a, pas, 12, koord(3, 0));
        wait(a, coal, 40, koord(3, 1));
        wait(a, coal, 9, koord(3, 2));
        // An emptied slot is written and dropped on reading.
        ware_t gone = packet(coal, 0, koord(2, 2));
        // Appended straight to the store, past add_ware_to_halt, to get an empty slot beside the
        // two filled ones.
        const_cast<vector_tpl<ware_t>*>(a->get_warray(coal->get_catg_index()))->append(gone);
        // The statistics are copied before reload deletes the stop they come from.
        sint64 stats[12][8];
        for (int m = 0; m < 12; m++)
            for (int r = 0; r < 8; r++) stats[m][r] = a->get_finance_history(m, r);
        halthandle_t back = reload(a, env_t::savegame_version_str, mode);
        ASSERT_TRUE(back.is_bound());
        EXPECT_EQ(back.get_id(), id);
        EXPECT_EQ(back->get_owner(), company);
        EXPECT_EQ(back->get_tile_count(), 2u);
        // The grounds must point at the new stop too, not merely be listed by it.
        EXPECT_EQ(ground(0, 0)->get_halt(), back);
        EXPECT_EQ(ground(1, 0)->get_halt(), back);
        EXPECT_EQ(back->get_init_pos(), koord(0, 0));
        // Three coal slots were written, with 40, 9 and 0 units; the empty one is gone.
        EXPECT_EQ(back->get_warray(coal->get_catg_index())->get_count(), 2u);
        EXPECT_EQ(back->get_ware_fuer_zielpos(coal, koord(3, 1)), 40u);
        EXPECT_EQ(back->get_ware_summe(pas), 12u);
        for (int m = 0; m < 12; m++)
            for (int r = 0; r < 8; r++)
                EXPECT_EQ(back->get_finance_history(m, r), stats[m][r]) << m << "," << r;
    }
}

TEST_F(halt_rdwr_test, version_branches_of_the_record) {
    struct row_t {
        // The rows lie on both sides of two borders: the walked row is kept from 0.111.1 on, and
        // the handle is part of the record from 0.110.6 on.
        const char* version;
        bool walked_kept; // the eighth statistics row
        bool same_handle;
    } rows[] = {
        {"0.111.0", false, true},  {"0.111.1", true, true}, {"0.110.6", false, true},
        {"0.110.5", false, false}, {"0.112.2", true, true}, {"0.112.3", true, true},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.version);
        fresh();
        halthandle_t h = haltestelle_t::create(koord(0, 0), company);
        for (koord k : {koord(0, 0), koord(1, 0)}) {
            // A ground belongs to one stop at a time, so A gives up each tile before the company's
            // stop takes it.
            stop('A')->rem_grund(ground(k.x, k.y));
            h->add_grund(ground(k.x, k.y));
        }
        h->book(3, haltestelle_t::HALT_STAT_WALKED);
        h->book(4, haltestelle_t::HALT_STAT_CONVOYS);
        wait(h, coal, 21, koord(3, 1));
        const uint16 id = h.get_id();
        halthandle_t back = reload(h, r.version);
        ASSERT_TRUE(back.is_bound());
        // For versions without that row the 3 is lost and the value must be 0, not something left
        // over from the neighbouring data.
        EXPECT_EQ(back->get_finance_history(0, haltestelle_t::HALT_STAT_WALKED), r.walked_kept ? 3 : 0);
        EXPECT_EQ(back->get_finance_history(0, haltestelle_t::HALT_STAT_CONVOYS), 4);
        // Older records carry no handle: the stop takes a free one.
        if (r.same_handle) {
            EXPECT_EQ(back.get_id(), id);
        }
        EXPECT_EQ(back->get_ware_summe(coal), 21u);
        EXPECT_EQ(back->get_tile_count(), 2u);
    }
}

TEST_F(halt_rdwr_test, broken_records_are_repaired_or_skipped_never_fatal) {
    // The hand-built records claim A's tiles, so A must go first; its buildings stay and serve the
    // stops read below.
    haltestelle_t::destroy(a);
    stops.clear();
    struct row_t {
        const char* what;
        record_t rec;
        uint32 tiles;
        uint32 coal;
        const char* logged;
    };
    // Builds the function that writes one class of goods: a marker, the claimed count, then the
    // packets. When the count is honest, the end of the list follows; when it is too high, the
    // stream stops right after the last packet, as in a file cut short.
    auto goods = [this](std::initializer_list<std::pair<ware_t, uint32>> packets, uint32 claimed) {
        // An initializer list does not own its elements for later use. The copy, captured by
        // value, is what the writer still has when it runs after goods() has returned.
        std::vector<std::pair<ware_t, uint32>> list(packets);
        return [list, claimed](loadsave_t* f) {
            const char* y = "y";
            f->rdwr_str(y);
            uint32 n = claimed;
            f->rdwr_long(n);
            for (const auto& p : list) write_packet(f, p.first);
            if (claimed == list.size()) {
                const char* end = "";
                f->rdwr_str(end);
            }
        };
    };
    ware_t ok = packet(coal, 30, koord(3, 1));
    // x = 400 lies far outside a map four squares wide.
    ware_t off_map = packet(coal, 8, koord(400, 1));
    ware_t empty = packet(coal, 0, koord(3, 1));
    std::vector<row_t> rows;
    {
        row_t r{"a tile off the map is skipped", {}, 1, 0, "invalid position 500,500,0"};
        // The bad tile stands first, which shows that reading goes on to the good one after
        // skipping it.
        r.rec.tiles = {koord3d(500, 500, 0), koord3d(0, 0, 0)};
        rows.push_back(r);
    }
    {
        row_t r{"a tile at a height without ground takes the surface", {}, 1, 0, "setting to 1,0,0"};
        // Height 5 has nothing at (1, 0), so the tile is moved to the surface at height 0 and
        // kept.
        r.rec.tiles = {koord3d(1, 0, 5)};
        rows.push_back(r);
    }
    {
        row_t r{"a tile without a stop building is skipped",
                {},
                1,
                0,
                "will no longer add ground without building"};
        // (2, 0) is ground without a building, so one tile of the two remains.
        r.rec.tiles = {koord3d(0, 0, 0), koord3d(2, 0, 0)};
        rows.push_back(r);
    }
    {
        row_t r{"packets off the map and empty ones are dropped", {}, 1, 30, "8 of Coal to 400,1 ignored!"};
        // The claimed 3 matches the list. Of 30, 8 and 0 units only the 30 on the map survive, and
        // the 8 are named in the log.
        r.rec.goods = goods({{ok, 0}, {off_map, 0}, {empty, 0}}, 3);
        rows.push_back(r);
    }
    {
        row_t r{"a packet count beyond the bytes left", {}, 1, 30, ""};
        // Close to the largest 32-bit number. A reader that trusted it would reserve room for four
        // thousand million packets; one that stops at the end of the bytes keeps the single packet
        // given.
        r.rec.goods = goods({{ok, 0}}, 4000000000u);
        r.rec.statistics = false;
        rows.push_back(r);
    }
    {
        row_t r{"an owner number outside the slots is taken modulo 16", {}, 1, 0, ""};
        // 18 modulo 16 is 2, the same company the other rows name, so the owner check in the loop
        // fits this row as well.
        r.rec.owner = 16 + 2;
        rows.push_back(r);
    }
    {
        row_t r{"a handle of 0 takes a free one", {}, 1, 0, "handle 0 is not free"};
        r.rec.id = 0;
        rows.push_back(r);
    }
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        log_capture_t log;
        halthandle_t back;
        // The result is left unchecked, since the cut record runs out of bytes; what counts is
        // that a stop comes back.
        round_trip(
            env_t::savegame_version_str, [&](loadsave_t* f) { write_record(f, r.rec); },
            [&](loadsave_t* f) { back = haltestelle_t::create(f); });
        ASSERT_TRUE(back.is_bound());
        EXPECT_EQ(back->get_tile_count(), r.tiles);
        EXPECT_EQ(back->get_ware_summe(coal), r.coal);
        EXPECT_EQ(back->get_owner(), company);
        EXPECT_NE(log.text().find(r.logged), std::string::npos) << log.text();
        // Frees tiles and handle for the next row, whose record claims the same ones.
        haltestelle_t::destroy(back);
    }
}

// Records of this age begin with the owner, without a handle, and carry a list of targets, each a
// position and a text, between goods and statistics. The texts here have 300 characters, so a
// reader with a fixed buffer must cut them without losing its place in the stream.
TEST_F(halt_rdwr_test, old_target_texts_are_read_bounded_and_the_record_stays_aligned) {
    haltestelle_t::destroy(a);
    stops.clear();
    halthandle_t back;
    const std::string long_text(300, 'x');
    ASSERT_TRUE(round_trip(
        "0.99.12",
        [&](loadsave_t* f) {
            sint32 owner = 2;
            f->rdwr_long(owner);
            koord3d k(0, 0, 0), end = koord3d::invalid;
            k.rdwr(f);
            end.rdwr(f);
            const char* none = "";
            f->rdwr_str(none);
            // The count of old targets has 16 bits, unlike the 32-bit packet count of current
            // records.
            uint16 n = 2;
            f->rdwr_short(n);
            for (int i = 0; i < 2; i++) {
                koord p(1, 1);
                p.rdwr(f);
                const char* t = long_text.c_str();
                f->rdwr_str(t);
            }
            // Twelve months of seven rows, 84 values, as the walked row did not exist yet.
            for (int i = 0; i < 84; i++) {
                sint64 v = 6;
                f->rdwr_longlong(v);
            }
        },
        [&](loadsave_t* f) { back = haltestelle_t::create(f); }));
    ASSERT_TRUE(back.is_bound());
    EXPECT_EQ(back->get_tile_count(), 1u);
    // Every stored value is 6, so a 6 in the oldest month shows that the reader was still in step
    // after the long texts.
    EXPECT_EQ(back->get_finance_history(11, haltestelle_t::HALT_STAT_CONVOYS), 6);
    // The row missing from the record starts at 0.
    EXPECT_EQ(back->get_finance_history(0, haltestelle_t::HALT_STAT_WALKED), 0);
}

TEST_F(halt_rdwr_test, finishing_renames_a_second_stop_of_the_same_name_and_merges_packets) {
    halthandle_t b = haltestelle_t::create(koord(3, 0), company);
    place_building(ground(3, 0), bus_stop, company);
    b->add_grund(ground(3, 0));
    a->change_owner(company);
    // Loaded grounds carry the names; the table of names is filled by finishing.
    ground(0, 0)->set_text("Twin");
    ground(3, 0)->set_text("Twin");
    // Two packets of the same destination beyond one packet's limit: the excess stays.
    wait(a, coal, ware_t::GOODS_AMOUNT_LIMIT - 10, koord(3, 1));
    const_cast<vector_tpl<ware_t>*>(a->get_warray(coal->get_catg_index()))
        ->append(packet(coal, 0, koord(0, 0)));
    // Stored directly and not through add_ware_to_halt, so that nothing joins it with the first
    // packet before finish_rd does.
    ware_t second = packet(coal, 25, koord(3, 1));
    second.set_ziel(a);
    second.set_zwischenziel(a);
    const_cast<vector_tpl<ware_t>*>(a->get_warray(coal->get_catg_index()))->append(second);
    log_capture_t log;
    // The order decides who keeps the name: a registers "Twin" first, and b, finding it taken,
    // gets another.
    a->finish_rd();
    b->finish_rd();
    EXPECT_STREQ(a->get_name(), "Twin");
    EXPECT_STRNE(b->get_name(), "Twin");
    EXPECT_EQ(haltestelle_t::get_halt_by_name(b->get_name()), b);
    EXPECT_EQ(haltestelle_t::get_halt_by_name("Twin"), a);
    EXPECT_NE(log.text().find("name already used: 'Twin' -> '"), std::string::npos) << log.text();
    const vector_tpl<ware_t>& coal_packets = *a->get_warray(coal->get_catg_index());
    // The first packet lacked 10 units to its limit and takes them from the 25, which leaves 15.
    // The empty slot between them keeps its place, so the rest is still found at index 2.
    EXPECT_EQ(coal_packets[0].get_amount(), ware_t::GOODS_AMOUNT_LIMIT);
    EXPECT_EQ(coal_packets[2].get_amount(), 15u);
    EXPECT_EQ(a->get_ware_summe(coal), ware_t::GOODS_AMOUNT_LIMIT + 15);
}

// The stop keeps its waiting amounts as packets come and go; every answer must equal a sum over
// the stored packets, through merges past the packet limit, emptied slots refilled, loading,
// taking back, moving the store, rerouting and a save and load.
TEST_F(halt_rdwr_test, waiting_totals_follow_every_change_of_the_store) {
    halthandle_t b = haltestelle_t::create(koord(3, 2), company);
    const goods_desc_t* all[] = {pas, mail, none, coal, grain, wood};
    // One store holds the goods of a whole category, so the sum must pick out the packets of the
    // asked kind.
    auto resum = [](halthandle_t h, const goods_desc_t* g) {
        uint32 sum = 0;
        if (const vector_tpl<ware_t>* v = h->get_warray(g->get_catg_index()))
            for (const ware_t& w : *v) sum += w.get_index() == g->get_index() ? w.get_amount() : 0;
        return sum;
    };
    auto check = [&](halthandle_t h, const char* after) {
        SCOPED_TRACE(after);
        uint64 waiting = 0;
        for (const goods_desc_t* g : all) {
            EXPECT_EQ(h->get_ware_summe(g), resum(h, g)) << g->get_name();
            // The waiting row counts goods the stop is enabled for: passengers, mail and freight
            // each have their own bit, and freight begins at index 3, after the three special
            // kinds.
            const bool served = g == pas    ? (h->get_enables() & haltestelle_t::PAX)
                                : g == mail ? (h->get_enables() & haltestelle_t::POST)
                                            : g->get_index() >= 3 && (h->get_enables() & haltestelle_t::WARE);
            waiting += served ? resum(h, g) : 0;
        }
        // The waiting row is written by recalc_status, so it has to run before the comparison.
        h->recalc_status();
        EXPECT_EQ(h->get_finance_history(0, haltestelle_t::HALT_STAT_WAITING), (sint64)waiting);
    };
    auto start = [&](const goods_desc_t* g, uint32 n, koord target, bool to_factory = false) {
        ware_t w = packet(g, n, target);
        w.set_to_factory(to_factory);
        w.set_ziel(b);
        w.set_zwischenziel(b);
        return a->starte_mit_route(w);
    };
    start(pas, 10, koord(3, 0));
    start(pas, 5, koord(3, 1));
    start(mail, 4, koord(3, 0));
    start(grain, 7, koord(3, 1), true);
    start(wood, 9, koord(3, 2), true);
    start(grain, 3, koord(3, 1), true);
    start(coal, ware_t::GOODS_AMOUNT_LIMIT - 2, koord(3, 1));
    start(coal, 5, koord(3, 1));
    // The first packet is 2 short of the limit and takes 2 of the 5; the other 3 open a second
    // packet.
    EXPECT_EQ(a->get_warray(coal->get_catg_index())->get_count(), 2u);
    EXPECT_EQ(a->get_ware_summe(pas), 15u);
    EXPECT_EQ(a->get_ware_summe(grain), 10u);
    check(a, "merging and storing");

    vector_tpl<halthandle_t> next;
    next.append(b);
    slist_tpl<ware_t> load;
    // Takes 12 of the 15 passengers although they lie in two packets, and leaves 3. The next call
    // asks for 100 wood, finds 9 and empties the slot.
    a->fetch_goods(load, pas, 12, next);
    a->fetch_goods(load, wood, 100, next);
    EXPECT_EQ(a->get_ware_summe(pas), 3u);
    EXPECT_EQ(a->get_ware_summe(wood), 0u);
    check(a, "loading");
    // The emptied slots are merged into or refilled; a packet without a next stop is routed or
    // dropped when loading finds it.
    start(wood, 2, koord(3, 2), true);
    start(grain, 6, koord(2, 2), true);
    ware_t lost = packet(grain, 8, koord(3, 2));
    lost.set_ziel(b);
    a->add_ware_to_halt(lost);
    a->fetch_goods(load, grain, 1, next);
    check(a, "refilling and loading again");
    // An empty packet serves as the pattern: it names the kind and the destination, and the 4 says
    // how much to take back.
    ware_t back = packet(coal, 0, koord(3, 1));
    EXPECT_TRUE(a->recall_ware(back, 4));
    check(a, "taking back");

    a->transfer_goods(b);
    check(a, "moving the store away");
    check(b, "receiving a store");
    b->transfer_goods(a);
    check(a, "receiving it back");
    check(b, "moving it back");

    // Kept before reload deletes the stop; the repair may merge packets but must not change their
    // sum.
    const uint32 coal_waiting = a->get_ware_summe(coal);
    halthandle_t loaded = reload(a);
    ASSERT_TRUE(loaded.is_bound());
    // The old handle is dead after the reload, and the helper lambdas use the member a, so it must
    // follow the new stop.
    a = loaded;
    check(a, "loading the game");
    a->finish_rd();
    EXPECT_EQ(a->get_ware_summe(coal), coal_waiting);
    check(a, "repairing after loading");
    sint16 units = 128;
    EXPECT_TRUE(a->reroute_goods(units));
    check(a, "rerouting");
}

TEST_F(halt_rdwr_test, a_quarter_turn_moves_the_position_and_drops_empty_packets) {
    halthandle_t far = haltestelle_t::create(koord(10, 20), company);
    halthandle_t none = haltestelle_t::create(koord::invalid, company);
    far->rotate90(99);
    none->rotate90(99);
    // A quarter turn takes (x, y) to (99 - y, x), so (10, 20) becomes (99 - 20, 10) = (79, 10).
    // The invalid position is a marker and must stay as it is, not be turned into a real-looking
    // square.
    EXPECT_EQ(far->get_init_pos(), koord(79, 10));
    EXPECT_EQ(none->get_init_pos(), koord::invalid);
    wait(a, coal, 5, koord(3, 1));
    const_cast<vector_tpl<ware_t>*>(a->get_warray(coal->get_catg_index()))
        ->append(packet(coal, 0, koord(0, 0)));
    wait(a, coal, 7, koord(3, 2));
    // The map's last row is 2, so the target (3, 1) becomes (2 - 1, 3) = (1, 3) and (3, 2) becomes
    // (0, 3). The empty packet between them is dropped and the order of the others stays.
    a->rotate90(2);
    const vector_tpl<ware_t>& v = *a->get_warray(coal->get_catg_index());
    ASSERT_EQ(v.get_count(), 2u);
    EXPECT_EQ(v[0].get_zielpos(), koord(1, 3));
    EXPECT_EQ(v[1].get_zielpos(), koord(0, 3));
}

// Whole worlds: stops and their packets survive save and load byte for byte.
class halt_world_save_test : public world_save_test_base_t {
protected:
    halt_world_save_test() : world_save_test_base_t("halt_save_") {}
    std::string file(const char* name) const { return folder + name; }
    // A stop of player 0 with the demo bus stop on the first free land tile at or after column
    // x (the record does not care for the slope).
    halthandle_t stop_near(sint16 x, const char* name) {
        const building_desc_t* desc = hausbauer_t::get_desc("BusStop");
        for (sint16 y = 0; y < world.get_size().y; y++) {
            for (sint16 cx = x; cx < world.get_size().x; cx++) {
                grund_t* gr = world.lookup_kartenboden(koord(cx, y));
                // Passes over everything but plain land that has neither a building nor a stop, so
                // a second call cannot land on the first stop.
                if (gr->get_typ() != grund_t::boden || gr->suche_obj(obj_t::gebaeude) ||
                    gr->get_halt().is_bound())
                    continue;
                // The building goes up first, as a stop takes no ground without one.
                gr->obj_add(new gebaeude_t(gr->get_pos(), world.get_player(0), desc->get_tile(0u)));
                halthandle_t h = haltestelle_t::create(gr->get_pos().get_2d(), world.get_player(0));
                h->add_grund(gr);
                h->set_name(name);
                return h;
            }
        }
        // With no free tile the handle stays unbound, which the caller has to test.
        return halthandle_t();
    }
    static const goods_desc_t* pas_desc() {
        return goods_manager_t::get_info((uint16)goods_manager_t::INDEX_PAS);
    }
};

TEST_F(halt_world_save_test, save_load_save_of_a_world_with_stops_gives_identical_bytes) {
    ASSERT_NE(hausbauer_t::get_desc("BusStop"), nullptr) << "demo pak set missing";
    for (const loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        SCOPED_TRACE(mode);
        // Each mode starts from a new world, so the second round does not build on one that has
        // already been saved and loaded.
        world.destroy();
        generated_world::make(world, 40, 28);
        world.get_viewport()->change_world_position(koord3d(12, 9, 0));
        halthandle_t a = stop_near(2, "Alpha"), b = stop_near(20, "Beta");
        ASSERT_TRUE(a.is_bound() && b.is_bound());
        // Loading replaces the stops, so they are found again by number; the saved numbers must
        // survive for this to work.
        const uint16 a_id = a.get_id(), b_id = b.get_id();
        const koord a_pos = a->get_basis_pos();
        ware_t w(pas_desc());
        w.set_amount(17);
        w.set_zielpos(b->get_basis_pos());
        w.set_ziel(b);
        w.set_zwischenziel(b);
        a->add_ware_to_halt(w);
        // Goods taken away leave emptied packets behind, one beside the passengers and one in a
        // store of its own: neither may reach the file, since reading drops them.
        ware_t gone(pas_desc());
        gone.set_amount(4);
        gone.set_zielpos(a_pos);
        gone.set_ziel(a);
        gone.set_zwischenziel(a);
        a->add_ware_to_halt(gone);
        // Taking back all 4 units leaves a slot with amount 0 in the store, as a running game
        // would.
        ASSERT_TRUE(a->recall_ware(gone, 4));
        ware_t letter(goods_manager_t::get_info((uint16)goods_manager_t::INDEX_MAIL));
        letter.set_amount(3);
        letter.set_zielpos(a_pos);
        letter.set_ziel(a);
        letter.set_zwischenziel(a);
        b->add_ware_to_halt(letter);
        ASSERT_TRUE(b->recall_ware(letter, 3));
        a->book(9, haltestelle_t::HALT_STAT_HAPPY);
        // Loading recomputes the status with this month's waiting row: as a running game does.
        a->recalc_status();
        b->recalc_status();
        ASSERT_TRUE(world.save(file("a.sve").c_str(), mode, env_t::savegame_version_str, true));
        ASSERT_TRUE(world.load(file("a.sve").c_str()));
        ASSERT_EQ(haltestelle_t::alle_haltestellen.get_count(), 2u);
        halthandle_t la, lb;
        // A handle with the saved number is bound only if loading put a stop at that number again.
        la.set_id(a_id);
        lb.set_id(b_id);
        ASSERT_TRUE(la.is_bound() && lb.is_bound());
        EXPECT_EQ(la->get_basis_pos(), a_pos);
        EXPECT_STREQ(la->get_name(), "Alpha");
        EXPECT_EQ(haltestelle_t::get_halt_by_name("Beta"), lb);
        EXPECT_EQ(la->get_owner(), world.get_player(0));
        EXPECT_EQ(la->get_ware_summe(pas_desc()), 17u);
        EXPECT_EQ(la->get_finance_history(0, haltestelle_t::HALT_STAT_HAPPY), 9);
        EXPECT_NE(haltestelle_t::get_rerouting_status(), 1) << "connections rebuilt while loading";
        ASSERT_TRUE(world.save(file("b.sve").c_str(), mode, env_t::savegame_version_str, true));
        const std::vector<char> fa = bytes_of(file("a.sve")), fb = bytes_of(file("b.sve"));
        // Compared as a truth value, so a failure prints the two sizes instead of both files.
        EXPECT_TRUE(fa == fb) << "sizes " << fa.size() << " and " << fb.size();
    }
}

} // namespace

namespace {

TEST_F(halt_rdwr_test, a_quarter_turn_of_the_map_links_the_stops_to_the_turned_factories) {
    // (2, 1) lies diagonally beside A's tile (1, 0), near enough for A to be linked to the
    // factory.
    recording_factory_t* fab = factory_at(koord(2, 1));
    a->verbinde_fabriken();
    ASSERT_TRUE(a->get_fab_list().is_contained(fab));
    // Kept from before the turn, to prove that the factory really moved and the link was not
    // simply left alone.
    const koord fab_before = fab->get_pos().get_2d();
    world.rotate90();
    EXPECT_NE(fab->get_pos().get_2d(), fab_before);
    // One entry and not two: the link is renewed after the turn, not added to the old one.
    EXPECT_EQ(a->get_fab_list().get_count(), 1u);
    EXPECT_TRUE(a->get_fab_list().is_contained(fab));
    EXPECT_EQ(a->get_init_pos(), koord(2, 0)) << "(0, 0) on a map 3 high";
}

} // namespace

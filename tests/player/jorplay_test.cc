// The company: names, the floating-text rules of bookings, affordability, and the month
// change with its overdraft, bankruptcy and network clean-up rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "descriptor/sound_desc.h"
#include "display/viewport.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "jortool.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "sound/sound.h"
#include "world_fixture.h"

namespace {

// Fixture with a map, a known view position and freeplay switched off, since freeplay would hide
// the rules on debt and affordability.
class company_test : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        make_map(16, 16);
        world.get_viewport()->change_world_position(koord(4, 4));
        view = world.get_viewport()->get_world_position();
        world.get_settings().set_freeplay(false);
    }
    void TearDown() override {
        // Windows and the network flag are shared by the whole test program, so they are reset
        // here and do not leak into the next test.
        destroy_all_win(true);
        env_t::networkmode = false;
        world_test_t::TearDown();
    }
    // Creates the company on first use. A slot that the world has emptied is filled again, which
    // the January test relies on.
    player_t* company(uint8 nr) {
        if (!world.get_player(nr)) world.init_new_player(nr, player_t::HUMAN);
        return world.get_player(nr);
    }
    koord view;
};

} // namespace

TEST_F(company_test, names_and_owners) {
    // The default name carries the slot number less one, so slot 0 reads -1.
    EXPECT_STREQ(company(0)->get_name(), "player -1");
    EXPECT_STREQ(company(1)->get_name(), "player 0");
    EXPECT_STREQ(company(3)->get_name(), "player 2");
    company(3)->set_name(std::string(300, 'n').c_str());
    // Names are cut at 255 characters.
    EXPECT_EQ(std::string(company(3)->get_name()), std::string(255, 'n'));
    EXPECT_TRUE(company(1)->is_public_service());
    // Things without an owner are open to all companies. Slot 1, the public service, may also act
    // on what belongs to others.
    EXPECT_TRUE(player_t::check_owner(nullptr, company(3)));
    EXPECT_TRUE(player_t::check_owner(company(3), company(3)));
    EXPECT_TRUE(player_t::check_owner(company(3), company(1)));
    EXPECT_FALSE(player_t::check_owner(company(3), company(0)));
}

TEST_F(company_test, bookings_reach_the_accounts_and_float_near_the_view) {
    struct case_t {
        const char* name;
        uint8 nr;
        sint64 amount;
        koord pos;
        size_t texts;
    } cases[] = {
        {"revenue near the view", 0, 15000, view, 1},
        {"a cost shows too", 0, -20000, view, 1},
        {"zero shows nothing", 0, 0, view, 0},
        {"the public service shows nothing", 1, 15000, view, 0},
        {"far away", 0, 15000, view + koord(3000, 0), 0},
    };
    for (const case_t& c : cases) {
        player_t* p = company(c.nr);
        while (!p->get_messages().empty()) p->age_messages(0);
        // The texts of the case before have been aged away first, as otherwise a new amount on the
        // same tile would be added to the old text and the count would prove nothing.
        const sint64 cash = p->get_finance()->get_account_balance();
        p->book_revenue(c.amount, c.pos, road_wt, 0);
        EXPECT_EQ(p->get_messages().get_count(), c.texts) << c.name;
        EXPECT_EQ(p->get_finance()->get_account_balance(), cash + c.amount) << c.name;
    }
    player_t* p = company(0);
    p->book_new_vehicle(-5000, view, road_wt);
    p->book_transported(7, road_wt, 1);
    // The figures over all transport types are only read after this calculation.
    p->get_finance()->calc_finance_history();
    const finance_t& f = *p->get_finance();
    EXPECT_EQ(f.get_history_veh_month(TT_ROAD, 0, ATV_NEW_VEHICLE), -5000);
    // A purchase of -5000 counts as 5000 of assets.
    EXPECT_EQ(f.get_history_veh_month(TT_ALL, 0, ATV_NON_FINANCIAL_ASSETS), 5000);
    EXPECT_EQ(f.get_history_veh_year(TT_ROAD, 0, ATV_TRANSPORTED_MAIL), 7);
    // The sum of slot 0 alone: the 15000 of the public service and the price of the vehicle are
    // not in it.
    EXPECT_EQ(p->get_revenue(0), 15000 - 20000 + 15000);
}

TEST_F(company_test, affordability) {
    player_t* p = company(3);
    p->get_finance()->set_account_balance(1000);
    // Costs are negative. Spending the balance down to exactly 0 is allowed, one more is not.
    EXPECT_TRUE(p->can_afford(-1000));
    EXPECT_FALSE(p->can_afford(-1001));
    EXPECT_TRUE(company(1)->can_afford(-1000000000)) << "the public service";
    world.get_settings().set_freeplay(true);
    EXPECT_TRUE(p->can_afford(-1000000000));
}

TEST_F(company_test, another_company_in_debt_with_maintenance_is_removed_uncharged) {
    player_t* p = company(3);
    p->add_maintenance(100, road_wt);
    p->get_finance()->set_account_balance(-1);
    // A false result tells the caller to remove the company. It comes before the charge and before
    // the age is counted, so both stay as they were.
    EXPECT_FALSE(p->new_month());
    EXPECT_EQ(p->get_finance()->get_account_balance(), -1) << "not charged";
    EXPECT_EQ(p->get_player_age(), 0);

    // A balance of 0 is no debt. The month goes through, and its maintenance then pushes the
    // account below zero, which sets up the freeplay case.
    p->get_finance()->set_account_balance(0);
    EXPECT_TRUE(p->new_month()) << "no debt";
    EXPECT_LT(p->get_finance()->get_account_balance(), 0) << "charged";
    EXPECT_EQ(p->get_player_age(), 1);

    // In freeplay the overdraft only counts.
    world.get_settings().set_freeplay(true);
    EXPECT_TRUE(p->new_month());
    EXPECT_EQ(p->get_account_overdrawn(), 1);
}

// For the active player's company new_month still returns true, so the company is not removed. The
// end shows in the game loop being stopped.
TEST_F(company_test, the_players_own_company_goes_bankrupt_by_stopping_the_game) {
    player_t* p = company(0);
    ASSERT_EQ(world.get_active_player(), p);
    p->get_finance()->set_account_balance(-1);
    EXPECT_TRUE(p->new_month());
    EXPECT_TRUE(world.is_loop_finished());
    EXPECT_FALSE(env_t::quit_jorvalund) << "the program stays";
}

TEST_F(company_test, network_dummies_go_and_abandoned_companies_lose_their_password) {
    env_t::networkmode = true;
    world.get_settings().set_remove_dummy_player_months(6);
    world.get_settings().set_unprotect_abandoned_player_months(3);
    // Slot 0 shows that neither rule touches it, slot 3 that both apply.
    for (uint8 nr : {0, 3}) {
        player_t* p = company(nr);
        // One byte other than zero makes the hash count as set.
        p->access_password_hash().hash[0] = 7;
        p->unlock(false, false);
        int months = 0;
        while (months < 12 && p->new_month()) months++;
        // months counts the calls that returned true. Slot 3 passes 6 and is given up on the
        // seventh, slot 0 runs to the limit of 12. The password of slot 3 falls earlier, after 3
        // months, and opens the company.
        EXPECT_EQ(months, nr == 3 ? 6 : 12) << int(nr);
        EXPECT_EQ(p->access_password_hash().empty(), nr == 3) << int(nr);
        EXPECT_EQ(p->is_locked(), nr != 3) << int(nr);
    }
}

TEST(company_death, a_number_beyond_the_slots_stops_the_program) {
    // In this style the child process starts the test program anew instead of going on from a
    // fork, which matters when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(player_t(16), "outside 0-15");
}

// In January outside freeplay the world removes companies of slot 2 and above that have
// nothing left: no wealth, no maintenance, no convoys.
TEST_F(company_test, the_world_removes_spent_companies_in_january) {
    struct case_t {
        const char* name;
        uint8 nr;
        sint64 cash;
        uint8 month; // before the change
        bool removed;
    } cases[] = {
        {"spent in December", 3, 0, 11, true},
        {"spent in May", 3, 0, 4, false},
        {"some cash left", 3, 1, 11, false},
        {"the user's company", 0, 0, 11, false},
    };
    for (const case_t& c : cases) {
        player_t* p = company(c.nr);
        p->get_finance()->set_account_balance(c.cash);
        // Months count from 0, so 11 is December and the step leads into January, while 4 is May
        // and leads into June.
        world.set_date(1950, c.month, 0);
        world.step_month();
        // The world is asked by number because p may point to a deleted company here.
        EXPECT_EQ(world.get_player(c.nr) == nullptr, c.removed) << c.name;
    }
}

TEST_F(company_test, a_removed_company_closes_its_finance_window) {
    company(3);
    // The window number is a base plus the slot, so the two windows differ only in the company
    // they belong to.
    create_win(new gui_frame_t("finances"), w_info, magic_finances_t + 3);
    create_win(new gui_frame_t("finances"), w_info, magic_finances_t + 4);
    world.remove_player(3);
    EXPECT_EQ(win_get_magic(magic_finances_t + 3), nullptr);
    EXPECT_NE(win_get_magic(magic_finances_t + 4), nullptr) << "another company's window stays";
}

namespace {

// A short mono 16-bit WAV file in the test folder; the caller removes it.
std::string write_click_wav() {
    const std::string path = ::testing::TempDir() + "jor_" + std::to_string(getpid()) + "_click.wav";
    FILE* f = fopen(path.c_str(), "wb");
    // The path is returned even if the file cannot be created; the caller then finds out when it
    // loads the sample.
    if (!f) return path;
    // WAV numbers have their low byte first. Writing byte by byte keeps that order on any machine.
    auto u32 = [f](uint32 v) {
        for (int i = 0; i < 4; i++) fputc((v >> (8 * i)) & 0xFF, f);
    };
    auto u16 = [f](uint16 v) {
        fputc(v & 0xFF, f);
        fputc(v >> 8, f);
    };
    // About 0.9 seconds at 22050 Hz, or 40000 bytes of samples.
    const uint32 frames = 20000;
    fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out the first eight bytes of the file: 36 bytes of header plus 40000 of
    // samples.
    u32(36 + frames * 2);
    fwrite("WAVEfmt ", 1, 8, f);
    // Format block of 16 bytes: PCM, one channel, the sample rate, bytes per second, bytes per
    // frame and bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(22050 * 2);
    u16(2);
    u16(16);
    fwrite("data", 1, 4, f);
    u32(frames * 2);
    // A square wave that changes every 20 frames. As a signed number 0xD000 is -0x3000, so it
    // swings evenly around zero.
    for (uint32 i = 0; i < frames; i++) u16((i / 20) % 2 ? 0x3000 : 0xD000);
    fclose(f);
    return path;
}

} // namespace

TEST_F(company_test, tool_results_sound_at_full_volume_wherever_the_view_stands) {
    ASSERT_TRUE(dr_init_sound());
    // Playback is paused and the test mixes by hand, so that the sample cannot run out between the
    // call and the checks.
    dr_pause_sound(true);
    const std::string wav = write_click_wav();
    const int sample = dr_load_sample(wav.c_str());
    // Removed before the check, so the file does not stay behind if loading failed.
    remove(wav.c_str());
    ASSERT_GE(sample, 0);
    const bool saved_mute = env_t::mute_sound;
    const int saved_volume = env_t::global_volume;
    const sint16 saved_failure = sound_desc_t::compatible_sound_id[10];
    env_t::mute_sound = false;
    env_t::global_volume = 255;
    // Entry 10 is the sound of a refused tool. It gets the same sample as the success sound, so
    // both rows can expect one number.
    sound_desc_t::compatible_sound_id[10] = (sint16)sample;
    world.switch_active_player(0, true);
    world.set_sound(false); // the world's own sounds are off: these do not go through them
    tool_t tool;
    tool.ok_sound = (sint16)sample;
    struct row_t {
        const char* what;
        const char* err;
    } rows[] = {{"success", nullptr}, {"error", "Das geht nicht"}};
    for (const row_t& r : rows) {
        // Mixing half a megabyte plays out what the row before started. Sample 255 then marks the
        // channel as free.
        std::vector<uint8> drain(1 << 19);
        dr_mix_sound(drain.data(), (int)drain.size());
        ASSERT_EQ(dr_get_sound_channel(0).sample, 255) << r.what;
        // The tile lies in the corner of the map, away from the view at (4, 4), and the volume
        // must not drop for that.
        company(0)->tell_tool_result(&tool, koord3d(15, 15, 0), r.err);
        EXPECT_EQ(dr_get_sound_channel(0).sample, sample) << r.what;
        EXPECT_EQ(dr_get_sound_channel(0).volume, 127) << r.what << ": the loudest the mixer plays";
    }
    // The last sound is played out as well before the shared settings are put back.
    std::vector<uint8> drain(1 << 19);
    dr_mix_sound(drain.data(), (int)drain.size());
    sound_desc_t::compatible_sound_id[10] = saved_failure;
    env_t::global_volume = saved_volume;
    env_t::mute_sound = saved_mute;
    dr_pause_sound(false);
}

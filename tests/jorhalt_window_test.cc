// A stop's window (opened once, titled with the stop's name, renamed with it) and whether
// another stop's buildings lie within a stop's coverage.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/halt_info.h"
#include "gui/jorwin.h"
#include "stops_kit.h"

namespace {

class halt_window_test : public stops_test {};

TEST_F(halt_window_test, the_window_opens_once_and_follows_the_name) {
    layout({"A-"});
    const halthandle_t a = stop('A');
    a->set_name("Harbour Street");
    const ptrdiff_t magic = magic_halt_info + a.get_id();
    a->open_info_window();
    auto* info = dynamic_cast<halt_info_t*>(win_get_magic(magic));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->get_halt(), a);
    EXPECT_STREQ(info->get_name(), "Harbour Street");
    // Nothing waits: the freight page is empty.
    info->update_components();
    EXPECT_STREQ(info->get_freight_text(), "");
    const int open = win_get_open_count();
    a->open_info_window();
    EXPECT_EQ(win_get_open_count(), open);
    EXPECT_EQ(win_get_magic(magic), info);
    a->set_name("Mill Lane");
    EXPECT_STREQ(info->get_name(), "Mill Lane");
    // A removed stop takes its window along.
    haltestelle_t::destroy(a);
    stops.erase('A');
    EXPECT_EQ(win_get_magic(magic), nullptr);
}

TEST_F(halt_window_test, buildings_of_another_stop_within_coverage) {
    world.get_settings().set_station_coverage(2);
    struct {
        const char* row;
        bool covered;
    } cases[] = {
        {"A-B--", true},
        {"A--B-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        layout({c.row});
        EXPECT_EQ(stop('A')->is_halt_covered(stop('B')), c.covered);
        EXPECT_EQ(stop('B')->is_halt_covered(stop('A')), c.covered);
    }
    // Only building tiles count; an unbound stop covers nothing.
    layout({"A-B--"});
    grund_t* gr = ground(2, 0);
    obj_t* building = gr->suche_obj(obj_t::gebaeude);
    gr->obj_remove(building);
    EXPECT_FALSE(stop('A')->is_halt_covered(stop('B')));
    gr->obj_add(building);
    EXPECT_FALSE(stop('A')->is_halt_covered(halthandle_t()));
}

} // namespace

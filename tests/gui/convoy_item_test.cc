// The convoy entry of combo boxes and lists: full name, status colour and renaming through the
// rename tool only for a new non-empty name; a gone convoy's entry is invalid.
#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "display/colors.h"
#include "gui/convoy_item.h"
#include "jortool_rename.h"
#include "tool_recorder.h"

namespace {

class convoy_item_test : public convoy_world {
protected:
    void SetUp() override {
        convoy_world::SetUp();
        draw({"A-B"});
    }
};

TEST_F(convoy_item_test, shows_the_full_name_and_renames_by_tool) {
    convoihandle_t cnv = convoy(at(1, 0), vehicle_spec_t{}, 1, {at(0, 0), at(2, 0)});
    convoy_scrollitem_t item(cnv);
    EXPECT_STREQ(item.get_text(), cnv->get_name());
    EXPECT_EQ(item.get_color(), cnv->get_status_color());
    EXPECT_TRUE(item.is_editable());
    tool_recorder_t rec;
    for (const char* same : {(const char*)nullptr, "", cnv->get_name()}) item.set_text(same);
    EXPECT_TRUE(rec.calls.empty());
    item.set_text("Express, late");
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].id, tool_rename_t::ID);
    EXPECT_EQ(rec.calls[0].param, "c" + std::to_string(cnv.get_id()) + ",Express, late");
    EXPECT_EQ(rec.calls[0].player_nr, owner->get_player_nr());

    cnv->destroy();
    made.clear();
    EXPECT_FALSE(item.is_valid());
    EXPECT_STREQ(item.get_text(), "");
    EXPECT_EQ(item.get_color(), color_idx_to_rgb(155));
    item.set_text("Ghost");
    EXPECT_EQ(rec.calls.size(), 1u);
}

} // namespace

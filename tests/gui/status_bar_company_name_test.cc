// The status bar shows the active company's name as get_name() translates it: with the shipped
// English texts no company may read as its raw name key ("player -1" for the player's own).
#include <gtest/gtest.h>
#include <string>

#include "player/jorplay.h"
#include "shipped_texts.h"

namespace {

TEST(status_bar_company_name, the_shipped_english_texts_name_every_company_slot) {
    const shipped_texts_t texts("company_names");
    ASSERT_TRUE(texts.is_loaded());
    for (uint8 nr = 0; nr < 16; nr++) {
        const player_t company(nr);
        const std::string name = company.get_name();
        EXPECT_EQ(name.rfind("player ", 0), std::string::npos) << "slot " << (int)nr << ": " << name;
    }
    EXPECT_STREQ(player_t(0).get_name(), "Your company");
    EXPECT_STREQ(player_t(1).get_name(), "Public service");
}

} // namespace

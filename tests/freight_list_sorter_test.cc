/*
 * Checks the text that freight_list_sorter_t::sort_freight writes for a set of packets: headings,
 * row order, merged rows and capacity figures. The fixture lays out five named stops, w builds
 * packets between them, and text runs the sorter into a buffer and returns the result. The tests
 * then compare whole strings, so spacing, blank lines and row order all count, except where only
 * the first heading matters.
 */
#include <gtest/gtest.h>

#include "freight_list_sorter.h"
#include "stops_kit.h"
#include "utils/cbuffer.h"
#include "utils/log_capture.h"

namespace {
class freight_list_test : public stops_test {
protected:
    // The names run in the same alphabetical order as the letters A to E, so a list sorted by name
    // is also sorted by letter.
    void SetUp() override {
        stops_test::SetUp();
        layout({"A---B---C---D---E", "................."});
        const char* names[] = {"Aby", "Bay", "Cove", "Dale", "Ely"};
        for (int i = 0; i < 5; i++) stop((char)('A' + i))->set_name(names[i]);
    }
    // A packet for the stop named by letter ziel, transferring at via (0: none).
    ware_t w(const goods_desc_t* g, uint32 amount, char ziel, char via) {
        ware_t p = packet(g, amount, stop(ziel)->get_basis_pos());
        p.set_ziel(stop(ziel));
        // With via 0 the transfer stays as packet left it, and the expected rows then show no via
        // part.
        if (via) p.set_zwischenziel(stop(via));
        return p;
    }
    // Copies the packets into the container the sorter takes and returns a std::string, so the
    // result outlives the local buffer. Without full the headings show plain sums, with it
    // amount/capacity.
    std::string text(const std::vector<ware_t>& packets, freight_list_sorter_t::sort_mode_t mode,
                     const slist_tpl<ware_t>* full = nullptr, const char* what = "waiting") {
        vector_tpl<ware_t> v;
        for (const ware_t& p : packets) v.append(p);
        cbuffer_t buf;
        freight_list_sorter_t::sort_freight(v, buf, mode, full, what);
        return buf.get_str();
    }
};
} // namespace

TEST_F(freight_list_test, headings_group_categories_and_lines_name_destinations) {
    ware_t placeholder = w(pas, 9, 'B', 'B');
    placeholder.set_index(goods_manager_t::INDEX_NONE);
    // Grain and wood share one heading, 6 + 7 = 13, and rows stay grouped by goods before the sort
    // mode applies: Ely for grain precedes Dale for wood. The placeholder's 9 and the coal packet
    // of 0 leave no trace, so the passengers sum to 5 + 3 = 8. A transfer equal to the
    // destination, as for wood, prints no via.
    const std::vector<ware_t> packets = {w(pas, 5, 'E', 'C'),  w(grain, 6, 'E', 0), w(mail, 2, 'D', 'C'),
                                         w(wood, 7, 'D', 'D'), placeholder,         w(coal, 0, 'E', 'C'),
                                         w(coal, 4, 'E', 'C'), w(pas, 3, 'B', 'B')};
    EXPECT_EQ(text(packets, freight_list_sorter_t::by_name), "8units Passagiere waiting\n"
                                                             "  3units Passagiere > Bay\n"
                                                             "  5units Passagiere > Elyvia Cove\n"
                                                             "\n2units Post waiting\n"
                                                             "  2units Post > Dalevia Cove\n"
                                                             "\n4units CATEGORY_03 waiting\n"
                                                             "  4units Coal > Elyvia Cove\n"
                                                             "\n13units CATEGORY_05 waiting\n"
                                                             "  6units Grain > Ely\n"
                                                             "  7units Wood > Dale\n");
    // By amount: the larger packet first within its goods.
    EXPECT_EQ(text({w(pas, 3, 'B', 'B'), w(pas, 5, 'E', 'C')}, freight_list_sorter_t::by_amount),
              "8units Passagiere waiting\n"
              "  5units Passagiere > Elyvia Cove\n"
              "  3units Passagiere > Bay\n");
    // By transfer: packets without one come first, then by the transfer's name.
    EXPECT_EQ(
        text({w(pas, 1, 'A', 'D'), w(pas, 2, 'E', 0), w(pas, 3, 'B', 'C')}, freight_list_sorter_t::by_via),
        "6units Passagiere waiting\n"
        "  2units Passagiere > Ely\n"
        "  3units Passagiere > Bayvia Cove\n"
        "  1units Passagiere > Abyvia Dale\n");
    // A lost destination reads "Error in Routing" and sorts first.
    ware_t lost = w(pas, 4, 'E', 0);
    lost.set_ziel(halthandle_t());
    EXPECT_EQ(text({w(pas, 2, 'B', 'B'), lost}, freight_list_sorter_t::by_name),
              "6units Passagiere waiting\n"
              "  4units Passagiere > Error in Routing\n"
              "  2units Passagiere > Bay\n");
    // A factory packet names its factory and target.
    ware_t to_fab = w(coal, 5, 'E', 'C');
    to_fab.set_to_factory(true);
    // The row takes its target from this position rather than from stop E. No factory stands
    // there, hence the invalid name with the coordinates, while the transfer is still appended.
    to_fab.set_zielpos(koord(2, 1));
    EXPECT_EQ(text({to_fab}, freight_list_sorter_t::by_name),
              "5units CATEGORY_03 waiting\n  5units Coal > Invalid Factory <2,1>via Cove\n");
    EXPECT_EQ(text({}, freight_list_sorter_t::by_name), "");
}

TEST_F(freight_list_test, summing_by_transfer_merges_the_same_way_and_keeps_the_excess) {
    // The packets for E and D share transfer C and merge into 5 + 4 = 9 without a destination. The
    // one ending at C keeps its own row.
    EXPECT_EQ(text({w(pas, 5, 'E', 'C'), w(pas, 4, 'D', 'C'), w(pas, 2, 'C', 'C')},
                   freight_list_sorter_t::by_via_sum),
              "11units Passagiere waiting\n"
              "  9units Passagiere > via Cove\n"
              "  2units Passagiere > Cove\n");
    const uint32 max = ware_t::GOODS_AMOUNT_LIMIT;
    // The merged row stops at the limit and is marked >=, while the heading still counts the 10
    // above it.
    EXPECT_EQ(text({w(pas, max, 'E', 'C'), w(pas, 10, 'D', 'C')}, freight_list_sorter_t::by_via_sum),
              std::to_string((uint64)max + 10) + "units Passagiere waiting\n  >=" + std::to_string(max) +
                  "units Passagiere > via Cove\n");
    // Heading sums of 32 bits and beyond.
    std::vector<ware_t> many(512, w(pas, max, 'B', 'B'));
    // The limit is 8388607, so 512 full packets plus 511 give exactly 4294967295, the largest
    // 32-bit value.
    many.push_back(w(pas, 511, 'B', 'B'));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this heading.
    EXPECT_EQ(text(many, freight_list_sorter_t::by_name).rfind("4294967295units Passagiere waiting\n", 0),
              0u);
    // One unit more no longer fits 32 bits, so the heading keeps the largest value and gains a
    // leading >.
    many.push_back(w(pas, 1, 'B', 'B'));
    EXPECT_EQ(text(many, freight_list_sorter_t::by_name).rfind(">4294967295units Passagiere waiting\n", 0),
              0u);
}

TEST_F(freight_list_test, capacity_lists_head_every_category_of_a_convoy) {
    slist_tpl<ware_t> full;
    ware_t cap_mail(mail), cap_grain(grain);
    // In the capacity list a packet's amount is the room for its category, the figure after the
    // slash.
    cap_mail.set_amount(10);
    cap_grain.set_amount(50);
    full.append(cap_mail);
    full.append(cap_grain);
    EXPECT_EQ(text({w(grain, 6, 'E', 0)}, freight_list_sorter_t::by_name, &full, "loaded"),
              "0/10units Post loaded\n"
              "\n6/50units CATEGORY_05 loaded\n"
              "  6units Grain > Ely\n");
    // Without cargo the capacity headings still appear, whereas an empty list without capacities
    // gives empty text.
    EXPECT_EQ(text({}, freight_list_sorter_t::by_name, &full, "loaded"),
              "0/10units Post loaded\n\n0/50units CATEGORY_05 loaded\n");
    // Cargo the capacity list does not name uses the list up; no heading follows it.
    EXPECT_EQ(
        text({w(grain, 6, 'E', 0), w(coal, 1, 'E', 0)}, freight_list_sorter_t::by_name, &full, "loaded"),
        "0/10units Post loaded\n"
        "\n0/50units CATEGORY_05 loaded\n"
        "  1units Coal > Ely\n"
        "  6units Grain > Ely\n");
}

TEST_F(freight_list_test, an_unknown_sort_mode_is_logged_and_sorts_by_amount) {
    log_capture_t log;
    // 7 matches none of the modes, and the 5 before the 3 shows the order by amount.
    EXPECT_EQ(text({w(pas, 3, 'B', 'B'), w(pas, 5, 'E', 'C')}, (freight_list_sorter_t::sort_mode_t)7),
              "8units Passagiere waiting\n"
              "  5units Passagiere > Elyvia Cove\n"
              "  3units Passagiere > Bay\n");
    EXPECT_NE(log.text().find("illegal sort mode!"), std::string::npos);
}

// The tree dialog under a real X server: "ignore climates" and a tree kind clicked in the
// dialog, then a click on the map plants one tree of that kind there.
#include "descriptor/tree_desc.h"
#include "gui/baum_edit.h"
#include "gui/jorwin.h"
#include "jortool_plant_tree.h"
#include "obj/baum.h"
#include "xdotool_slice.h"

namespace {

class tree_dialog_window_test : public xdotool_slice_t {
protected:
    tree_dialog_window_test() : xdotool_slice_t("tree_dialog_window_") {}
};

// Where the dialog's controls are on the screen, for a window at win.
class tree_dialog_probe_t : public baum_edit_frame_t {
public:
    using baum_edit_frame_t::baum_edit_frame_t;
    // Inside the first row of the list, in the left column.
    scr_coord first_row(scr_coord win) const {
        return win + get_pos() + get_components()[0]->get_pos() + tabs.get_pos() + cont_left.get_pos() +
               scl.get_pos() + scl.get_element(0)->get_pos() + scr_coord(5, 5);
    }
    // On the "ignore climates" box, in the right column.
    scr_coord climates_box(scr_coord win) const {
        return win + get_pos() + get_components()[1]->get_pos() + bt_climates.get_pos() + scr_coord(5, 5);
    }
};

TEST_F(tree_dialog_window_test, a_kind_chosen_in_the_dialog_is_planted_by_a_click_on_the_map) {
    make();
    world.get_settings().set_no_trees(false);
    ASSERT_GT(baum_t::get_count(), 0u);
    auto* w = new tree_dialog_probe_t(player);
    create_win(200, 40, w, w_info, magic_edit_tree);
    const scr_coord at = win_get_pos(w);

    // An empty land square on the screen below the window.
    koord3d target = koord3d::invalid;
    for (sint16 y = 0; y < world.get_size().y && target == koord3d::invalid; y++) {
        for (sint16 x = 0; x < world.get_size().x; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            if (!gr || gr->is_water() || gr->get_top() != 0 || gr->get_grund_hang() != slope_t::flat)
                continue;
            const scr_coord p = tile(gr->get_pos());
            if (!on_map(p) || covers(w, p) || p.y < at.y + w->get_windowsize().h + 40) continue;
            target = gr->get_pos();
            break;
        }
    }
    ASSERT_NE(target, koord3d::invalid) << "no free square on the screen";

    click(w->climates_box(at));
    EXPECT_TRUE(w->bt_climates.pressed);
    click(w->first_row(at));
    ASSERT_NE(w->get_desc(), nullptr) << "no kind chosen by the click";
    ASSERT_EQ(world.get_tool(player->get_player_nr()), &baum_edit_frame_t::get_tool());
    EXPECT_EQ(std::string(baum_edit_frame_t::get_param().get_str()),
              "10," + std::string(w->get_desc()->get_name()));

    click(tile(target));
    const grund_t* gr = world.lookup_kartenboden(target.get_2d());
    const auto* tree = static_cast<const baum_t*>(gr->suche_obj(obj_t::baum));
    ASSERT_NE(tree, nullptr) << "no tree planted at " << target.get_str();
    EXPECT_EQ(tree->get_desc(), w->get_desc());
}

} // namespace

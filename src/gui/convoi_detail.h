// The vehicle details page of the convoy window: power, distance, length, resale value and bonus
// speed of the convoy, its sell and withdraw buttons, and one block per vehicle. The buttons only
// hand change-convoy commands to the world; the blocks follow the convoy's vehicles.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrollpane.h"
#include "tpl/vector_tpl.h"

class loadsave_t;
class vehicle_t;

class convoi_detail_t : public gui_aligned_container_t, private action_listener_t {
public:
    // A null handle gives an empty panel (what a restored window reads into before it knows
    // its convoy).
    explicit convoi_detail_t(convoihandle_t cnv);
    ~convoi_detail_t() override;

    // Builds the layout and the vehicle blocks for cnv.
    void init(convoihandle_t cnv);
    // Refreshes the five convoy labels.
    void update_labels();
    // The vehicle list's scroll offsets.
    void rdwr(loadsave_t* file);
    void draw(scr_coord offset) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // For tests.
    button_t& get_sale_button() { return sale_button; }
    button_t& get_withdraw_button() { return withdraw_button; }
    const gui_label_buf_t& get_power_label() const { return label_power; }
    const gui_label_buf_t& get_odometer_label() const { return label_odometer; }
    const gui_label_buf_t& get_resale_label() const { return label_resale; }
    const gui_label_buf_t& get_length_label() const { return label_length; }
    const gui_label_buf_t& get_speed_label() const { return label_speed; }
    const gui_aligned_container_t& get_vehicle_list() const { return container; }

private:
    // Makes one block per vehicle of the convoy, for the convoy's current income speed.
    void build_vehicle_blocks();
    // Whether the vehicles are still those the blocks were built for.
    bool blocks_current() const;

    gui_aligned_container_t container;
    gui_scrollpane_t scrolly;
    gui_label_buf_t label_power, label_odometer, label_resale, label_length, label_speed;
    convoihandle_t cnv;
    button_t sale_button;
    button_t withdraw_button;
    // The vehicles the blocks show, compared only, never followed.
    vector_tpl<const vehicle_t*> shown;
};

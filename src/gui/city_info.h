// The information window of one town: its name to edit (the title follows it), statistics, the
// growth switch, maps of its passengers' destinations and charts of its history by years and
// months. It changes nothing itself: renames and the growth switch are tools for the public player.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_button_to_chart_array.h"
#include "gui/components/gui_chart.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"
#include "jortypes.h"

class gui_city_minimap_t;
class stadt_t;

class city_info_t : public gui_frame_t, private action_listener_t {
public:
    // A null town gives an empty window that rdwr fills.
    explicit city_info_t(stadt_t* city);
    // Sends a pending rename and keeps the shown curves in the town for its next window.
    ~city_info_t() override;

    stadt_t* get_city() const { return city; }
    // Builds the layout for the town.
    void init();
    // Writes the five statistics labels.
    void update_labels();
    // Takes over the town's growth flag and, after a rename, its name.
    void update_data();
    // Takes the town's name into the field and the title.
    void reset_city_name();
    // Sends the field's text as the town's new name unless another rename came first.
    void rename_city();

    uint32 get_rdwr_id() override;
    // Size, the town's place in the world's list, chart buttons and page; a restored window
    // whose town is not in the list closes itself after reading.
    void rdwr(loadsave_t* file) override;
    const char* get_help_filename() const override { return "citywindow.txt"; }
    bool has_min_sizer() const override { return true; }
    koord3d get_weltpos(bool going) override;
    bool is_weltpos() override;
    // Also makes the minimap show this town's destinations whenever the window is told of
    // itself or brought to the top.
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord pos, scr_size size) override;
    void map_rotate90(sint16 new_ysize) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // For tests.
    gui_textinput_t& get_name_input() { return name_input; }
    button_t& get_allow_growth() { return allow_growth; }
    gui_tab_panel_t& get_tabs() { return year_month_tabs; }
    const gui_chart_t& get_chart() const { return chart; }
    const gui_chart_t& get_mchart() const { return mchart; }
    gui_city_minimap_t* get_pax_map() const { return pax_map; }
    const gui_button_to_chart_array_t& get_button_to_chart() const { return button_to_chart; }
    const gui_label_buf_t& get_label(int i) const;

private:
    char name[256];
    char old_name[256];
    stadt_t* city;
    gui_textinput_t name_input;
    button_t allow_growth;
    gui_label_buf_t lb_size, lb_buildings, lb_border, lb_unemployed, lb_homeless;
    gui_tab_panel_t year_month_tabs;
    gui_aligned_container_t container_year, container_month;
    gui_chart_t chart, mchart;
    gui_city_minimap_t* pax_map = nullptr;
    gui_button_to_chart_array_t button_to_chart;
    // The statistics column, measured again when a label's text changes its width.
    gui_aligned_container_t* stats = nullptr;
};

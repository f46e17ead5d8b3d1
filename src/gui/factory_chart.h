// The two chart tabs of the factory window: the month history of every input and output good,
// and the factory's production, power, boosts and passengers and mail with demand lines. The
// curves read the factory's own history tables; only the six reference values are copied.
#pragma once

#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button_to_chart_array.h"
#include "gui/components/gui_chart.h"
#include "gui/components/gui_tab_panel.h"

class fabrik_t;
class loadsave_t;

class factory_chart_t : public gui_aligned_container_t {
public:
    explicit factory_chart_t(const fabrik_t* factory = nullptr);
    ~factory_chart_t() override;

    // Stores the factory and, when there is one, builds both tabs anew.
    void set_factory(const fabrik_t* factory);
    // Takes the factory's current demands as the demand lines; before every draw.
    void update();
    // The tabs "Goods" and "Production/Boost"; the factory window moves them into its own panel.
    gui_tab_panel_t* get_tab_panel() { return &tab_panel; }
    // Which curves are shown.
    void rdwr(loadsave_t* file);

    const gui_chart_t& get_goods_chart() const { return goods_chart; }
    const gui_chart_t& get_prod_chart() const { return prod_chart; }
    gui_aligned_container_t& get_goods_cont() { return goods_cont; }
    gui_aligned_container_t& get_prod_cont() { return prod_cont; }
    const gui_button_to_chart_array_t& get_buttons() const { return button_to_chart; }
    sint64 get_ref_line(int i) const { return prod_ref_line_data[i]; }

private:
    void build_goods();
    void build_production();

    const fabrik_t* factory = nullptr;
    gui_tab_panel_t tab_panel;
    gui_aligned_container_t goods_cont;
    gui_chart_t goods_chart;
    gui_aligned_container_t prod_cont;
    gui_chart_t prod_chart;
    sint64 prod_ref_line_data[6] = {};
    gui_button_to_chart_array_t button_to_chart;
};

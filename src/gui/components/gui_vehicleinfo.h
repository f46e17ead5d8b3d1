// One vehicle's block in the convoy details: picture, name, date of manufacture, resale value,
// power, friction, estimated income, maintenance and freight. The vehicle must outlive the
// block; only resale value, friction and freight are read again on each draw.
#pragma once

#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_textarea.h"
#include "utils/cbuffer.h"

class karte_t;
class vehicle_t;

class gui_vehicleinfo_t : public gui_aligned_container_t {
public:
    // speed (km/h) is the speed the income estimate is made for.
    gui_vehicleinfo_t(vehicle_t* v, int speed, karte_t* world);
    ~gui_vehicleinfo_t() override;

    // Refreshes resale value, friction and freight text.
    void update_labels();
    void draw(scr_coord offset) override;

    const vehicle_t* get_vehicle() const { return v; }
    int get_income_speed() const { return speed; }
    // The estimated income in hundredths: revenue of a full load at speed less running cost.
    static sint64 max_income(const vehicle_t* v, int speed);

private:
    vehicle_t* v;
    int speed;
    cbuffer_t freight_info;
    gui_label_buf_t label_resale;
    gui_label_buf_t label_friction;
    gui_textarea_t freight;
};

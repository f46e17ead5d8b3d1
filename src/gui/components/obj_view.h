// A world view that follows a map object (convoy and vehicle windows): centred on the object's
// exact place within its tile, reaching further down below aircraft. A deleted object is let go
// at once (the view then shows nothing), so a view never reads a vehicle that is gone.
#pragma once

#include "gui/components/world_view.h"

class obj_t;

class obj_view_t : public world_view_t {
public:
    obj_view_t(const obj_t* obj, scr_size size);
    ~obj_view_t() override;

    void set_size(scr_size size) override;
    void draw(scr_coord offset) override { internal_draw(offset, obj); }
    // The object's current position; koord3d::invalid once it is deleted.
    koord3d get_location() const override;
    void set_obj(const obj_t* o);
    // The object shown, null when there is none (any more).
    const obj_t* get_obj() const { return obj; }

private:
    // Every view showing obj lets it go; installed as the objects' deletion hook.
    static void forget(const obj_t* obj);
    sint16 dy_off() const;

    static vector_tpl<obj_view_t*> obj_views;
    const obj_t* obj;
};

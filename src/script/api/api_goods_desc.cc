#include "bauer/goods_manager.h"
#include "descriptor/goods_desc.h"
#include "script/api/api_exports.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api/export_desc.h"
#include "script/api_class.h"
#include "script/api_function.h"

using namespace script_api;

// Every descriptor class in one pass, bases first; a static member that cannot be made is left out.
void export_goods_desc(HSQUIRRELVM vm) {
    begin_desc_base_class(vm, "obj_desc_x", "extend_get", param<const obj_named_desc_t*>::tag());
    end_class(vm);

    begin_desc_base_class(vm, "obj_desc_time_x", "obj_desc_x", param<const obj_desc_timelined_t*>::tag());
    end_class(vm);

    begin_desc_base_class(vm, "obj_desc_transport_x", "obj_desc_time_x",
                          param<const obj_desc_transport_related_t*>::tag());
    end_class(vm);

    begin_desc_class(vm, "vehicle_desc_x", "obj_desc_transport_x", param<const vehicle_desc_t*>::getfunc());
    export_vehicle_desc_methods(vm);
    end_class(vm);

    begin_desc_class(vm, "tree_desc_x", "obj_desc_x", param<const tree_desc_t*>::getfunc());
    end_class(vm);

    begin_desc_class(vm, "building_desc_x", "obj_desc_time_x", param<const building_desc_t*>::getfunc());
    end_class(vm);

    begin_desc_class(vm, "way_desc_x", "obj_desc_transport_x", param<const way_desc_t*>::getfunc());
    end_class(vm);

    begin_desc_class(vm, "tunnel_desc_x", "obj_desc_transport_x", param<const tunnel_desc_t*>::getfunc());
    end_class(vm);

    begin_desc_class(vm, "bridge_desc_x", "obj_desc_transport_x", param<const bridge_desc_t*>::getfunc());
    end_class(vm);

    create_class(vm, "good_desc_list_x");
    export_good_desc_list_methods(vm);
    end_class(vm);

    begin_desc_class(vm, "good_desc_x", "obj_desc_x", param<const goods_desc_t*>::getfunc());
    create_slot(vm, "passenger", goods_manager_t::passengers, true);
    create_slot(vm, "mail", goods_manager_t::mail, true);
    export_good_desc_methods(vm);
    end_class(vm);

    begin_desc_class(vm, "sign_desc_x", "obj_desc_transport_x", param<const roadsign_desc_t*>::getfunc());
    end_class(vm);
}

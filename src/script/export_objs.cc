/*
 * Publishes the script interface in a VM by running the export functions in turn with the root
 * table on the stack, all between the start and end of type logging.
 */
#include "script/export_objs.h"

#include "script/api/api_control.h"
#include "script/api/api_exports.h"
#include "script/api/api_gui.h"
#include "script/api/api_simple.h"
#include "script/api_class.h"

void register_export_function(HSQUIRRELVM vm, bool scenario) {
    script_api::start_squirrel_type_logging(scenario ? "scenario" : "ai");
    sq_pushroottable(vm);
    export_city(vm);
    export_control(vm);
    export_convoy(vm);
    export_factory(vm);
    export_goods_desc(vm);
    export_gui(vm, scenario);
    export_halt(vm);
    export_line(vm);
    export_map_objects(vm);
    export_player(vm, scenario);
    // Only scenario VMs get these functions; export_gui and export_player receive the flag instead
    // and run for both kinds.
    if (scenario) export_scenario(vm);
    export_schedule(vm);
    export_settings(vm);
    export_simple(vm);
    export_string_methods(vm);
    export_tiles(vm);
    export_world(vm);
    export_pathfinding(vm);
    export_commands(vm);
    sq_poptop(vm);
    script_api::end_squirrel_type_logging();
}

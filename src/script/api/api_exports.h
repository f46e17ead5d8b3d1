// The exporters of the script classes for world objects, companies, vehicles and commands.
// Each fills its classes of the base script; the root table is on top of the stack.
#pragma once

#include "squirrel/squirrel.h"

void export_city(HSQUIRRELVM vm);
void export_convoy(HSQUIRRELVM vm);
void export_factory(HSQUIRRELVM vm);
void export_goods_desc(HSQUIRRELVM vm);
// Methods of vehicle_desc_x, good_desc_list_x and good_desc_x; each with its class on top.
void export_vehicle_desc_methods(HSQUIRRELVM vm);
void export_good_desc_list_methods(HSQUIRRELVM vm);
void export_good_desc_methods(HSQUIRRELVM vm);
void export_halt(HSQUIRRELVM vm);
void export_line(HSQUIRRELVM vm);
void export_map_objects(HSQUIRRELVM vm);
// The methods of tree_x, way_x, label_x and sign_x; export_map_objects calls it.
void export_map_ways(HSQUIRRELVM vm);
// The methods of building_x, once export_map_objects has made it; depot_x copies them when it
// is made after them.
void export_map_buildings(HSQUIRRELVM vm);
// The depot commands of depot_x, once export_map_objects has made it.
void export_map_depots(HSQUIRRELVM vm);
void export_player(HSQUIRRELVM vm, bool scenario);
void export_scenario(HSQUIRRELVM vm);
void export_schedule(HSQUIRRELVM vm);
void export_settings(HSQUIRRELVM vm);
void export_string_methods(HSQUIRRELVM vm);
void export_tiles(HSQUIRRELVM vm);
void export_world(HSQUIRRELVM vm);
void export_pathfinding(HSQUIRRELVM vm);
void export_commands(HSQUIRRELVM vm);

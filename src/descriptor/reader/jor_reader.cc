// The one list of all node readers. Naming each singleton here keeps the linker from dropping
// readers that nothing else references; add a line for every new reader.
#include "descriptor/reader/building_reader.h"
#include "descriptor/reader/citycar_reader.h"
#include "descriptor/reader/factory_field_class_reader.h"
#include "descriptor/reader/factory_field_group_reader.h"
#include "descriptor/reader/factory_product_reader.h"
#include "descriptor/reader/factory_reader.h"
#include "descriptor/reader/factory_smoke_reader.h"
#include "descriptor/reader/factory_supplier_reader.h"
#include "descriptor/reader/bridge_reader.h"
#include "descriptor/reader/crossing_reader.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/ground_reader.h"
#include "descriptor/reader/groundobj_reader.h"
#include "descriptor/reader/image_reader.h"
#include "descriptor/reader/pedestrian_reader.h"
#include "descriptor/reader/tree_reader.h"
#include "descriptor/reader/vehicle_reader.h"
#include "descriptor/reader/imagelist2d_reader.h"
#include "descriptor/reader/imagelist_reader.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/reader/root_reader.h"
#include "descriptor/reader/skin_reader.h"
#include "descriptor/reader/sound_reader.h"
#include "descriptor/reader/text_reader.h"
#include "descriptor/reader/tile_reader.h"
#include "descriptor/reader/tunnel_reader.h"
#include "descriptor/reader/way_obj_reader.h"
#include "descriptor/reader/way_reader.h"
#include "descriptor/reader/xref_reader.h"

// Called by the reader table on its first use, so it runs exactly once and before any lookup.
void register_all_readers() {
    // One reader a line, so that adding readers never touches other lines.
    // clang-format off
    obj_reader_t* const readers[] = {
        &root_reader_t::the_instance,
        &text_reader_t::the_instance,
        &xref_reader_t::the_instance,
        &image_reader_t::the_instance,
        &imagelist_reader_t::the_instance,
        &imagelist2d_reader_t::the_instance,
        &ground_reader_t::the_instance,
        &sound_reader_t::the_instance,
        &menuskin_reader_t::the_instance,
        &cursorskin_reader_t::the_instance,
        &symbolskin_reader_t::the_instance,
        &miscimages_reader_t::the_instance,
        &fieldskin_reader_t::the_instance,
        &smoke_reader_t::the_instance,
        &goods_reader_t::the_instance,
        &tree_reader_t::the_instance,
        &groundobj_reader_t::the_instance,
        &citycar_reader_t::the_instance,
        &pedestrian_reader_t::the_instance,
        &vehicle_reader_t::the_instance,
        &building_reader_t::the_instance,
        &tile_reader_t::the_instance,
        &factory_reader_t::the_instance,
        &factory_supplier_reader_t::the_instance,
        &factory_product_reader_t::the_instance,
        &factory_smoke_reader_t::the_instance,
        &factory_field_group_reader_t::the_instance,
        &factory_field_class_reader_t::the_instance,
        &way_reader_t::the_instance,
        &way_obj_reader_t::the_instance,
        &bridge_reader_t::the_instance,
        &tunnel_reader_t::the_instance,
        &crossing_reader_t::the_instance,
        &roadsign_reader_t::the_instance,
    };
    // clang-format on
    for (obj_reader_t* reader : readers) reader->register_reader();
}

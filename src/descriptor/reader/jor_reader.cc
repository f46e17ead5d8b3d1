// The one list of all node readers. Naming each singleton here keeps the linker from dropping
// readers that nothing else references; add a line for every new reader.
#include "descriptor/reader/ground_reader.h"
#include "descriptor/reader/image_reader.h"
#include "descriptor/reader/imagelist2d_reader.h"
#include "descriptor/reader/imagelist_reader.h"
#include "descriptor/reader/root_reader.h"
#include "descriptor/reader/skin_reader.h"
#include "descriptor/reader/sound_reader.h"
#include "descriptor/reader/text_reader.h"
#include "descriptor/reader/xref_reader.h"

// Called by the reader table on its first use, so it runs exactly once and before any lookup.
void register_all_readers() {
    obj_reader_t* const readers[] = {
        &root_reader_t::the_instance,  &text_reader_t::the_instance,      &xref_reader_t::the_instance,
        &image_reader_t::the_instance, &imagelist_reader_t::the_instance, &imagelist2d_reader_t::the_instance,
        &ground_reader_t::the_instance, &sound_reader_t::the_instance,
        &menuskin_reader_t::the_instance, &cursorskin_reader_t::the_instance,
        &symbolskin_reader_t::the_instance, &miscimages_reader_t::the_instance,
        &fieldskin_reader_t::the_instance, &smoke_reader_t::the_instance,
    };
    for (obj_reader_t* reader : readers) reader->register_reader();
}

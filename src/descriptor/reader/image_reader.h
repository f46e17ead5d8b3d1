// Reader of IMG nodes: decodes every image version, shares identical images, registers the rest.
// Costs one adler-32 over the data per image, and one comparison on a checksum match.
#pragma once

#include "descriptor/reader/obj_reader.h"

class image_reader_t : public obj_reader_t {
public:
    static image_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    // Forgets the table of images by checksum (tests; the images stay alive).
    static void forget_shared_images();
    // Forgets the shared images and returns the blocks of pixel words to the system: after
    // unload no image uses them any more.
    void forget_pending() override;
    obj_type get_type() const override { return obj_image; }
    const char* get_type_name() const override { return "image"; }
};

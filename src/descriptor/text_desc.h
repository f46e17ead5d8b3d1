// A text from a TEXT node (names, copyright lines), stored inline behind the object.
// Create through obj_desc_t::create with the text's length plus one.
#pragma once

#include "descriptor/obj_desc.h"

class text_desc_t : public obj_desc_t {
public:
    const char* get_text() const { return reinterpret_cast<const char*>(this + 1); }
    char* get_text() { return reinterpret_cast<char*>(this + 1); }
};

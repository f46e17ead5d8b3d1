#include "jorfab.h"

bool fabrik_t::add_field(koord k) {
    if (fields.is_contained(k)) return false;
    fields.append(k);
    return true;
}

void fabrik_t::remove_field_at(koord k) {
    fields.remove(k);
}

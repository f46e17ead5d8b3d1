#include "descriptor/reader/obj_reader.h"

#include <cstdarg>
#include <cstdio>

#include "jordebug.h"
#include "tpl/inthashtable_tpl.h"

void register_all_readers();

void (*obj_reader_t::fatal_hook)(const char* text) = nullptr;

namespace {

inthashtable_tpl<uint32, obj_reader_t*>& reader_table() {
    static inthashtable_tpl<uint32, obj_reader_t*> table;
    static bool filled = false;
    if (!filled) {
        filled = true;
        register_all_readers();
    }
    return table;
}

} // namespace

void obj_reader_t::register_reader() {
    reader_table().put(get_type(), this);
}

obj_reader_t* obj_reader_t::find_reader(uint32 type) {
    return reader_table().get(type);
}

bool obj_reader_t::load(const char*, const char*) {
    return false;
}
void obj_reader_t::read_file(const char*) {}
void obj_reader_t::read_memory(const char*, const uint8*, size_t) {}
void obj_reader_t::obj_for_xref(obj_type, const char*, obj_desc_t*) {}
void obj_reader_t::xref_to_resolve(obj_type, const char*, obj_desc_t**, bool) {}
void obj_reader_t::resolve_xrefs() {}
bool obj_reader_t::finish_loading() {
    return true;
}

void obj_reader_t::fatal(const char* who, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (fatal_hook) {
        fatal_hook(text);
        return;
    }
    dbg->fatal(who, "%s", text);
}

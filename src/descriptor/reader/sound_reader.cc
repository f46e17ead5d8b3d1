/*
 * Reads a sound number, or a sample name that is mapped to one, and uses the descriptor just long
 * enough to register the sound. read_node allocates after its checks, so refusals there have
 * nothing to free.
 */
#include "descriptor/reader/sound_reader.h"

#include <cstring>

#include "descriptor/sound_desc.h"
#include "jordebug.h"

constinit sound_reader_t sound_reader_t::the_instance;

obj_desc_t* sound_reader_t::read_node(obj_node_data_t& data) {
    const char* const label = "sound_reader_t::read_node()";
    if (data.get_size() < 2) return data.refuse(label, "no version word");
    const uint16 version = data.read_version();
    if (version != 1 && version != 2) {
        obj_reader_t::fatal(label, "version %i not supported. File corrupt?", version);
        return nullptr;
    }
    sint16 nr = data.read_sint16();
    // In version 2 a nonzero word after the number means a name follows, and the name's id
    // replaces that number. The word's value is not used as a length; the terminator search is
    // bounded by the bytes remaining.
    if (version == 2 && data.read_uint16() != 0) {
        const uint8* name = data.get_bytes() + data.get_pos();
        if (!memchr(name, 0, data.remaining())) return data.refuse(label, "sample name without terminator");
        nr = sound_desc_t::get_sound_id(reinterpret_cast<const char*>(name));
    }
    if (data.is_overrun()) return data.refuse(label, "shorter than its version's fields");
    sound_desc_t* desc = new sound_desc_t();
    desc->nr = nr;
    return desc;
}

void sound_reader_t::register_obj(obj_desc_t*& desc) {
    sound_desc_t* sound = static_cast<sound_desc_t*>(desc);
    sound_desc_t::register_desc(sound);
    dbg->message("sound_reader_t::read_node()", "sound %s registered at %i", sound->get_name(),
                 sound->sound_id);
    // Nothing refers to sound descriptors; their name texts go with them.
    for (uint16 i = 0; i < sound->child_count; i++) {
        if (sound->children[i] && sound->children[i]->node_type == obj_text) delete sound->children[i];
    }
    // The name is a child, so the log line above has to come before the deletions. Clearing the
    // slot keeps the caller from holding a dangling pointer.
    delete sound;
    desc = nullptr;
}

/*
 * Packs the version word and number, and from version 2 a sample name, into a SOUN node's data.
 */
#include "pakwriter/sound_writer.h"

#include "pakwriter/basic_writer.h"

pak_node_t sound_writer_t::sound(const std::string& name, const std::string& copyright, sint16 nr,
                                 int version, const std::string& sample) {
    pak_bytes_t b;
    b.version(uint16(version)).s16(nr);
    if (version >= 2) {
        // The length leaves out the zero byte that str() appends: "abc" stores 3 and then four
        // bytes. An empty name stores just the length 0.
        b.u16(uint16(sample.size()));
        if (!sample.empty()) b.str(sample);
    }
    pak_node_t n("SOUN", b.take());
    basic_writer_t::add_name_and_copyright(n, name, copyright);
    return n;
}

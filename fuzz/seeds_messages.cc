// Writes the bodies of small news lists (positions in and out of the map, company colours,
// local messages) in each fuzzed version as seeds.
#include <cstdio>
#include <string>
#include <vector>

#include "jormesg.h"
#include "jorworld.h"
#include "message_stream.h"

// Builds the same four messages in a fresh 8 by 8 world for version indexes 0 and 1 and saves them
// through one scratch file. Each round takes the header first, then writes the list to that file,
// closes it and hands it to write_stream_seed with the header value and the index. A failing step
// ends the program with 1.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 2; v++) {
        // Zero means failure here, so a usable header value is above or below it.
        const long header = write_message_header(tmp, v);
        if (!header) return 1;
        {
            karte_t world;
            world.init_tiles(8, 8);
            message_t& msg = *world.get_message();
            msg.set_message_flags(0, 0, 0, 0);
            msg.add_message("Year 1931 has started.", koord::invalid, message_t::general, 0x1234, 0);
            msg.add_message("Unfall bei @(3,4)", koord::invalid, message_t::problems, 0, 0);
            // The last square of the map: with a side of 8, coordinates run from 0 to 7, while the
            // 99 in the chat text below lies outside.
            msg.add_message("Firma", koord(7, 7), message_t::ai, message_t::PLAYER_FLAG | 2, 0);
            msg.add_message("Chat (99,1)", koord::invalid, message_t::chat | message_t::local_flag, 0, 0);
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", message_versions[v])) return 1;
            msg.rdwr(&f);
            // The file has to be closed before write_stream_seed reads it back; a nonzero result
            // counts as a failed write.
            if (f.close()) return 1;
        }
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, dir + "/messages_" + std::to_string(v)))
            return 1;
    }
    remove(tmp.c_str());
    return 0;
}

// Feeds bytes to the news list reader as the body of a binary savegame; the first byte chooses
// the savegame version. The texts read are then searched for map positions.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "jormesg.h"
#include "jorworld.h"
#include "message_stream.h"

namespace {

std::string path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/jor_fuzz_messages_" + std::to_string(getpid()) + ".sve";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    if (!write_message_header(path, data[0])) return 0;
    FILE* out = fopen(path.c_str(), "ab");
    if (!out) return 0;
    fwrite(data + 1, 1, size - 1, out);
    fclose(out);
    {
        karte_t world;
        world.init_tiles(8, 8);
        message_t& msg = *world.get_message();
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            msg.rdwr(&f);
            f.close();
        }
        for (const message_t::node* n : msg.get_list()) message_t::get_coord_from_text(n->msg);
        msg.rotate90(7);
    }
    remove(path.c_str());
    return 0;
}

// Writes starting playlists for fuzz_music_tab into the folder given as argv[1].
#include <string>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string seeds[] = {
        "music/a.mid\nFirst title\nmusic/b.mid\nSecond\n",
        "# comment\nmusic/x.mid \t\r\nTitle with trailing blanks   \n",
        "x\nToo short\nmusic/c.mid\n",
        "music/\xc3\xa4.mid\nCaf\xc3\xa9\n",
        "",
    };
    return write_seed_files(argv[1], seeds);
}

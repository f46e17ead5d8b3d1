// Writes starting playlists for fuzz_music_tab into the folder given as argv[1].
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const char* seeds[] = {
        "music/a.mid\nFirst title\nmusic/b.mid\nSecond\n",
        "# comment\nmusic/x.mid \t\r\nTitle with trailing blanks   \n",
        "x\nToo short\nmusic/c.mid\n",
        "music/\xc3\xa4.mid\nCaf\xc3\xa9\n",
        "",
    };
    int n = 0;
    for (const char* s : seeds) {
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return 1;
        fputs(s, f);
        fclose(f);
    }
    return 0;
}

// Writes starting inputs for fuzz_pak_manifest: small manifests using each command.
#include <fstream>
#include <string>

// Writes each manifest text unchanged to its own numbered file in the folder given as argv[1].
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    // Neighbouring literals join into one text, and only a comma starts the next seed. The last
    // text has three ends for two nodes.
    const char* seeds[] = {
        "# a ground\npak ground.A.pak\nheader \"x\"\nnode GRND\n text \"A\"\n text \"(c)\"\n list2d\n  list\n"
        "   image 8 4 diamond #336699\n   image 2 2 circle player1 -1 2\n  end\n end\nend\n",
        "pak raw.pak 1001\nnode WAY ver:2 u8:1 u16:0xFFFF u32:7 s8:-1 s16:-2 s32:-3 str:\"a \\\"b\\\"\" "
        "hex:00ff\n"
        " xref GOOD \"Coal\" fatal\n xref WAY \"\"\nend\npak b.pak\nnode IMG\nend\n",
        "pak a.pak\nnode X\n node Y\n end\nend\nend\n",
    };
    int n = 0;
    for (const char* s : seeds) {
        // Numbers follow array order, from seed_0 to seed_2, so a text inserted earlier renames
        // the later ones. Binary mode keeps line ends as written.
        std::ofstream out(std::string(argv[1]) + "/seed_" + std::to_string(n++), std::ios::binary);
        out << s;
    }
    return 0;
}

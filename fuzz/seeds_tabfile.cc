// Writes starting inputs for fuzz_tabfile: small tab files using each part of the syntax.
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const char* seeds[] = {
        "# comment\nname=Value\na=0x10\nb=2.5\nlist=1, 2,0x10\n-\nname=second\n",
        "image[0-3]=<$0*90>\ncost[0,5][n,s]=<$0+$1*2>\n",
        "v=<2*3/4>\nw=<-5+2>\nx=<(1+2)*3>\ny=<2*-3>\nz=<2*(3+4>\n",
        "p[n,s,e,w]=<$0*2>\nq[3-1]=1\nr[-1]=2\ns[]=3\n",
        "---\n\nkey without value\nKey [ 1 ] = spaced\n\tt=1\nd=<1/0>\n",
    };
    int n = 0;
    for (const char* s : seeds) {
        std::ofstream out(std::string(argv[1]) + "/seed_" + std::to_string(n++), std::ios::binary);
        out << s;
    }
    return 0;
}

// Writes starting inputs for fuzz_flowtext: a width byte, then help texts with every tag and
// entity the parser knows and the broken forms it must show as text.
#include <string>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string seeds[] = {
        "\x40<title>Help</title><h1>Heading</h1><p>Some <em>text</em> and <strong>more</strong>.",
        "\x10<a href=\"general.txt\">a link that wraps over lines</a> <a>empty</a></a>",
        "\x20&lt;&gt;&amp;&#65;&#321;&#1114112;&#65 &x",
        "\x08<i>it</i><img src=x><b>b</b><br/><br>x < y <em",
        "\x30\xE4\xB8\x80\xE4\xB8\x81\xE4\xB8\x82\xE3\x80\x82\xE3\x80\x80\xE4\xB8\x83\xC3",
    };
    return write_seed_files(argv[1], seeds);
}

// Writes starting inputs for fuzz_squirrel_run: the scripts of the shared conformance cases and
// interpreter benchmarks (every fenced block of the case file, every .nut of the benchmarks),
// plus a few scripts of the kinds that once crashed the VM.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "seed_files.h"

namespace {
std::string read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::vector<std::string> seeds = {
        "local t = {}; t[null] <- 1",
        "local t = null; for (local i = 0; i < 100; i++) t = {next = t}",
        "try { local s = \"ab\"; while (true) s += s } catch (e) print(e)",
        "function f(x) { local r = x + 1; return r } print(f(1))",
        "class C { function g() { yield this } } local c = C(), g = c.g(); c = null; resume g",
        "local w = {}.weakref(); print(w.weakref().ref() == w)",
        "print(regexp(@\".*\\m()\").search(\"((((((\"))",
        "print(format(\"%c%5.2f%s\", 0, 1.5, \"x\") + \"\".find(\"\") + strip(\" a \"))",
    };
    const char* env = getenv("JOR_SHARED_DIR");
    const std::filesystem::path shared = env ? env : JOR_SHARED_DIR;
    const std::string md = read_file(shared / "script-vm" / "conformance.md");
    for (size_t pos = 0;;) {
        size_t open = md.find("\n```\n", pos);
        if (open == std::string::npos) break;
        size_t start = open + 5, close = md.find("\n```", start - 1);
        if (close == std::string::npos) break;
        if (close + 1 > start) seeds.push_back(md.substr(start, close + 1 - start));
        pos = close + 4;
    }
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(shared / "script-vm" / "bench", ec))
        if (e.path().extension() == ".nut") seeds.push_back(read_file(e.path()));
    return write_seed_files(argv[1], seeds);
}

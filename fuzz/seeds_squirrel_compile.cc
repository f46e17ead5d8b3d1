// Writes starting inputs for fuzz_squirrel_compile: every statement and expression form.
#include <string>

#include "seed_files.h"

// Hands a fixed list of script sources to write_seed_files; nothing is compiled or run here. The
// snippets favour breadth of syntax over meaning, so many use names that they never define.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    // Neighbouring literals without a comma join, so the class example is one seed made of two
    // literals. Doubled backslashes leave an escape such as \x41 for the script's own lexer.
    const std::string seeds[] = {
        "local a = 1, b = a + 2 * 3; print(a <=> b)\n",
        "function f(x, y = 2, ...) { return x + y + vargv.len() }\nf(1)",
        "local t = { a = 1, [2] = \"b\", \"c\": 3, function g() { return this.a } }\nforeach (k, v in t) k",
        "class A extends B </ x = 1 /> { y = [1,2]; static z = 0; constructor(q) { base.constructor(q) } "
        "function m() { return ::g } }",
        "switch (x) { case 1: a++; break; case \"s\": continue; default: --b.c }",
        "try { throw { code = 1 } } catch (e) { delete t[e.code] }",
        "for (local i = 0; i < 10; i += 2) { if (i % 3) continue; else break }\ndo x-- while (x > 0)",
        "enum E { a, b = 5, c = \"s\" }\nconst K = -2.5\nlocal v = E.b + K",
        "local s = @\"verbatim \"\"q\"\"\" + \"\\x41\\u00e9\\n\" + 'c' + 0x1F + 017 + 1e3",
        "local f = @(a, b) a ? b : -a; local g = clone f; typeof g instanceof A; 1 in [1] || !x && ~y",
        "function a::b::c() { yield 1; return resume g }",
    };
    return write_seed_files(argv[1], seeds);
}

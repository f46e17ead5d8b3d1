// Feeds arbitrary patterns and texts to the script regexp class: compiling must end with a
// program or an error message, and match/search/capture must stay inside the text.
// Input: the pattern up to the first newline, the text after it.
#include <cstdint>
#include <cstring>
#include <string>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/squirrel.h"

namespace {
void call_method(HSQUIRRELVM v, const char* name, const std::string& text) {
    sq_pushstring(v, name, -1);
    if (SQ_FAILED(sq_get(v, -2))) return;
    sq_push(v, -2);
    sq_pushstring(v, text.data(), (SQInteger)text.size());
    sq_call(v, 2, SQFalse, SQFalse);
    sq_pop(v, 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static HSQUIRRELVM v = [] {
        HSQUIRRELVM vm = sq_open(1024);
        sq_pushroottable(vm);
        sqstd_register_stringlib(vm);
        sq_pop(vm, 1);
        return vm;
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nl = input.find('\n');
    const std::string pattern = input.substr(0, nl);
    const std::string text = nl == std::string::npos ? std::string() : input.substr(nl + 1);
    SQInteger top = sq_gettop(v);
    sq_pushroottable(v);
    sq_pushstring(v, "regexp", -1);
    if (SQ_SUCCEEDED(sq_get(v, -2))) {
        sq_pushroottable(v);
        sq_pushstring(v, pattern.data(), (SQInteger)pattern.size());
        if (SQ_SUCCEEDED(sq_call(v, 2, SQTrue, SQFalse))) {
            call_method(v, "match", text);
            call_method(v, "search", text);
            call_method(v, "capture", text);
        }
    }
    sq_settop(v, top);
    return 0;
}

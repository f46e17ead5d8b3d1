// Loading script files: the whole file is read, a UTF-8 byte-order mark skipped, then compiled
// under the file's name. Bytecode files and UTF-16 sources are refused with an error.
#include <cstdio>
#include <string>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/sqvm.h"

// Turns a script file into a compiled closure and optionally runs it. sqstd_source_start() checks
// the leading bytes and gives the offset of the text, sqstd_loadfile() reads the file and compiles
// from that offset, and sqstd_dofile() calls the result.
SQInteger sqstd_source_start(const char* data, size_t size, const char** error) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(data);
    *error = nullptr;
    if (size >= 2 && b[0] == 0xFA && b[1] == 0xFA) {
        *error = "invalid stream";
        return -1;
    }
    if (size >= 2 && b[0] == 0xEF && b[1] == 0xBB) {
        // Two bytes of the mark without the third are refused instead of being compiled as text.
        if (size < 3 || b[2] != 0xBF) {
            *error = "Unrecognozed ecoding";
            return -1;
        }
        return 3;
    }
    if (size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        *error = "Unrecognozed ecoding";
        return -1;
    }
    return 0;
}

SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror) {
    FILE* f = fopen(filename, "rb");
    if (!f) {
        v->raise_error("cannot open the file");
        return SQ_ERROR;
    }
    std::string src;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) src.append(buf, n);
    fclose(f);
    const char* error;
    SQInteger start = sqstd_source_start(src.data(), src.size(), &error);
    if (start < 0) {
        v->raise_error("%s", error);
        return SQ_ERROR;
    }
    // The length shrinks with the offset: 10 bytes that start with a mark are compiled from offset
    // 3 with length 7.
    return sq_compilebuffer(v, src.data() + start, (SQInteger)src.size() - start, filename, printerror);
}

SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror) {
    // Taken before loading, because the compiled closure then becomes the top of the stack.
    SQObjectPtr self = v->stack_get(-1);
    if (SQ_FAILED(sqstd_loadfile(v, filename, printerror))) return SQ_ERROR;
    v->push(self);
    if (SQ_FAILED(sq_call(v, 1, retval, SQTrue))) {
        // The call leaves the closure on the stack, so it is removed on failure here and on
        // success below, where a wanted result lies above it.
        sq_pop(v, 1);
        return SQ_ERROR;
    }
    if (retval)
        sq_remove(v, -2);
    else
        sq_pop(v, 1);
    return 1;
}

// Loading script files: the whole file is read, a UTF-8 byte-order mark skipped, then compiled
// under the file's name. Bytecode files and UTF-16 sources are refused with an error.
#include <cstdio>
#include <string>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/sqvm.h"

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
    size_t start = 0;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(src.data());
    if (src.size() >= 2 && b[0] == 0xFA && b[1] == 0xFA) {
        v->raise_error("invalid stream");
        return SQ_ERROR;
    }
    if (src.size() >= 2 && b[0] == 0xEF && b[1] == 0xBB) {
        if (src.size() < 3 || b[2] != 0xBF) {
            v->raise_error("Unrecognozed ecoding");
            return SQ_ERROR;
        }
        start = 3;
    } else if (src.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        v->raise_error("Unrecognozed ecoding");
        return SQ_ERROR;
    }
    return sq_compilebuffer(v, src.data() + start, (SQInteger)(src.size() - start), filename, printerror);
}

SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror) {
    SQObjectPtr self = v->stack_get(-1);
    if (SQ_FAILED(sqstd_loadfile(v, filename, printerror))) return SQ_ERROR;
    v->push(self);
    if (SQ_FAILED(sq_call(v, 1, retval, SQTrue))) {
        sq_pop(v, 1);
        return SQ_ERROR;
    }
    if (retval)
        sq_remove(v, -2);
    else
        sq_pop(v, 1);
    return 1;
}

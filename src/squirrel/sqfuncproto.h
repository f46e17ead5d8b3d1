// Compiled form of one script function: code, literals, nested prototypes and debug tables.
// Immutable once the compiler has finished it; closures share it.
#pragma once

#include <string>
#include <vector>

#include "squirrel/sqobject.h"

struct SQInstruction {
    uint8_t op, a, b, c;
    int32_t arg1;
};

enum SQOuterType { otLOCAL = 0, otOUTER = 1 };

struct SQOuterVar {
    SQObjectPtr name;
    SQInteger src;
    SQOuterType type;
};

struct SQLocalVarInfo {
    SQObjectPtr name;
    SQInteger start_op = 0;
    SQInteger end_op = 0;
    SQInteger pos = 0;
};

struct SQFunctionProto : SQRefCounted {
    SQObjectPtr name;
    SQObjectPtr sourcename;
    std::vector<SQInstruction> code;
    std::vector<int> lines;
    std::vector<SQObjectPtr> literals;
    std::vector<SQObjectPtr> functions;
    std::vector<SQObjectPtr> parameters;
    std::vector<SQOuterVar> outervalues;
    std::vector<SQLocalVarInfo> localvarinfos;
    std::vector<SQInteger> defaultparams; // registers in the enclosing function
    SQInteger nparams = 0;
    SQInteger stacksize = 0;
    bool varparams = false;
    bool bgenerator = false;
    SQFunctionProto() : SQRefCounted(OT_FUNCPROTO) {}
    SQInteger line_of(SQInteger pc) const {
        if (lines.empty()) return 0;
        if (pc < 0) pc = 0;
        if ((size_t)pc >= lines.size()) pc = (SQInteger)lines.size() - 1;
        return lines[(size_t)pc];
    }
};

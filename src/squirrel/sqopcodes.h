// Instruction set of the interpreter: 8-byte register instructions (op, a, b, c, arg1).
// Jumps are relative to the following instruction, so blocks of code can be moved.
#pragma once

enum SQOpcode {
    OP_LOADNULL,  // a .. a+arg1-1 = null
    OP_LOADINT,   // a = arg1
    OP_LOADK,     // a = literal arg1
    OP_LOADFLOAT, // a = float bits arg1
    OP_LOADBOOL,  // a = arg1 != 0
    OP_LOADROOT,  // a = root table
    OP_MOVE,      // a = b
    OP_GETK,      // a = b[literal arg1]   (b == 0: root fallback)
    OP_GET,       // a = b[c]
    OP_SET,       // b[c] = arg1; a = value (a == 255: none)
    OP_NEWSLOT,   // b[c] <- arg1; a = value
    OP_DELETE,    // a = delete b[c]
    OP_GETOUTER,  // a = outer arg1
    OP_SETOUTER,  // outer arg1 = b; a = b
    OP_ADD,
    OP_SUB,
    OP_MUL,
    OP_DIV,
    OP_MOD,  // a = b op c
    OP_ADDI, // a = b + arg1 (integer immediate)
    OP_BITW, // a = b (arg1) c
    OP_EQ,
    OP_NE,
    OP_CMP,  // a = b (arg1) c
    OP_JCMP, // if !(b (a) c) jump arg1
    OP_NOT,
    OP_NEG,
    OP_BNOT,
    OP_JMP,
    OP_JZ, // if !a jump arg1
    OP_JNZ,
    OP_CALL, // a = b(b+1 .. b+c)
    OP_TAILCALL,
    OP_PREPCALL,  // a = b[c]; a+1 = b
    OP_PREPCALLK, // a = b[literal arg1]; a+1 = b
    OP_RETURN,    // return a (255: null)
    OP_CLOSURE,   // a = closure of function arg1
    OP_NEWTABLE,  // a = {} sized arg1
    OP_NEWARRAY,  // a = [] reserved arg1
    OP_APPEND,    // a.append(b)
    OP_NEWCLASS,  // a = class extends b (255 none) attributes c (255 none)
    OP_NEWMEMBER, // class a: key b, value c, arg1 = attrs reg | 0x100 has attrs | 0x200 static
    OP_FOREACH,   // container a; iterator b, key b+1, value b+2; jump arg1 when done
    OP_PUSHTRAP,  // trap: catch at arg1, value to a
    OP_POPTRAP,   // pop arg1 traps
    OP_THROW,
    OP_CLONE,
    OP_TYPEOF,
    OP_INSTANCEOF, // a = b instanceof c
    OP_IN,         // a = b in c
    OP_RESUME,
    OP_YIELD,
    OP_INCL,      // local b += arg1; a = new (c=0) or old (c=1) value (a 255: none)
    OP_INC,       // slot b[c] += arg1 & 0xff signed; postfix flag 0x100; a = result
    OP_INCO,      // outer b += arg1 signed; postfix flag in c
    OP_COMPARITH, // a = (b[c] = b[c] op (arg1 >> 8)) with op arg1 & 0xff
    OP_CLOSE,     // close outers at or above a
    OP_GETBASE,   // a = base class of the current method
    OP_LINE,      // line event arg1 for the debug hook (only in code compiled with debug info)
    OP_LAST
};

enum SQCmpOp { CMP_LT, CMP_GT, CMP_LE, CMP_GE, CMP_3W };
enum SQBitOp { BW_AND, BW_OR, BW_XOR, BW_SHL, BW_SHR, BW_USHR };

// Standard libraries registered into a VM's root table: string, math, reduced system, error handlers.
// Each register function adds its functions to the root table of the given VM.
#pragma once

#include "squirrel/squirrel.h"

SQRESULT sqstd_register_stringlib(HSQUIRRELVM v);
// The string library's format over the format string at nformatstringidx and the values after it;
// *output points into the scratch pad.
SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen, SQChar** output);
// The regexp class alone (registered by the string library first).
void sqstd_register_regexp(HSQUIRRELVM v);
SQRESULT sqstd_register_mathlib(HSQUIRRELVM v);
SQRESULT sqstd_register_systemlib(HSQUIRRELVM v);
void sqstd_seterrorhandlers(HSQUIRRELVM v);
void sqstd_printcallstack(HSQUIRRELVM v);
// Where the script text of a file's bytes starts: after a UTF-8 byte-order mark, else 0; -1 and
// *error for bytecode and marks that cannot be read.
SQInteger sqstd_source_start(const char* data, size_t size, const char** error);
// Compiles a script file and pushes its main closure.
SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror);
// Loads a file and runs it with this = the value on top of the stack; 1 on success.
SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror);

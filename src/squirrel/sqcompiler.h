// Single-pass compiler from script source to register bytecode (one prototype per function).
// Nesting depth is bounded, so hostile input fails with a compile error instead of exhausting the C stack.
#pragma once

#include <string>

#include "squirrel/sqvm.h"

class SQCompiler;

// Compiles src; on success out is the main closure. On failure err, line and col describe the error.
bool sq_compile(SQVM* v, const char* src, SQInteger len, const char* sourcename, SQObjectPtr& out,
                std::string& err, SQInteger& line, SQInteger& col);

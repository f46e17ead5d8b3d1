// Standard libraries registered into a VM's root table: string, math, reduced system, error handlers.
// Each register function adds its functions to the root table of the given VM.
#pragma once

#include "squirrel/squirrel.h"

SQRESULT sqstd_register_stringlib(HSQUIRRELVM v);
// The regexp class alone (registered by the string library first).
void sqstd_register_regexp(HSQUIRRELVM v);
SQRESULT sqstd_register_mathlib(HSQUIRRELVM v);
SQRESULT sqstd_register_systemlib(HSQUIRRELVM v);
void sqstd_seterrorhandlers(HSQUIRRELVM v);
void sqstd_printcallstack(HSQUIRRELVM v);

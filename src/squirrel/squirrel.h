// Embedding interface of the script VM: VM lifecycle, stack operations, compiling and calling.
// Indices address the current frame's stack (1 = first slot, -1 = top); they are not bounds-checked.
#pragma once

#include <cstdint>

typedef long long SQInteger;
typedef unsigned long long SQUnsignedInteger;
typedef unsigned long long SQHash;
typedef int SQInt32;
typedef unsigned int SQUnsignedInteger32;
typedef float SQFloat;
typedef char SQChar;
typedef SQUnsignedInteger SQBool;
typedef SQInteger SQRESULT;
typedef void* SQUserPointer;
#define SQTrue 1
#define SQFalse 0
#define SQ_OK 0
#define SQ_ERROR (-1)
#define SQ_SUCCEEDED(r) ((r) >= 0)
#define SQ_FAILED(r) ((r) < 0)
#define SQ_SUSPEND_FLAG (-666)
#define SQ_MATCHTYPEMASKSTRING (-99999)
#define _SC(x) x
#define SQUIRREL_VERSION "Squirrel 3.1 stable"
#define SQUIRREL_VERSION_NUMBER 310

#define SQ_VMSTATE_IDLE 0
#define SQ_VMSTATE_RUNNING 1
#define SQ_VMSTATE_SUSPENDED 2

#define SQOBJECT_REF_COUNTED 0x08000000
#define SQOBJECT_NUMERIC 0x04000000
#define SQOBJECT_DELEGABLE 0x02000000
#define SQOBJECT_CANBEFALSE 0x01000000
#define _RT_MASK 0x00FFFFFF
#define _RAW_TYPE(t) ((t)&_RT_MASK)

enum SQObjectType : unsigned int {
    OT_NULL = 0x01000001,
    OT_INTEGER = 0x05000002,
    OT_FLOAT = 0x05000004,
    OT_BOOL = 0x01000008,
    OT_STRING = 0x08000010,
    OT_TABLE = 0x0A000020,
    OT_ARRAY = 0x08000040,
    OT_USERDATA = 0x0A000080,
    OT_CLOSURE = 0x08000100,
    OT_NATIVECLOSURE = 0x08000200,
    OT_GENERATOR = 0x08000400,
    OT_USERPOINTER = 0x00000800,
    OT_THREAD = 0x08001000,
    OT_FUNCPROTO = 0x08002000,
    OT_CLASS = 0x08004000,
    OT_INSTANCE = 0x0A008000,
    OT_WEAKREF = 0x08010000,
    OT_OUTER = 0x08020000
};

struct SQVM;
struct SQRefCounted;
struct SQString;
struct SQTable;
struct SQArray;
struct SQClosure;
struct SQNativeClosure;
struct SQGenerator;
struct SQUserData;
struct SQFunctionProto;
struct SQClass;
struct SQInstance;
struct SQWeakRef;
struct SQOuter;

union SQObjectValue {
    SQInteger nInteger;
    SQFloat fFloat;
    SQUserPointer pUserPointer;
    SQRefCounted* pRefCounted;
    SQString* pString;
    SQTable* pTable;
    SQArray* pArray;
    SQClosure* pClosure;
    SQNativeClosure* pNativeClosure;
    SQGenerator* pGenerator;
    SQUserData* pUserData;
    SQVM* pThread;
    SQFunctionProto* pFunctionProto;
    SQClass* pClass;
    SQInstance* pInstance;
    SQWeakRef* pWeakRef;
    SQOuter* pOuter;
    unsigned long long raw;
};

struct SQObject {
    SQObjectType _type;
    SQObjectValue _unVal;
};
typedef SQObject HSQOBJECT;
typedef SQVM* HSQUIRRELVM;

struct SQStackInfos {
    const SQChar* funcname;
    const SQChar* source;
    SQInteger line;
};

typedef SQInteger (*SQFUNCTION)(HSQUIRRELVM);
typedef SQInteger (*SQRELEASEHOOK)(SQUserPointer, SQInteger size);
typedef void (*SQCOMPILERERROR)(HSQUIRRELVM, const SQChar* desc, const SQChar* source, SQInteger line,
                                SQInteger column);
typedef void (*SQPRINTFUNCTION)(HSQUIRRELVM, const SQChar* format, ...);

struct SQRegFunction {
    const SQChar* name;
    SQFUNCTION f;
    SQInteger nparamscheck;
    const SQChar* typemask;
};

// lifecycle
HSQUIRRELVM sq_open(SQInteger initialstacksize);
HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize);
void sq_close(HSQUIRRELVM v);
void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION printfunc, SQPRINTFUNCTION errfunc);
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v);
SQPRINTFUNCTION sq_geterrorfunc(HSQUIRRELVM v);
void sq_seterrorhandler(HSQUIRRELVM v);
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f);
SQInteger sq_getvmstate(HSQUIRRELVM v);
void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p);
SQUserPointer sq_getforeignptr(HSQUIRRELVM v);
void sq_setsharedforeignptr(HSQUIRRELVM v, SQUserPointer p);
SQUserPointer sq_getsharedforeignptr(HSQUIRRELVM v);

// compiling
SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename,
                          SQBool raiseerror);

// stack
SQInteger sq_gettop(HSQUIRRELVM v);
void sq_settop(HSQUIRRELVM v, SQInteger newtop);
void sq_push(HSQUIRRELVM v, SQInteger idx);
void sq_pop(HSQUIRRELVM v, SQInteger n);
void sq_poptop(HSQUIRRELVM v);
void sq_remove(HSQUIRRELVM v, SQInteger idx);
void sq_pushnull(HSQUIRRELVM v);
void sq_pushinteger(HSQUIRRELVM v, SQInteger n);
void sq_pushfloat(HSQUIRRELVM v, SQFloat f);
void sq_pushbool(HSQUIRRELVM v, SQBool b);
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len);
void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p);
void sq_pushroottable(HSQUIRRELVM v);
void sq_pushregistrytable(HSQUIRRELVM v);
void sq_pushconsttable(HSQUIRRELVM v);
SQRESULT sq_setconsttable(HSQUIRRELVM v);
SQRESULT sq_setroottable(HSQUIRRELVM v);
void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj);
void sq_newtable(HSQUIRRELVM v);
void sq_newarray(HSQUIRRELVM v, SQInteger size);
SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i);
SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f);
SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b);
SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c);
SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po);
SQRESULT sq_tostring(HSQUIRRELVM v, SQInteger idx);
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx);

// native closures and slots
void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars);
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask);
SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name);
SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic);
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx);

// calls, suspension, errors
SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror);
SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool wakeupret, SQBool retval, SQBool raiseerror, SQBool throwerror);
SQInteger sq_suspendvm(HSQUIRRELVM v);
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err);
SQRESULT sq_throwobject(HSQUIRRELVM v);
void sq_getlasterror(HSQUIRRELVM v);
void sq_reseterror(HSQUIRRELVM v);
SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si);
SQInteger sq_collectgarbage(HSQUIRRELVM v);

// instruction budget
SQRESULT sq_call_restricted(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool throw_if_no_ops,
                            SQInteger ops);
SQRESULT sq_resumevm(HSQUIRRELVM v, SQBool retval, SQInteger ops);
SQBool sq_canresumevm(HSQUIRRELVM v);
void sq_setwakeupretvalue(HSQUIRRELVM v);
SQInteger sq_get_ops_total(HSQUIRRELVM v);
SQInteger sq_get_ops_remaing(HSQUIRRELVM v);
SQRESULT sq_raise_error(HSQUIRRELVM v, const SQChar* format, ...);
// Suspension blockers: a registered VM may name a function during whose call it must not be
// suspended (natives that would suspend check this first).
void register_vm(HSQUIRRELVM v);
void unregister_vm(HSQUIRRELVM v);
void sq_block_suspend(HSQUIRRELVM v, const char* f);
const char* sq_get_suspend_blocker(HSQUIRRELVM v);
// Direct access to the budget counters of a VM (for hosts and tests).
void sq_set_ops_remaining(HSQUIRRELVM v, SQInteger n);
SQInteger sq_ops_remaining(HSQUIRRELVM v);

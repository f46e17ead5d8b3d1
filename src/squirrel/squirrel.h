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
#define SQUIRREL_COPYRIGHT "Copyright (C) 2003-2016 Alberto Demichelis"
#define SQUIRREL_EOB 0
#define SQ_BYTECODE_STREAM_TAG 0xFAFA
#define SQ_UNUSED_ARG(x) (void)(x)

#define SQ_VMSTATE_IDLE 0
#define SQ_VMSTATE_RUNNING 1
#define SQ_VMSTATE_SUSPENDED 2

#define SQOBJECT_REF_COUNTED 0x08000000
#define SQOBJECT_NUMERIC 0x04000000
#define SQOBJECT_DELEGABLE 0x02000000
#define SQOBJECT_CANBEFALSE 0x01000000
#define _RT_MASK 0x00FFFFFF
#define _RAW_TYPE(t) ((t)&_RT_MASK)
#define ISREFCOUNTED(t) ((t)&SQOBJECT_REF_COUNTED)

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

#define sq_isnumeric(o) ((o)._type & SQOBJECT_NUMERIC)
#define sq_istable(o) ((o)._type == OT_TABLE)
#define sq_isarray(o) ((o)._type == OT_ARRAY)
#define sq_isfunction(o) ((o)._type == OT_FUNCPROTO)
#define sq_isclosure(o) ((o)._type == OT_CLOSURE)
#define sq_isgenerator(o) ((o)._type == OT_GENERATOR)
#define sq_isnativeclosure(o) ((o)._type == OT_NATIVECLOSURE)
#define sq_isstring(o) ((o)._type == OT_STRING)
#define sq_isinteger(o) ((o)._type == OT_INTEGER)
#define sq_isfloat(o) ((o)._type == OT_FLOAT)
#define sq_isuserpointer(o) ((o)._type == OT_USERPOINTER)
#define sq_isuserdata(o) ((o)._type == OT_USERDATA)
#define sq_isthread(o) ((o)._type == OT_THREAD)
#define sq_isnull(o) ((o)._type == OT_NULL)
#define sq_isclass(o) ((o)._type == OT_CLASS)
#define sq_isinstance(o) ((o)._type == OT_INSTANCE)
#define sq_isbool(o) ((o)._type == OT_BOOL)
#define sq_isweakref(o) ((o)._type == OT_WEAKREF)
#ifndef sq_type
#define sq_type(o) ((o)._type)
#endif
#define sq_createslot(v, n) sq_newslot(v, n, SQFalse)

struct HSQMEMBERHANDLE {
    SQBool _static;
    SQInteger _index;
};

struct SQFunctionInfo {
    SQUserPointer funcid;
    const SQChar* name;
    const SQChar* source;
    SQInteger line;
};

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
typedef void (*SQDEBUGHOOK)(HSQUIRRELVM, SQInteger type, const SQChar* sourcename, SQInteger line,
                            const SQChar* funcname);
// Returns the next source character, 0 at the end.
typedef SQInteger (*SQLEXREADFUNC)(SQUserPointer);
typedef SQInteger (*SQWRITEFUNC)(SQUserPointer, SQUserPointer, SQInteger);
typedef SQInteger (*SQREADFUNC)(SQUserPointer, SQUserPointer, SQInteger);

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
SQInteger sq_getversion();
// Release hooks of a VM and of its shared state: called with the foreign pointer and 0 on destruction.
void sq_setvmreleasehook(HSQUIRRELVM v, SQRELEASEHOOK hook);
SQRELEASEHOOK sq_getvmreleasehook(HSQUIRRELVM v);
void sq_setsharedreleasehook(HSQUIRRELVM v, SQRELEASEHOOK hook);
SQRELEASEHOOK sq_getsharedreleasehook(HSQUIRRELVM v);
// Pops a closure, native closure or null and makes it the debug hook.
void sq_setdebughook(HSQUIRRELVM v);
void sq_setnativedebughook(HSQUIRRELVM v, SQDEBUGHOOK hook);
SQRESULT sq_getfunctioninfo(HSQUIRRELVM v, SQInteger level, SQFunctionInfo* fi);

// compiling
SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename,
                          SQBool raiseerror);
// Compiles a source read character by character (read returning 0 ends it).
SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p, const SQChar* sourcename,
                    SQBool raiseerror);
void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable);
// When on, the error handler sees every raised error, also those a try catches.
void sq_notifyallexceptions(HSQUIRRELVM v, SQBool enable);
// Bytecode streams are not supported: both fail with an error.
SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC w, SQUserPointer up);
SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC r, SQUserPointer up);

// stack
SQInteger sq_gettop(HSQUIRRELVM v);
void sq_settop(HSQUIRRELVM v, SQInteger newtop);
void sq_push(HSQUIRRELVM v, SQInteger idx);
void sq_pop(HSQUIRRELVM v, SQInteger n);
void sq_poptop(HSQUIRRELVM v);
void sq_remove(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_reservestack(HSQUIRRELVM v, SQInteger nsize);
// Compares -1 with -2 (may call _cmp): < 0, 0 or > 0; 1 when the comparison raises.
SQInteger sq_cmp(HSQUIRRELVM v);
// Pushes onto dest a copy of the value at idx of src (same shared state).
void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx);
void sq_pushnull(HSQUIRRELVM v);
void sq_pushinteger(HSQUIRRELVM v, SQInteger n);
void sq_pushfloat(HSQUIRRELVM v, SQFloat f);
void sq_pushbool(HSQUIRRELVM v, SQBool b);
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len);
void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p);
void sq_pushthread(HSQUIRRELVM v, HSQUIRRELVM thread);
void sq_newtableex(HSQUIRRELVM v, SQInteger initialcapacity);
// Pushes a new userdata of size bytes; returns its block.
SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size);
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
SQRESULT sq_typeof(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p);
SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer* typetag);
SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread);
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b);
SQHash sq_gethash(HSQUIRRELVM v, SQInteger idx);
// A shared buffer of at least minsize bytes, valid until the next call that uses it.
SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize);
const SQChar* sq_objtostring(const HSQOBJECT* o);
SQInteger sq_objtointeger(const HSQOBJECT* o);
SQFloat sq_objtofloat(const HSQOBJECT* o);
SQBool sq_objtobool(const HSQOBJECT* o);
SQUserPointer sq_objtouserpointer(const HSQOBJECT* o);
SQRESULT sq_getobjtypetag(const HSQOBJECT* o, SQUserPointer* typetag);

// userdata, type tags, release hooks
SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag);
SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag);
void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook);
SQRELEASEHOOK sq_getreleasehook(HSQUIRRELVM v, SQInteger idx);

// native closures and slots
void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars);
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask);
SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name);
SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger* nparams,
                           SQUnsignedInteger* nfreevars);
SQRESULT sq_getclosurename(HSQUIRRELVM v, SQInteger idx);
// Pops the environment and pushes a copy of the function at idx bound to it.
SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_setclosureroot(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getclosureroot(HSQUIRRELVM v, SQInteger idx);
// Pushes free variable nval of the closure at idx and returns its name; NULL when out of range.
const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval);
SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval);
SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic);
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval);
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval);
// One iteration step: the iterator at -1 is updated in place, key and value pushed.
SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx);
// In a native _nexti called by a foreach: true, and sq_setforeachvalue hands the value at idx
// to the walk with the index the native returns, so the walk does not call _get for it.
SQBool sq_foreachwantsvalue(HSQUIRRELVM v);
SQRESULT sq_setforeachvalue(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx, SQBool pushval);
SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize);
SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx);
SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos);
SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx);
void sq_weakref(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getdefaultdelegate(HSQUIRRELVM v, SQObjectType t);

// classes and instances
SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase);
// Key at -3, value at -2, attributes at -1; the three values stay on the stack.
SQRESULT sq_newmember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic);
SQRESULT sq_rawnewmember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic);
// Pushes a new instance without calling the constructor.
SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx);
// Instance at -1, class at -2.
SQBool sq_instanceof(HSQUIRRELVM v);
SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer p);
// With a non-zero typetag, fails unless the instance's class or a base carries that tag.
SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer typetag);
SQRESULT sq_setclassudsize(HSQUIRRELVM v, SQInteger idx, SQInteger udsize);
SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getmemberhandle(HSQUIRRELVM v, SQInteger idx, HSQMEMBERHANDLE* handle);
SQRESULT sq_getbyhandle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle);
SQRESULT sq_setbyhandle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle);
// The user pointer of an instance of the class tagged tag (or derived from it); otherwise raises
// "Expected instance of class <name>." and returns null.
SQUserPointer get_instanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer tag, const char* name);

// Reads for hosts that take the same slots at every call: nothing is pushed and out holds no
// reference (it stays valid while its holder keeps the value); false when there is none.
// The raw slot named key of the instance or table at idx.
SQBool sq_peekslot(HSQUIRRELVM v, SQInteger idx, const HSQOBJECT* key, HSQOBJECT* out);
// The same for a slot named by a text.
SQBool sq_peekslotnamed(HSQUIRRELVM v, SQInteger idx, const SQChar* key, HSQOBJECT* out);
// The field member of the instance at idx (a member handle's index, taken from a class tagged
// typetag: a field keeps its index in that class and every class derived from it), when the
// instance's class or a base carries typetag.
SQBool sq_peekfield(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag, SQInteger field, HSQOBJECT* out);
// The integer field members fields[0..n) of the instance at idx into out, when its class is cls
// itself (not one derived from it); false, out unspecified, for any other value or member.
SQBool sq_peekintfields(HSQUIRRELVM v, SQInteger idx, const HSQOBJECT* cls, const HSQMEMBERHANDLE* fields,
                        SQInteger* out, SQInteger n);
// A mark the host keeps on a class (never read by the VM) and the mark of the class of the
// instance at idx: null for other values and for classes without one.
void sq_setclasshostmark(const HSQOBJECT* cls, const void* mark);
const void* sq_peekinstancehostmark(HSQUIRRELVM v, SQInteger idx);
// The raw slot named key of v's root table.
SQBool sq_peekrootslot(HSQUIRRELVM v, const HSQOBJECT* key, HSQOBJECT* out);
// The constructor of the class cls (null when it has none).
SQBool sq_peekconstructor(const HSQOBJECT* cls, HSQOBJECT* out);
// Pushes a new instance of the class cls, its constructor not called, whose field members
// fields[i] hold values[i]; fails with nothing pushed for a static or stale member handle.
SQRESULT sq_pushintinstance(HSQUIRRELVM v, const HSQOBJECT* cls, const HSQMEMBERHANDLE* fields,
                            const SQInteger* values, SQInteger n);

// references
void sq_resetobject(HSQOBJECT* po);
void sq_addref(HSQUIRRELVM v, HSQOBJECT* po);
// Drops one host reference; true when none remain.
SQBool sq_release(HSQUIRRELVM v, HSQOBJECT* po);
SQUnsignedInteger sq_getrefcount(HSQUIRRELVM v, HSQOBJECT* po);
SQUnsignedInteger sq_getvmrefcount(HSQUIRRELVM v, const HSQOBJECT* po);

// calls, suspension, errors
SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror);
SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool wakeupret, SQBool retval, SQBool raiseerror, SQBool throwerror);
SQInteger sq_suspendvm(HSQUIRRELVM v);
// Whether a native running now could suspend the VM (sq_suspendvm would succeed).
SQBool sq_cansuspend(HSQUIRRELVM v);
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err);
SQRESULT sq_throwobject(HSQUIRRELVM v);
void sq_getlasterror(HSQUIRRELVM v);
void sq_reseterror(HSQUIRRELVM v);
SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si);
SQInteger sq_collectgarbage(HSQUIRRELVM v);
// Until sq_end_release_allowance, frees of this thread destroy at most n objects beyond the one
// freed (the rest wait in a backlog); n waiting objects go at once. A host stepping a script with
// the world wraps each entry in these, so a dropped structure of many objects goes over several
// steps. Outside an allowance every free is whole and the backlog waits for the next one; the
// cycle collector, closing a VM and a full memory limit free the backlog at once.
// Begin answers the allowance in force before (-1: none), which end puts back.
SQInteger sq_begin_release_allowance(SQInteger n);
void sq_end_release_allowance(SQInteger before = -1);
// Objects that wait in the backlog.
SQInteger sq_pending_releases();
// Pushes an array of the unreachable objects (or null) and keeps them alive.
SQRESULT sq_resurrectunreachable(HSQUIRRELVM v);
SQRESULT sq_resume(HSQUIRRELVM v, SQBool retval, SQBool raiseerror);
SQRESULT sq_getcallee(HSQUIRRELVM v);
// Pushes local idx of the script frame level levels up and returns its name; NULL for none.
const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx);
void* sq_malloc(SQUnsignedInteger size);
void* sq_realloc(void* p, SQUnsignedInteger oldsize, SQUnsignedInteger newsize);
void sq_free(void* p, SQUnsignedInteger size);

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

// Memory limit of a VM and its threads, in bytes of script data (0: none, the default of sq_open).
// A script allocating past it gets the error "not enough memory" and the VM runs on.
#define SQ_DEFAULT_HOST_MEMORY_LIMIT ((SQInteger)256 << 20) // what game hosts set
void sq_setmemorylimit(HSQUIRRELVM v, SQInteger bytes);
SQInteger sq_getmemorylimit(HSQUIRRELVM v);
// Bytes of script data the VM holds now.
SQInteger sq_getmemoryused(HSQUIRRELVM v);
// Native blocks that script objects own (the storage of a native class's instance) counted with
// the script data: the budget of the VM's shared state, valid while any of its objects lives.
typedef struct SQMemBudget* HSQMEMORY;
HSQMEMORY sq_getmemorybudget(HSQUIRRELVM v);
// Counts bytes about to be taken; false, counting nothing, when they pass the limit while scripts
// run or pass what one block may have.
SQBool sq_reservememory(HSQMEMORY m, SQUnsignedInteger bytes);
// Gives counted bytes back.
void sq_releasememory(HSQMEMORY m, SQUnsignedInteger bytes);

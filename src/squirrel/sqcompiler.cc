// Single-pass compiler: recursive descent over the token stream emitting register code directly.
// Every expression leaves its value on a compile-time target stack of registers; lvalues stay
// unresolved (local, free variable, or object+key) until the next token shows how they are used.
#include "squirrel/sqcompiler.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <pthread.h>

#include "squirrel/sqlexer.h"
#include "squirrel/sqopcodes.h"

namespace {

// Recursion guards passed at most at once: a nesting level of parentheses or table literals passes
// four, a nested function about six, so scripts nest at least 1,500 levels of each.
const int max_nesting = 10000;
// Registers in use from which a nested table or array literal is built in a frame of its own.
const size_t literal_frame_registers = 192;
// The compiler runs on a thread of its own with this much stack (reserved, used as touched), so the
// depth it allows never depends on the stack of the thread that asks for a compile.
const size_t compiler_stack_bytes = (size_t)512 << 20;

// One register of the function being compiled: its index in vlocals is the register number. A slot
// with a name belongs to a variable until its scope ends; one without a name is freed by
// pop_target.
struct LocalSlot {
    SQObjectPtr name; // null for temporaries
    SQInteger start_op = 0;
    // Set by get_outer when a nested function uses this variable. It makes end_scope and leave_to
    // emit OP_CLOSE before the register is given up.
    bool captured = false;
};

// Jumps still to be patched for one loop or switch, plus the state at its entry. breaks and
// continues hold indexes of emitted OP_JMP instructions, whose distances end_loop fills in once
// both targets are known.
struct LoopTargets {
    std::vector<int> breaks;
    std::vector<int> continues;
    // False for a switch: break may end it, while continue looks past it for the next enclosing
    // loop.
    bool is_loop;
    // Registers and traps in use when the loop was entered. leave_to compares the current state
    // with these to emit the clean-up a jump out of the body needs.
    size_t nlocals;
    SQInteger ntraps;
};

// Everything known about one function while its code is emitted. Nested functions form a chain
// through parent, which get_outer climbs to find captured variables. vlocals says which registers
// are taken, and targets is the stack of registers holding pending operands; a variable's register
// can be on targets without being a temporary.
struct FuncState {
    FuncState(SQSharedState* s, FuncState* p) : ss(s), parent(p) {
        literal_map = SQObjectPtr(static_cast<SQRefCounted*>(new SQTable(s, 0)));
    }
    SQSharedState* ss;
    FuncState* parent;
    std::vector<SQInstruction> code;
    std::vector<int> lines;
    std::vector<SQObjectPtr> literals;
    // Maps a constant to its index in literals, so a name used many times takes one entry.
    SQObjectPtr literal_map;
    std::vector<LocalSlot> vlocals;
    std::vector<SQLocalVarInfo> localvarinfos;
    // Operands waiting for the instruction that will use them, last one on top. The emitting
    // methods pop them in reverse order of evaluation.
    std::vector<int> targets;
    std::vector<SQOuterVar> outers;
    std::vector<SQObjectPtr> functions;
    std::vector<SQObjectPtr> params;
    std::vector<SQInteger> defaultparams;
    // Innermost loop or switch last. The list belongs to the function, so a break in a nested
    // function cannot reach a loop around that function.
    std::vector<LoopTargets> loops;
    SQInteger stacksize = 0;
    // Traps pushed and not yet popped at this point of the code. While it is above zero no tail
    // call is made, and break and continue pop the difference.
    SQInteger ntraps = 0;
    bool varparams = false;
    bool generator = false;
    // Highest instruction index known to be a jump target. Code that wants to rewrite the last
    // instruction checks this first, because a jump landing just behind that instruction would
    // arrive without having run it.
    int last_label = 0;
    SQInteger lastline = 0; // line of the last line event emitted
    SQObjectPtr name;
    SQObjectPtr sourcename;

    // Returns the index of v among the literals, adding it on first use. The limit keeps the index
    // within the signed 32-bit arg1 that carries it.
    SQInteger literal(const SQObjectPtr& v) {
        SQObjectPtr idx;
        if (_table(literal_map)->get(v, idx)) return _integer(idx);
        SQInteger n = (SQInteger)literals.size();
        if (n >= 0x7fffffff) throw SQCompileError{"internal compiler error: too many literals"};
        literals.push_back(v);
        _table(literal_map)->newslot(v, SQObjectPtr(n));
        return n;
    }
    // Takes the next register and raises the high-water mark stacksize. At most 255 registers can
    // be in use, numbered 0 to 254: operands are single bytes, and 255 is left free to mean "no
    // register" in instructions such as OP_RETURN and OP_NEWCLASS.
    int alloc_stack_pos() {
        vlocals.push_back(LocalSlot());
        if ((SQInteger)vlocals.size() > stacksize) {
            stacksize = (SQInteger)vlocals.size();
            if (stacksize > 255) throw SQCompileError{"internal compiler error: too many locals"};
        }
        return (int)vlocals.size() - 1;
    }
    // Without an argument this reserves a fresh temporary. With one it pushes an existing
    // register, as is done for variables and for register 0, and nothing is copied.
    int push_target(int n = -1) {
        if (n == -1) n = alloc_stack_pos();
        targets.push_back(n);
        return n;
    }
    // Takes the top operand and frees its register only if that is an unnamed slot at the very end
    // of vlocals. With this, x and one temporary in registers 0 to 2, popping 2 shrinks vlocals to
    // two slots, while popping 1 afterwards leaves x in place. The returned register still holds
    // its value until something else is allocated, which is what callers rely on when they pop
    // first and emit afterwards.
    int pop_target() {
        int n = targets.back();
        targets.pop_back();
        if ((size_t)n < vlocals.size() && vlocals[(size_t)n].name._type == OT_NULL &&
            (size_t)n == vlocals.size() - 1)
            vlocals.pop_back();
        return n;
    }
    int top_target() const { return targets.back(); }
    // Gives a variable the next register. Callers compile the initialiser first and pop its
    // target, so the variable normally takes over the register the value is already in.
    int push_local(const SQObjectPtr& name) {
        int pos = alloc_stack_pos();
        vlocals[(size_t)pos].name = name;
        vlocals[(size_t)pos].start_op = (SQInteger)code.size();
        return pos;
    }
    // Searches from the newest slot down, so an inner variable hides an outer one of the same
    // name. Names are compared as string objects, not by text, so equal names must be the same
    // object. Returns -1 if there is none.
    SQInteger get_local(const SQObjectPtr& name) const {
        for (SQInteger i = (SQInteger)vlocals.size() - 1; i >= 0; i--) {
            const SQObjectPtr& n = vlocals[(size_t)i].name;
            if (n._type == OT_STRING && _string(n) == _string(name)) return i;
        }
        return -1;
    }
    // Finds or creates the entry for a variable of an enclosing function, or returns -1. Every
    // function in between gets an entry of its own. If A holds x in register 2 and C, nested in B,
    // nested in A, uses x, then B records x as otLOCAL 2 in its entry 0, and C records x as
    // otOUTER 0.
    SQInteger get_outer(const SQObjectPtr& name) {
        for (size_t i = 0; i < outers.size(); i++)
            if (_string(outers[i].name) == _string(name)) return (SQInteger)i;
        if (!parent) return -1;
        SQInteger pos = parent->get_local(name);
        if (pos >= 0) {
            // The mark goes on the owner's slot, so the owner emits OP_CLOSE when that scope ends.
            parent->vlocals[(size_t)pos].captured = true;
            outers.push_back(SQOuterVar{name, pos, otLOCAL});
            return (SQInteger)outers.size() - 1;
        }
        pos = parent->get_outer(name);
        if (pos >= 0) {
            outers.push_back(SQOuterVar{name, pos, otOUTER});
            return (SQInteger)outers.size() - 1;
        }
        return -1;
    }
    // Tells whether any register from level upward has been captured. It must be asked before
    // pop_locals, which removes the slots that carry the marks.
    bool captured_above(size_t level) const {
        for (size_t i = level; i < vlocals.size(); i++)
            if (vlocals[i].captured) return true;
        return false;
    }
    // Pops locals down to level; records their live ranges.
    void pop_locals(size_t level) {
        while (vlocals.size() > level) {
            LocalSlot& l = vlocals.back();
            if (l.name._type != OT_NULL) {
                SQLocalVarInfo info;
                info.name = l.name;
                info.start_op = l.start_op;
                // The range ends at the next instruction to be emitted, so an OP_CLOSE that
                // end_scope has just written still lies within it.
                info.end_op = (SQInteger)code.size();
                info.pos = (SQInteger)vlocals.size() - 1;
                localvarinfos.push_back(info);
            }
            vlocals.pop_back();
        }
    }
    // Turns the collected state into a function prototype. The vectors are moved out, so the
    // FuncState is spent afterwards. The caller must take a reference to the returned object, as
    // compile and create_function do by wrapping it in an SQObjectPtr.
    SQFunctionProto* build() {
        SQFunctionProto* p = new SQFunctionProto();
        // Has to come first: it appends to localvarinfos and reads the size of code, and both are
        // moved away below.
        pop_locals(0);
        p->code = std::move(code);
        p->lines = std::move(lines);
        p->literals = std::move(literals);
        p->functions = std::move(functions);
        p->parameters = std::move(params);
        p->outervalues = std::move(outers);
        p->localvarinfos = std::move(localvarinfos);
        p->defaultparams = std::move(defaultparams);
        // The count includes the hidden this, and vargv if there is one.
        p->nparams = (SQInteger)p->parameters.size();
        p->stacksize = stacksize + 1;
        p->varparams = varparams;
        p->bgenerator = generator;
        p->name = name;
        p->sourcename = sourcename;
        return p;
    }
};

// What the expression just parsed has left behind. E_EXPR: a value in the top register. E_LOCAL:
// the variable's own register is on top. E_OUTER: a register is reserved but not loaded. E_OBJECT:
// object and key are the top two registers. E_OBJECTK: the object is on top and the key is a
// literal index in pos. E_BASE: the result of OP_GETBASE is on top.
enum ExpKind { E_EXPR, E_LOCAL, E_OUTER, E_OBJECT, E_OBJECTK, E_BASE };

// The pending expression, kept in the compiler's es. Code that parses a nested expression saves es
// and puts it back, since parsing overwrites it.
struct ExpState {
    ExpKind kind = E_EXPR;
    SQInteger pos = -1;
    // Asks prefixed_expr to leave the last access unresolved. Class names, delete and prefix ++
    // and -- need the object and key, not the value stored there.
    bool donot_get = false;
    // The object came from the base keyword, so call passes the current this in place of it.
    bool base_obj = false;
};

// Counts recursion for as long as it is in scope. The counter is the compiler's single depth
// field, so nested functions and nested expressions draw on the same allowance.
struct DepthGuard {
    int& d;
    DepthGuard(int& depth, int max_depth) : d(depth) {
        if (++d > max_depth) throw SQCompileError{"expression nested too deeply"};
    }
    ~DepthGuard() { d--; }
};

} // namespace

class SQCompiler {
public:
    SQCompiler(SQVM* v, const char* src, SQInteger len, const char* sourcename)
        : vm(v), lex_(src, len), source(sourcename ? sourcename : "") {}
    void set_max_depth(int d) { max_depth = d; }

    // Compiles the whole source as the body of a function named main and puts its closure in out.
    // On a compile error it returns false, leaves out alone, and reports the position the lexer
    // had reached, which can be later than the start of the faulty construct. Other exceptions
    // pass through to run_compile_job.
    bool compile(SQObjectPtr& out, std::string& err, SQInteger& line, SQInteger& col) {
        std::vector<std::unique_ptr<FuncState>> keep;
        try {
            auto main = std::make_unique<FuncState>(vm->ss, nullptr);
            fs = main.get();
            fs->name = str("main");
            fs->sourcename = str(source.c_str());
            fs->params.push_back(str("this"));
            // Register 0 holds this in every function the compiler builds. Names that resolve to
            // nothing else are looked up there, so this must be the first local pushed.
            fs->push_local(str("this"));
            fs->params.push_back(str("vargv"));
            fs->push_local(str("vargv"));
            fs->varparams = true;
            // Reads the first token; from here on the parser looks at the current token and
            // consumes it with lex or expect.
            lex();
            while (tok() != TK_EOB) {
                statement();
                // A statement that ended in a closing brace or a semicolon needs no further
                // terminator.
                if (lex_.prevtoken != '}' && lex_.prevtoken != ';') optional_semicolon();
            }
            emit(OP_RETURN, 255, 0, 0, 0);
            SQFunctionProto* p = fs->build();
            // Holds a reference to the prototype while the closure around it is made.
            SQObjectPtr proto(static_cast<SQRefCounted*>(p));
            SQClosure* c = new SQClosure(vm->ss, p);
            c->root = sq_get_weakref(vm->roottable);
            out = SQObjectPtr(static_cast<SQRefCounted*>(c));
            return true;
        } catch (SQCompileError& e) {
            err = e.msg;
            line = lex_.line;
            col = lex_.col;
            return false;
        }
    }

private:
    SQVM* vm;
    SQLexer lex_;
    std::string source;
    FuncState* fs = nullptr;
    ExpState es;
    int depth = 0;
    int max_depth = max_nesting;

    int tok() const { return lex_.token; }
    void lex() { lex_.lex(); }
    // Formats the message and throws; compile catches it. Text that does not fit in the buffer is
    // cut off.
    [[noreturn]] void error(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buf[512];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        throw SQCompileError{buf};
    }
    SQObjectPtr str(const char* s, SQInteger len = -1) {
        return SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(vm->ss, s, len)));
    }
    SQObjectPtr str(const std::string& s) { return str(s.data(), (SQInteger)s.size()); }

    // Consumes the expected token; for identifiers returns the name (constructor counts as one).
    SQObjectPtr expect(int t) {
        if (tok() != t) {
            // Lets constructor serve as an ordinary member name, as in obj.constructor.
            if (tok() == TK_CONSTRUCTOR && t == TK_IDENTIFIER) {
                // accepted as a name
            } else if (t > 255) {
                const char* name = SQLexer::token_text(t);
                error("expected '%s'", name ? name : "?");
            } else {
                error("expected '%c'", t);
            }
        }
        SQObjectPtr ret;
        // The value is copied out before lex moves on to the next token. For other kinds of token
        // the result stays null.
        switch (t) {
        case TK_IDENTIFIER:
            ret = tok() == TK_CONSTRUCTOR ? str("constructor") : str(lex_.svalue);
            break;
        case TK_STRING_LITERAL:
            ret = str(lex_.svalue);
            break;
        case TK_INTEGER:
            ret = SQObjectPtr(lex_.nvalue);
            break;
        case TK_FLOAT:
            ret = SQObjectPtr(lex_.fvalue);
            break;
        default:
            break;
        }
        lex();
        return ret;
    }
    // A line break before the current token ends a statement even if that token could continue it:
    // return followed by an expression on the next line returns nothing.
    bool is_end_of_statement() const {
        return lex_.nl_before || tok() == TK_EOB || tok() == '}' || tok() == ';';
    }
    void optional_semicolon() {
        if (tok() == ';') {
            lex();
            return;
        }
        if (!is_end_of_statement()) error("end of statement expected (; or lf)");
    }

    // ---- emission ----
    int emit(int op, int a, int b, int c, int32_t arg1) {
        SQInstruction i;
        i.op = (uint8_t)op;
        i.a = (uint8_t)a;
        i.b = (uint8_t)b;
        i.c = (uint8_t)c;
        i.arg1 = arg1;
        fs->code.push_back(i);
        fs->lines.push_back((int)lex_.prev_token_line);
        return (int)fs->code.size() - 1;
    }
    // placeholder
    int pc() const { return (int)fs->code.size(); }
    // Fills in a forward jump emitted earlier. Distances count from the instruction after the
    // jump: a jump at 10 to target 15 stores 4. The target is also recorded in last_label, so that
    // the instruction before it is not merged with a later one.
    void patch_jump(int at, int target) {
        fs->code[(size_t)at].arg1 = target - (at + 1);
        if (target > fs->last_label) fs->last_label = target;
    }
    // Declares the next instruction a jump target before the jump to it exists, as loops need for
    // their start.
    void mark_label() {
        if (pc() > fs->last_label) fs->last_label = pc();
    }
    // Emits a jump to code already written, so the distance comes out negative: from 20 back to 12
    // stores -9. Callers have marked the target beforehand.
    void emit_jump_back(int op, int a, int target) {
        int at = emit(op, a, 0, 0, 0);
        fs->code[(size_t)at].arg1 = target - (at + 1);
    }
    // Conditional jump taken when reg is false; fuses a preceding comparison.
    int emit_jz(int reg) {
        if (!fs->code.empty()) {
            SQInstruction& last = fs->code.back();
            int lastpc = pc() - 1;
            // Fusing needs a plain comparison as the last instruction, with its result in a freed
            // temporary: callers pop the register before calling. If some jump lands behind the
            // comparison, that path never ran it and needs a test of its own. A three-way result
            // is a number, not a condition, and is left alone.
            if (last.op == OP_CMP && last.a == reg && fs->last_label <= lastpc && last.arg1 != CMP_3W &&
                (size_t)reg >= fs->vlocals.size()) {
                last.op = OP_JCMP;
                // The operands stay in b and c. The kind of comparison moves from arg1 to a,
                // because arg1 now has to hold the jump distance that patch_jump will write.
                last.a = (uint8_t)last.arg1;
                last.arg1 = 0;
                return lastpc;
            }
        }
        return emit(OP_JZ, reg, 0, 0, 0);
    }
    // Loads a constant with the most compact instruction. Integers that fit in 32 bits, floats,
    // booleans and null travel in arg1; wider integers, strings and the rest go through the
    // literal list.
    void load_const(const SQObjectPtr& v, int target) {
        switch (v._type) {
        case OT_INTEGER:
            if (_integer(v) >= INT32_MIN && _integer(v) <= INT32_MAX)
                emit(OP_LOADINT, target, 0, 0, (int32_t)_integer(v));
            else
                emit(OP_LOADK, target, 0, 0, (int32_t)fs->literal(v));
            break;
        case OT_FLOAT: {
            int32_t bits;
            float f = _float(v);
            // arg1 carries the float's bit pattern, not a converted number.
            memcpy(&bits, &f, 4);
            emit(OP_LOADFLOAT, target, 0, 0, bits);
            break;
        }
        case OT_BOOL:
            emit(OP_LOADBOOL, target, 0, 0, (int32_t)_integer(v));
            break;
        case OT_NULL:
            // arg1 is the number of registers to set to null; foreach_statement uses 3.
            emit(OP_LOADNULL, target, 0, 0, 1);
            break;
        default:
            emit(OP_LOADK, target, 0, 0, (int32_t)fs->literal(v));
            break;
        }
    }

    // Materialises the pending expression into a register.
    void deref() {
        switch (es.kind) {
        case E_OBJECT: {
            // The key was pushed last, so it comes off first. The result usually lands in the
            // register the object occupied, which is fine because the instruction names its
            // sources explicitly.
            int key = fs->pop_target();
            int obj = fs->pop_target();
            int d = fs->push_target();
            emit(OP_GET, d, obj, key, 0);
            break;
        }
        case E_OBJECTK: {
            int obj = fs->pop_target();
            int d = fs->push_target();
            emit(OP_GETK, d, obj, 0, (int32_t)es.pos);
            break;
        }
        case E_OUTER:
            // The register was reserved by resolve_identifier; this is where it gets its value.
            emit(OP_GETOUTER, fs->top_target(), 0, 0, (int32_t)es.pos);
            break;
        default:
            break;
        }
        // A local needs no instruction, since its register already is the value. From here on the
        // expression can no longer be assigned to.
        if (es.kind != E_BASE) es.kind = E_EXPR;
    }
    // Call arguments must sit in consecutive fresh registers: copy a local's value up.
    void move_if_local() {
        int r = fs->top_target();
        if ((size_t)r < fs->vlocals.size() && fs->vlocals[(size_t)r].name._type != OT_NULL) {
            fs->pop_target();
            int d = fs->push_target();
            emit(OP_MOVE, d, r, 0, 0);
        }
    }
    // Puts a literal key into a register above the object. The store, delete and increment
    // instructions take the key from a register, so callers run this before they use one of those.
    void objectk_to_object() {
        if (es.kind == E_OBJECTK) {
            int k = fs->push_target();
            emit(OP_LOADK, k, 0, 0, (int32_t)es.pos);
            es.kind = E_OBJECT;
        }
    }

    // ---- statements ----
    void statement() {
        // Line events are emitted only with debuginfo on, and once for a run of statements that
        // start on the same line.
        DepthGuard g(depth, max_depth);
        if (vm->ss->debuginfo && lex_.token_line != fs->lastline) {
            fs->lastline = lex_.token_line;
            emit(OP_LINE, 0, 0, 0, (int32_t)fs->lastline);
        }
        switch (tok()) {
        case ';':
            lex();
            break;
        case TK_IF:
            if_statement();
            break;
        case TK_WHILE:
            while_statement();
            break;
        case TK_DO:
            do_statement();
            break;
        case TK_FOR:
            for_statement();
            break;
        case TK_FOREACH:
            foreach_statement();
            break;
        case TK_SWITCH:
            switch_statement();
            break;
        case TK_LOCAL:
            local_statement();
            break;
        case TK_RETURN:
        case TK_YIELD: {
            int op = tok();
            lex();
            // A single yield makes the whole function a generator; build passes the flag on to the
            // prototype.
            if (op == TK_YIELD) fs->generator = true;
            if (!is_end_of_statement()) {
                int expr_start = pc();
                comma_expr();
                int r = fs->pop_target();
                if (op == TK_RETURN) {
                    // only a call made by the returned expression itself is a tail call: after
                    // `local r = f(x)` the call is the last instruction too, but not the result
                    if (pc() > expr_start) {
                        SQInstruction& last = fs->code.back();
                        // A tail call gives up the current frame, so it is ruled out while a trap
                        // is active, in main, and in a function already known to be a generator.
                        // The call must also have written the returned register, and no jump may
                        // land behind it, since such a path would arrive with a different value.
                        if (fs->ntraps == 0 && fs->parent && !fs->generator && last.op == OP_CALL &&
                            last.a == r && fs->last_label <= pc() - 1)
                            last.op = OP_TAILCALL;
                    }
                    emit(OP_RETURN, r, 0, 0, 0);
                } else {
                    emit(OP_YIELD, r, 0, 0, 0);
                }
            } else {
                emit(op == TK_RETURN ? OP_RETURN : OP_YIELD, 255, 0, 0, 0);
            }
            break;
        }
        case TK_BREAK: {
            if (fs->loops.empty()) error("'break' has to be in a loop block");
            LoopTargets& lt = fs->loops.back();
            // Clean-up has to be emitted ahead of the jump, as nothing after the jump would run on
            // this path.
            leave_to(lt);
            lt.breaks.push_back(emit(OP_JMP, 0, 0, 0, 0));
            lex();
            break;
        }
        case TK_CONTINUE: {
            LoopTargets* lt = nullptr;
            // Walks outward past switch entries, so continue inside a switch applies to the loop
            // around it.
            for (auto it = fs->loops.rbegin(); it != fs->loops.rend(); ++it)
                if (it->is_loop) {
                    lt = &*it;
                    break;
                }
            if (!lt) error("'continue' has to be in a loop block");
            leave_to(*lt);
            lt->continues.push_back(emit(OP_JMP, 0, 0, 0, 0));
            lex();
            break;
        }
        case TK_FUNCTION:
            function_statement();
            break;
        case TK_CLASS:
            class_statement();
            break;
        case TK_ENUM:
            enum_statement();
            break;
        case TK_CONST:
            const_statement();
            break;
        case TK_TRY:
            try_statement();
            break;
        case TK_THROW:
            lex();
            comma_expr();
            emit(OP_THROW, fs->pop_target(), 0, 0, 0);
            break;
        case '{': {
            // The level is the register count before the block; end_scope returns to it.
            size_t level = fs->vlocals.size();
            lex();
            statements();
            expect('}');
            end_scope(level);
            break;
        }
        default:
            comma_expr();
            // The value of an expression statement is dropped, which frees its register for the
            // next statement.
            fs->pop_target();
            break;
        }
    }
    // Emits the clean-up for jumping out to lt: leaving two nested try blocks inside the loop
    // gives OP_POPTRAP 2. The compiler's own counters stay unchanged, because the code following
    // the break is still compiled inside those scopes.
    void leave_to(const LoopTargets& lt) {
        if (fs->ntraps > lt.ntraps) emit(OP_POPTRAP, 0, 0, 0, (int32_t)(fs->ntraps - lt.ntraps));
        if (fs->captured_above(lt.nlocals)) emit(OP_CLOSE, (int)lt.nlocals, 0, 0, 0);
    }
    // Also stops at case and default, so that the same method serves blocks and switch bodies. The
    // caller checks which token ended it.
    void statements() {
        while (tok() != '}' && tok() != TK_EOB && tok() != TK_CASE && tok() != TK_DEFAULT) {
            statement();
            if (lex_.prevtoken != '}' && lex_.prevtoken != ';') optional_semicolon();
        }
    }
    // The captured check must precede pop_locals, which discards the marks. Blocks without
    // captured variables cost no instruction.
    void end_scope(size_t level) {
        if (fs->captured_above(level)) emit(OP_CLOSE, (int)level, 0, 0, 0);
        fs->pop_locals(level);
    }
    void scoped_statement() {
        size_t level = fs->vlocals.size();
        statement();
        end_scope(level);
    }
    // Consumes the semicolon of an unbraced branch itself. In "if (a) x; else y" the caller could
    // not see the else otherwise.
    void if_block() {
        size_t level = fs->vlocals.size();
        if (tok() == '{') {
            lex();
            statements();
            expect('}');
        } else {
            statement();
            if (lex_.prevtoken != '}' && lex_.prevtoken != ';') optional_semicolon();
        }
        end_scope(level);
    }
    void if_statement() {
        lex();
        expect('(');
        comma_expr();
        expect(')');
        int jz = emit_jz(fs->pop_target());
        if_block();
        if (tok() == TK_ELSE) {
            int jmp = emit(OP_JMP, 0, 0, 0, 0);
            // Patched after the jump over the else branch has been emitted, so a false condition
            // lands behind that jump, on the first instruction of the else branch.
            patch_jump(jz, pc());
            lex();
            if_block();
            patch_jump(jmp, pc());
        } else {
            patch_jump(jz, pc());
        }
    }
    void begin_loop(bool is_loop) {
        // Taken after a for or foreach has created its variables, so break and continue do not
        // close those; the loop's own end_scope does.
        fs->loops.push_back(LoopTargets{{}, {}, is_loop, fs->vlocals.size(), fs->ntraps});
    }
    // Patches the jumps collected for the innermost loop and removes its entry. All instructions
    // those jumps lead to must have their final positions by now.
    void end_loop(int break_target, int continue_target) {
        LoopTargets lt = std::move(fs->loops.back());
        fs->loops.pop_back();
        for (int b : lt.breaks) patch_jump(b, break_target);
        for (int c : lt.continues) patch_jump(c, continue_target);
    }
    void while_statement() {
        lex();
        expect('(');
        mark_label();
        int start = pc();
        comma_expr();
        expect(')');
        int jz = emit_jz(fs->pop_target());
        begin_loop(true);
        scoped_statement();
        emit_jump_back(OP_JMP, 0, start);
        patch_jump(jz, pc());
        // continue goes back to the condition; break lands behind the backward jump, where the
        // failed condition goes as well.
        end_loop(pc(), start);
    }
    void do_statement() {
        lex();
        mark_label();
        int start = pc();
        begin_loop(true);
        scoped_statement();
        expect(TK_WHILE);
        mark_label();
        // continue in a do loop must still test the condition, so it goes here and not to the top
        // of the body. The body's scope is closed already, and its variables are not visible in
        // the condition.
        int cont = pc();
        expect('(');
        comma_expr();
        expect(')');
        emit_jump_back(OP_JNZ, fs->pop_target(), start);
        end_loop(pc(), cont);
    }
    void for_statement() {
        lex();
        // Taken before the initialiser, so a variable declared there lives for the whole loop and
        // is closed once, after the last round.
        size_t level = fs->vlocals.size();
        expect('(');
        if (tok() == TK_LOCAL)
            local_statement();
        else if (tok() != ';') {
            comma_expr();
            fs->pop_target();
        }
        expect(';');
        mark_label();
        int condstart = pc();
        // Stays -1 for an empty condition, which leaves the loop without an exit test.
        int jz = -1;
        if (tok() != ';') {
            comma_expr();
            jz = emit_jz(fs->pop_target());
        }
        expect(';');
        int incstart = pc();
        if (tok() != ')') {
            comma_expr();
            fs->pop_target();
        }
        expect(')');
        // The increment is parsed before the body but has to run after it, so its instructions and
        // line numbers are cut out here and appended behind the body. Jumps inside it are relative
        // and survive the move.
        std::vector<SQInstruction> inc(fs->code.begin() + incstart, fs->code.end());
        std::vector<int> inclines(fs->lines.begin() + incstart, fs->lines.end());
        fs->code.resize((size_t)incstart);
        fs->lines.resize((size_t)incstart);
        begin_loop(true);
        scoped_statement();
        mark_label();
        int cont = pc();
        fs->code.insert(fs->code.end(), inc.begin(), inc.end());
        fs->lines.insert(fs->lines.end(), inclines.begin(), inclines.end());
        // With the condition at 5, its exit jump at 6, the body at 7 to 9 and the increment at 10,
        // this jump sits at 11 and stores -7, while the exit jump is patched to 12 and stores 5.
        emit_jump_back(OP_JMP, 0, condstart);
        if (jz >= 0) patch_jump(jz, pc());
        end_loop(pc(), cont);
        end_scope(level);
    }
    void foreach_statement() {
        lex();
        expect('(');
        SQObjectPtr id1 = expect(TK_IDENTIFIER), keyname, valname;
        if (tok() == ',') {
            lex();
            keyname = id1;
            valname = expect(TK_IDENTIFIER);
        } else {
            valname = id1;
            // Stands in for the key the script did not ask for, so the register layout is the same
            // in both forms.
            keyname = str("@INDEX@");
        }
        expect(TK_IN);
        size_t level = fs->vlocals.size();
        // Compiled before the key and value variables exist, so the container expression cannot
        // refer to them.
        expression();
        expect(')');
        int src = fs->pop_target();
        // Container, iterator, key and value take four consecutive registers. If the container is
        // a local variable, src is that variable's register and the value is copied; a temporary
        // is simply taken over.
        int cont = fs->push_local(str("@CONTAINER@"));
        if (src != cont) emit(OP_MOVE, cont, src, 0, 0);
        int iter = fs->push_local(str("@ITERATOR@"));
        fs->push_local(keyname);
        fs->push_local(valname);
        // Clears iterator, key and value in one instruction, so every run of the loop starts
        // afresh.
        emit(OP_LOADNULL, iter, 0, 0, 3);
        mark_label();
        // The loop's test: its arg1 is patched below like any jump, to lead out of the loop, and
        // continue returns to this instruction.
        int start = emit(OP_FOREACH, cont, iter, 0, 0);
        begin_loop(true);
        scoped_statement();
        emit_jump_back(OP_JMP, 0, start);
        patch_jump(start, pc());
        end_loop(pc(), start);
        end_scope(level);
    }
    void switch_statement() {
        lex();
        expect('(');
        comma_expr();
        expect(')');
        expect('{');
        // The switch value stays on the target stack through all the cases, so its register is not
        // reused; the final pop_target releases it.
        int expr = fs->top_target();
        bool first = true;
        int tonext = -1, skipcond = -1;
        begin_loop(false);
        while (tok() == TK_CASE) {
            if (!first) {
                // Falling out of one case's body must skip the next case's test. For two cases the
                // code runs: test 1, body 1, jump to body 2, test 2, body 2. The failed test 1 is
                // patched to land behind that jump, on test 2.
                skipcond = emit(OP_JMP, 0, 0, 0, 0);
                patch_jump(tonext, pc());
            }
            lex();
            expression();
            expect(':');
            int v = fs->pop_target();
            int t = fs->push_target();
            emit(OP_EQ, t, expr, v, 0);
            fs->pop_target();
            tonext = emit(OP_JZ, t, 0, 0, 0);
            if (skipcond >= 0) {
                patch_jump(skipcond, pc());
                skipcond = -1;
            }
            size_t level = fs->vlocals.size();
            statements();
            end_scope(level);
            first = false;
        }
        // When no case matches, the last failed test leads here, to the default body if there is
        // one. A matching last case without a break runs into it too. The default has to come
        // last, as a closing brace is expected after it.
        if (tonext >= 0) patch_jump(tonext, pc());
        if (tok() == TK_DEFAULT) {
            lex();
            expect(':');
            size_t level = fs->vlocals.size();
            statements();
            end_scope(level);
        }
        expect('}');
        fs->pop_target();
        // No continue is ever recorded for a switch, so its second target has no effect.
        end_loop(pc(), 0);
        mark_label();
    }
    void local_statement() {
        lex();
        if (tok() == TK_FUNCTION) {
            lex();
            SQObjectPtr name = expect(TK_IDENTIFIER);
            // The name becomes a local after the function is compiled, so inside the function's
            // body it does not refer to this new variable.
            create_function(name, false);
            int src = fs->pop_target();
            int dst = fs->push_local(name);
            if (src != dst) emit(OP_MOVE, dst, src, 0, 0);
            return;
        }
        for (;;) {
            SQObjectPtr name = expect(TK_IDENTIFIER);
            if (tok() == '=') {
                lex();
                expression();
                // "local b = 5" loads 5 into a temporary, frees it, and gives b the same register,
                // so no move is needed. "local b = a" yields a's own register, so the value is
                // copied. The initialiser is compiled before b exists: a b in it means an earlier
                // one.
                int src = fs->pop_target();
                int dst = fs->push_local(name);
                if (src != dst) emit(OP_MOVE, dst, src, 0, 0);
            } else {
                int dst = fs->push_local(name);
                emit(OP_LOADNULL, dst, 0, 0, 1);
            }
            if (tok() != ',') break;
            lex();
        }
    }
    void function_statement() {
        lex();
        SQObjectPtr id = expect(TK_IDENTIFIER);
        // The first name is looked up in this. For "function A::B()" A is fetched from register 0,
        // then the closure is stored in A under "B"; the last name is also the function's own
        // name.
        fs->push_target(0);
        while (tok() == TK_DOUBLE_COLON) {
            lex();
            int obj = fs->pop_target();
            int d = fs->push_target();
            emit(OP_GETK, d, obj, 0, (int32_t)fs->literal(id));
            id = expect(TK_IDENTIFIER);
        }
        int k = fs->push_target();
        emit(OP_LOADK, k, 0, 0, (int32_t)fs->literal(id));
        create_function(id, false);
        // Expects object, key and closure on the target stack, in that order.
        emit_deref_op(OP_NEWSLOT);
        fs->pop_target();
    }
    void class_statement() {
        lex();
        ExpState saved = es;
        es = ExpState();
        // With the last access left unresolved, "class A" yields register 0 plus the key A, and
        // "class x.A" yields x plus the key A. The class is then stored as a new slot there.
        es.donot_get = true;
        prefixed_expr();
        if (es.kind == E_LOCAL) error("cannot create a class in a local with the syntax(class <local>)");
        if (es.kind != E_OBJECT && es.kind != E_OBJECTK) error("invalid class name");
        objectk_to_object();
        // class_exp parses more expressions, so the caller's state goes back before it runs. The
        // object and key remain on the target stack beneath the class.
        es = saved;
        class_exp();
        emit_deref_op(OP_NEWSLOT);
        fs->pop_target();
    }
    // Reads a constant that must be known at compile time, for const and enum. A minus sign is
    // accepted before numbers only.
    SQObjectPtr scalar() {
        SQObjectPtr v;
        switch (tok()) {
        case TK_INTEGER:
            v = SQObjectPtr(lex_.nvalue);
            break;
        case TK_FLOAT:
            v = SQObjectPtr(lex_.fvalue);
            break;
        case TK_STRING_LITERAL:
            v = str(lex_.svalue);
            break;
        case TK_TRUE:
            v = SQObjectPtr(true);
            break;
        case TK_FALSE:
            v = SQObjectPtr(false);
            break;
        case '-':
            lex();
            if (tok() == TK_INTEGER)
                v = SQObjectPtr((SQInteger)(0ULL - (unsigned long long)lex_.nvalue));
            else if (tok() == TK_FLOAT)
                v = SQObjectPtr(-lex_.fvalue);
            else
                error("scalar expected : integer,float");
            break;
        default:
            error("scalar expected : integer,float or string");
        }
        lex();
        return v;
    }
    // Builds the enum as a table while compiling and stores it among the shared state's constants;
    // no instruction is emitted. It is known to code compiled after this point, and an error
    // further on does not take it back.
    void enum_statement() {
        lex();
        SQObjectPtr id = expect(TK_IDENTIFIER);
        expect('{');
        SQObjectPtr table(static_cast<SQRefCounted*>(new SQTable(vm->ss, 0)));
        SQInteger counter = 0;
        while (tok() != '}') {
            SQObjectPtr key = expect(TK_IDENTIFIER);
            SQObjectPtr val;
            if (tok() == '=') {
                lex();
                val = scalar();
            } else {
                // The counter advances only for entries without a value of their own: { A, B = 7,
                // C } gives 0, 7 and 1.
                val = SQObjectPtr(counter++);
            }
            _table(table)->newslot(key, val);
            if (tok() == ',') lex();
        }
        _table(vm->ss->consts)->newslot(id, table);
        lex();
    }
    void const_statement() {
        lex();
        SQObjectPtr id = expect(TK_IDENTIFIER);
        expect('=');
        SQObjectPtr v = scalar();
        // Like an enum, a constant takes effect at compile time: later uses have its value built
        // into their code.
        _table(vm->ss->consts)->newslot(id, v);
    }
    void try_statement() {
        lex();
        // Both the catch address and the exception's register are still unknown, so the
        // instruction is completed further down.
        int trap = emit(OP_PUSHTRAP, 0, 0, 0, 0);
        fs->ntraps++;
        for (auto& l : fs->loops) (void)l;
        scoped_statement();
        fs->ntraps--;
        // On the normal path the trap is removed and the catch block jumped over.
        emit(OP_POPTRAP, 0, 0, 0, 1);
        int jmp = emit(OP_JMP, 0, 0, 0, 0);
        patch_jump(trap, pc());
        expect(TK_CATCH);
        expect('(');
        SQObjectPtr id = expect(TK_IDENTIFIER);
        expect(')');
        size_t level = fs->vlocals.size();
        int ex = fs->push_local(id);
        // The exception variable takes the first register after the enclosing locals, once those
        // of the try block are gone. The trap instruction is told here where to deliver the value.
        fs->code[(size_t)trap].a = (uint8_t)ex;
        statement();
        end_scope(level);
        patch_jump(jmp, pc());
    }

    // ---- expressions ----
    void comma_expr() {
        expression();
        while (tok() == ',') {
            // Each value but the last is dropped before the next expression is compiled.
            fs->pop_target();
            lex();
            expression();
        }
    }
    // Emits an instruction that takes object, key and value from the target stack, pushed in that
    // order, and leaves one result register in their place.
    void emit_deref_op(int op) {
        int val = fs->pop_target();
        int key = fs->pop_target();
        int obj = fs->pop_target();
        int d = fs->push_target();
        emit(op, d, obj, key, val);
    }
    static bool is_assign(int t) {
        return t == '=' || t == TK_NEWSLOT || t == TK_PLUSEQ || t == TK_MINUSEQ || t == TK_MULEQ ||
               t == TK_DIVEQ || t == TK_MODEQ;
    }
    static int arith_op(int t) {
        switch (t) {
        case TK_PLUSEQ:
            return OP_ADD;
        case TK_MINUSEQ:
            return OP_SUB;
        case TK_MULEQ:
            return OP_MUL;
        case TK_DIVEQ:
            return OP_DIV;
        // Stands for TK_MODEQ: expression deals with '=' and TK_NEWSLOT beforehand, and is_assign
        // admits no other token.
        default:
            return OP_MOD;
        }
    }
    // Parses a full expression with assignment or ?: and leaves its value as one target. Because
    // es is restored at the end, the caller reads the result from the target stack, not from es.
    void expression() {
        DepthGuard g(depth, max_depth);
        ExpState saved = es;
        es = ExpState();
        logical_or();
        if (is_assign(tok())) {
            int op = tok();
            ExpKind k = es.kind;
            SQInteger pos = es.pos;
            // An assignable operand arrives unresolved, because prefixed_expr holds back the load
            // when an assignment operator follows. Any binary operator sets E_EXPR, so "a + b = c"
            // ends here.
            if (k == E_EXPR) error("can't assign expression");
            if (k == E_BASE) error("'base' cannot be modified");
            if (k == E_OBJECTK) {
                objectk_to_object();
                k = E_OBJECT;
            }
            if (op == TK_NEWSLOT && k != E_OBJECT) error("can't 'create' a local slot");
            lex();
            // Recursing into expression makes assignment group to the right: "a = b = c" stores c
            // in b, then that value in a.
            expression();
            if (op == TK_NEWSLOT) {
                emit_deref_op(OP_NEWSLOT);
            } else if (op == '=') {
                if (k == E_LOCAL) {
                    int src = fs->pop_target();
                    // The variable's own register stays on the target stack as the value of the
                    // assignment.
                    int dst = fs->top_target();
                    if (src != dst) emit(OP_MOVE, dst, src, 0, 0);
                } else if (k == E_OUTER) {
                    int src = fs->pop_target();
                    emit(OP_SETOUTER, fs->top_target(), src, 0, (int32_t)pos);
                } else {
                    emit_deref_op(OP_SET);
                }
            } else {
                int aop = arith_op(op);
                if (k == E_LOCAL) {
                    int src = fs->pop_target();
                    int dst = fs->top_target();
                    emit(aop, dst, dst, src, 0);
                } else if (k == E_OUTER) {
                    int src = fs->pop_target();
                    int t = fs->top_target();
                    // The captured variable is read after the right side has run, so a change made
                    // there counts. The reserved register t lies below src, which therefore stays
                    // intact.
                    emit(OP_GETOUTER, t, 0, 0, (int32_t)pos);
                    emit(aop, t, t, src, 0);
                    emit(OP_SETOUTER, t, t, 0, (int32_t)pos);
                } else {
                    int val = fs->pop_target();
                    int key = fs->pop_target();
                    int obj = fs->pop_target();
                    int d = fs->push_target();
                    // Four registers and an opcode do not fit the three byte operands, so arg1
                    // carries two of them: with the value in register 5 it is 5 * 256 plus the
                    // arithmetic opcode.
                    emit(OP_COMPARITH, d, obj, key, (val << 8) | aop);
                }
            }
            es.kind = E_EXPR;
        } else if (tok() == '?') {
            lex();
            int cond = fs->pop_target();
            // cond was popped first, which is what allows emit_jz to fuse a comparison.
            int jz = emit_jz(cond);
            // Both branches must leave their value in the same register, so d is reserved before
            // either is compiled and the results are moved into it.
            int d = fs->push_target();
            expression();
            int src = fs->pop_target();
            if (src != d) emit(OP_MOVE, d, src, 0, 0);
            int jmp = emit(OP_JMP, 0, 0, 0, 0);
            patch_jump(jz, pc());
            expect(':');
            expression();
            src = fs->pop_target();
            if (src != d) emit(OP_MOVE, d, src, 0, 0);
            patch_jump(jmp, pc());
            es.kind = E_EXPR;
        }
        es = saved;
    }
    // Yields one of its operands, not a boolean: "a || b" leaves a in d if it is true and b
    // otherwise.
    void logical_or() {
        DepthGuard g(depth, max_depth);
        logical_and();
        if (tok() == TK_OR) {
            deref();
            int first = fs->pop_target();
            // A variable is copied to a temporary first; otherwise the right operand would be
            // written over the variable itself.
            int d = fs->push_target();
            if (first != d) emit(OP_MOVE, d, first, 0, 0);
            lex();
            int j = emit(OP_JNZ, d, 0, 0, 0);
            logical_or();
            deref();
            int src = fs->pop_target();
            if (src != d) emit(OP_MOVE, d, src, 0, 0);
            patch_jump(j, pc());
            es.kind = E_EXPR;
        }
    }
    // The counterpart of logical_or: the jump is taken when the left value is false, which is then
    // the result. It binds tighter, since logical_or calls it for its operands.
    void logical_and() {
        DepthGuard g(depth, max_depth);
        bitwise_or();
        if (tok() == TK_AND) {
            deref();
            int first = fs->pop_target();
            int d = fs->push_target();
            if (first != d) emit(OP_MOVE, d, first, 0, 0);
            lex();
            int j = emit(OP_JZ, d, 0, 0, 0);
            logical_and();
            deref();
            int src = fs->pop_target();
            if (src != d) emit(OP_MOVE, d, src, 0, 0);
            patch_jump(j, pc());
            es.kind = E_EXPR;
        }
    }
    // Handles one left-associative operator: the left operand is on the target stack and next
    // parses the right one at the next tighter level. The callers loop, so in "7 - 2 - 1" the
    // result of 7 - 2 becomes the left operand and the value is 4, not 6.
    void binary(int op, int sub, void (SQCompiler::*next)()) {
        deref();
        lex();
        (this->*next)();
        deref();
        // The right operand was pushed last. Both are released before the result is allocated, so
        // chains of operators do not use up registers.
        int r = fs->pop_target();
        int l = fs->pop_target();
        int d = fs->push_target();
        emit(op, d, l, r, sub);
        es.kind = E_EXPR;
    }
    void bitwise_or() {
        bitwise_xor();
        while (tok() == '|') binary(OP_BITW, BW_OR, &SQCompiler::bitwise_xor);
    }
    void bitwise_xor() {
        bitwise_and();
        while (tok() == '^') binary(OP_BITW, BW_XOR, &SQCompiler::bitwise_and);
    }
    // Comparisons bind tighter than &, as in C: "a & b == c" means a & (b == c).
    void bitwise_and() {
        equality();
        while (tok() == '&') binary(OP_BITW, BW_AND, &SQCompiler::equality);
    }
    void equality() {
        relational();
        for (;;) {
            switch (tok()) {
            case TK_EQ:
                binary(OP_EQ, 0, &SQCompiler::relational);
                break;
            case TK_NE:
                binary(OP_NE, 0, &SQCompiler::relational);
                break;
            case TK_3WAYSCMP:
                // The kind of comparison goes into arg1, where emit_jz looks for it; CMP_3W keeps
                // this one from being fused with a jump.
                binary(OP_CMP, CMP_3W, &SQCompiler::relational);
                break;
            default:
                return;
            }
        }
    }
    // in and instanceof share the precedence of the ordering operators and group with them from
    // left to right.
    void relational() {
        shift();
        for (;;) {
            switch (tok()) {
            case '<':
                binary(OP_CMP, CMP_LT, &SQCompiler::shift);
                break;
            case '>':
                binary(OP_CMP, CMP_GT, &SQCompiler::shift);
                break;
            case TK_LE:
                binary(OP_CMP, CMP_LE, &SQCompiler::shift);
                break;
            case TK_GE:
                binary(OP_CMP, CMP_GE, &SQCompiler::shift);
                break;
            case TK_IN:
                binary(OP_IN, 0, &SQCompiler::shift);
                break;
            case TK_INSTANCEOF:
                binary(OP_INSTANCEOF, 0, &SQCompiler::shift);
                break;
            default:
                return;
            }
        }
    }
    // Looser than addition: "1 + 2 << 3" is (1 + 2) << 3, which is 24.
    void shift() {
        additive();
        for (;;) {
            switch (tok()) {
            case TK_SHIFTL:
                binary(OP_BITW, BW_SHL, &SQCompiler::additive);
                break;
            case TK_SHIFTR:
                binary(OP_BITW, BW_SHR, &SQCompiler::additive);
                break;
            case TK_USHIFTR:
                binary(OP_BITW, BW_USHR, &SQCompiler::additive);
                break;
            default:
                return;
            }
        }
    }
    void additive() {
        multiplicative();
        for (;;) {
            switch (tok()) {
            case '+':
                binary(OP_ADD, 0, &SQCompiler::multiplicative);
                break;
            case '-':
                binary(OP_SUB, 0, &SQCompiler::multiplicative);
                break;
            default:
                return;
            }
        }
    }
    void multiplicative() {
        prefix_exp();
        for (;;) {
            switch (tok()) {
            case '*':
                binary(OP_MUL, 0, &SQCompiler::prefix_exp);
                break;
            case '/':
                binary(OP_DIV, 0, &SQCompiler::prefix_exp);
                break;
            case '%':
                binary(OP_MOD, 0, &SQCompiler::prefix_exp);
                break;
            default:
                return;
            }
        }
    }
    // The operand's register is released before the result's is taken. A temporary is thus
    // overwritten in place, while a variable keeps its value and the result goes to a fresh
    // register.
    void unary(int op) {
        lex();
        prefix_exp();
        deref();
        int src = fs->pop_target();
        int d = fs->push_target();
        emit(op, d, src, 0, 0);
        es.kind = E_EXPR;
    }
    void prefix_exp() {
        DepthGuard g(depth, max_depth);
        switch (tok()) {
        case '-':
            lex();
            if (tok() == TK_INTEGER) {
                // A minus sign before a number is folded into the constant. Negating in unsigned
                // arithmetic keeps the smallest integer, which has no positive counterpart, from
                // overflowing a signed type.
                load_const(SQObjectPtr((SQInteger)(0ULL - (unsigned long long)lex_.nvalue)),
                           fs->push_target());
                lex();
                es.kind = E_EXPR;
            } else if (tok() == TK_FLOAT) {
                load_const(SQObjectPtr(-lex_.fvalue), fs->push_target());
                lex();
                es.kind = E_EXPR;
            } else {
                prefix_exp();
                deref();
                int src = fs->pop_target();
                int d = fs->push_target();
                emit(OP_NEG, d, src, 0, 0);
                es.kind = E_EXPR;
            }
            break;
        case '!':
            unary(OP_NOT);
            break;
        case '~':
            if (true) {
                lex();
                if (tok() == TK_INTEGER) {
                    // Folded like the minus sign: ~5 is loaded as -6.
                    load_const(SQObjectPtr(~lex_.nvalue), fs->push_target());
                    lex();
                    es.kind = E_EXPR;
                } else {
                    prefix_exp();
                    deref();
                    int src = fs->pop_target();
                    int d = fs->push_target();
                    emit(OP_BNOT, d, src, 0, 0);
                    es.kind = E_EXPR;
                }
            }
            break;
        case TK_TYPEOF:
            unary(OP_TYPEOF);
            break;
        case TK_RESUME:
            unary(OP_RESUME);
            break;
        case TK_CLONE:
            unary(OP_CLONE);
            break;
        case TK_PLUSPLUS:
        case TK_MINUSMINUS: {
            int delta = tok() == TK_PLUSPLUS ? 1 : -1;
            lex();
            bool saved = es.donot_get;
            // The operand must stay a variable or an object and key, because emit_incdec writes
            // back to it.
            es.donot_get = true;
            prefixed_expr();
            es.donot_get = saved;
            emit_incdec(delta, false);
            break;
        }
        case TK_DELETE: {
            lex();
            bool saved = es.donot_get;
            es.donot_get = true;
            prefixed_expr();
            es.donot_get = saved;
            if (es.kind == E_LOCAL || es.kind == E_OUTER) error("cannot delete an (outer) local");
            // Deleting needs an object and a key; a value or a call result has neither.
            if (es.kind != E_OBJECT && es.kind != E_OBJECTK) error("can't delete an expression");
            objectk_to_object();
            int key = fs->pop_target();
            int obj = fs->pop_target();
            int d = fs->push_target();
            emit(OP_DELETE, d, obj, key, 0);
            es.kind = E_EXPR;
            break;
        }
        default:
            prefixed_expr();
            break;
        }
    }
    // Emits ++ or -- for whatever es describes and leaves the expression's value as the top
    // target: the updated value for the prefix form, the former one for the postfix form.
    void emit_incdec(int delta, bool postfix) {
        switch (es.kind) {
        case E_LOCAL: {
            int r = fs->pop_target();
            if (postfix) {
                // The postfix form needs a second register for its result, since the variable's
                // own register changes. The prefix form can return that register itself.
                int d = fs->push_target();
                emit(OP_INCL, d, r, 1, delta);
            } else {
                fs->push_target(r);
                emit(OP_INCL, r, r, 0, delta);
            }
            break;
        }
        case E_OUTER:
            // arg1 is taken by the variable's index, so the step travels in a byte operand: -1 is
            // stored as 255.
            emit(OP_INCO, fs->top_target(), (uint8_t)(int8_t)delta, postfix ? 1 : 0, (int32_t)es.pos);
            break;
        case E_OBJECTK:
        case E_OBJECT: {
            objectk_to_object();
            int key = fs->pop_target();
            int obj = fs->pop_target();
            int d = fs->push_target();
            // Step and form share arg1, with the lowest bit marking postfix: ++x gives 2, x++
            // gives 3, --x gives -2 and x-- gives -1.
            emit(OP_INC, d, obj, key, delta * 2 + (postfix ? 1 : 0));
            break;
        }
        default:
            error("can't '++' or '--' an expression");
        }
        es.kind = E_EXPR;
    }
    // Parses a primary expression and its suffixes. Each suffix first loads what is pending and
    // then leaves its own access pending, so the last one stays open for an assignment, a call or
    // an increment. For "a.b.c", with a not a variable, a and b are loaded on the way and c is
    // left for the end.
    void prefixed_expr() {
        factor();
        for (;;) {
            switch (tok()) {
            case '.': {
                lex();
                // Noted before deref and before the new kind replaces E_BASE; call uses it to
                // choose this.
                bool wb = es.kind == E_BASE;
                deref();
                SQObjectPtr id = expect(TK_IDENTIFIER);
                es.kind = E_OBJECTK;
                es.pos = fs->literal(id);
                es.base_obj = wb;
                break;
            }
            case '[': {
                // A bracket on a new line might also open the next entry of a table, with its key
                // in brackets, so it is refused instead of being read as an index.
                if (lex_.nl_before)
                    error("cannot brake deref/or comma needed after [exp]=exp slot declaration");
                lex();
                bool wb = es.kind == E_BASE;
                deref();
                ExpState saved = es;
                expression();
                es = saved;
                expect(']');
                es.kind = E_OBJECT;
                es.base_obj = wb;
                break;
            }
            case '(':
                call();
                break;
            case TK_PLUSPLUS:
            case TK_MINUSMINUS:
                // On a new line, ++ belongs to the next statement as a prefix operator.
                if (!lex_.nl_before) {
                    int delta = tok() == TK_PLUSPLUS ? 1 : -1;
                    lex();
                    emit_incdec(delta, true);
                    return;
                }
                [[fallthrough]];
            default:
                // The last access is loaded unless an assignment follows or the caller has asked
                // for it unresolved.
                if (!is_assign(tok()) && !es.donot_get) deref();
                return;
            }
        }
    }
    // Lays out a call in consecutive registers: the function in f, this in f + 1, then the
    // arguments. The pending kind decides where this comes from: a member access supplies its
    // object, and anything else gets the caller's own this.
    void call() {
        lex();
        int f, t;
        switch (es.kind) {
        case E_OBJECT: {
            int key = fs->pop_target();
            int obj = fs->pop_target();
            f = fs->push_target();
            t = fs->push_target();
            emit(OP_PREPCALL, f, obj, key, 0);
            // base.method() must run on the current object, so register 0 replaces the base class
            // as this.
            if (es.base_obj) emit(OP_MOVE, t, 0, 0, 0);
            break;
        }
        case E_OBJECTK: {
            int obj = fs->pop_target();
            f = fs->push_target();
            t = fs->push_target();
            emit(OP_PREPCALLK, f, obj, 0, (int32_t)es.pos);
            if (es.base_obj) emit(OP_MOVE, t, 0, 0, 0);
            break;
        }
        default: {
            deref();
            int src = fs->pop_target();
            f = fs->push_target();
            if (src != f) emit(OP_MOVE, f, src, 0, 0);
            t = fs->push_target();
            emit(OP_MOVE, t, 0, 0, 0);
            break;
        }
        }
        // Counts this as the first argument. f(1, 2) with the function in register 5 uses
        // registers 5 to 8 and emits OP_CALL with 3.
        int nargs = 1;
        ExpState saved = es;
        while (tok() != ')') {
            expression();
            // A bare variable as an argument yields its own register, which would break the
            // consecutive layout.
            move_if_local();
            nargs++;
            if (tok() == ',') {
                lex();
                if (tok() == ')') error("expression expected, found ')'");
            }
        }
        es = saved;
        lex();
        // Releases the arguments and this, then the function, so the result takes over the
        // register the function was in.
        for (int i = 0; i < nargs; i++) fs->pop_target();
        fs->pop_target();
        int d = fs->push_target();
        emit(OP_CALL, d, f, nargs, 0);
        es.kind = E_EXPR;
        es.base_obj = false;
    }
    // Resolves a name in fixed order: local variable, variable of an enclosing function,
    // compile-time constant, and finally a slot of this. A local therefore hides a constant of the
    // same name.
    void resolve_identifier(const SQObjectPtr& id) {
        SQInteger pos = fs->get_local(id);
        if (pos >= 0) {
            // Pushes the variable's own register without a copy. This is why code that needs a
            // value in a particular place compares registers and moves.
            fs->push_target((int)pos);
            es.kind = E_LOCAL;
            es.pos = pos;
            return;
        }
        pos = fs->get_outer(id);
        if (pos >= 0) {
            fs->push_target();
            es.kind = E_OUTER;
            es.pos = pos;
            return;
        }
        SQObjectPtr cv;
        if (_table(vm->ss->consts)->get(id, cv)) {
            // An enum cannot be used as a value: it must be followed by a member name, and that
            // member's constant is what gets loaded.
            if (cv._type == OT_TABLE) {
                expect('.');
                SQObjectPtr member = expect(TK_IDENTIFIER);
                SQObjectPtr mv;
                if (!_table(cv)->get(member, mv))
                    error("invalid constant [%s.%s]", _string(id)->val, _string(member)->val);
                cv = mv;
            }
            load_const(cv, fs->push_target());
            es.kind = E_EXPR;
            return;
        }
        // An unknown name is not a compile error. It becomes an access to this in register 0,
        // settled when the code runs.
        fs->push_target(0);
        es.kind = E_OBJECTK;
        es.pos = fs->literal(id);
    }
    void factor() {
        // A new primary expression starts, so the mark left by an earlier base must not carry
        // over.
        es.base_obj = false;
        switch (tok()) {
        case TK_STRING_LITERAL:
            load_const(str(lex_.svalue), fs->push_target());
            lex();
            es.kind = E_EXPR;
            break;
        case TK_INTEGER:
            load_const(SQObjectPtr(lex_.nvalue), fs->push_target());
            lex();
            es.kind = E_EXPR;
            break;
        case TK_FLOAT:
            load_const(SQObjectPtr(lex_.fvalue), fs->push_target());
            lex();
            es.kind = E_EXPR;
            break;
        case TK_NULL:
            emit(OP_LOADNULL, fs->push_target(), 0, 0, 1);
            lex();
            es.kind = E_EXPR;
            break;
        case TK_TRUE:
        case TK_FALSE:
            emit(OP_LOADBOOL, fs->push_target(), 0, 0, tok() == TK_TRUE ? 1 : 0);
            lex();
            es.kind = E_EXPR;
            break;
        case TK___LINE__:
            load_const(SQObjectPtr((SQInteger)lex_.token_line), fs->push_target());
            lex();
            es.kind = E_EXPR;
            break;
        case TK___FILE__:
            load_const(str(source), fs->push_target());
            lex();
            es.kind = E_EXPR;
            break;
        case TK_IDENTIFIER:
        case TK_CONSTRUCTOR: {
            SQObjectPtr id = tok() == TK_CONSTRUCTOR ? str("constructor") : str(lex_.svalue);
            lex();
            resolve_identifier(id);
            break;
        }
        case TK_THIS:
            fs->push_target(0);
            lex();
            // E_EXPR, not E_LOCAL, although this sits in a register: it makes an assignment to
            // this an error.
            es.kind = E_EXPR;
            break;
        case TK_BASE:
            emit(OP_GETBASE, fs->push_target(), 0, 0, 0);
            lex();
            es.kind = E_BASE;
            break;
        case TK_DOUBLE_COLON: {
            lex();
            // Loads the root table and leaves the name pending, so "::x = 1" works as an
            // assignment to a slot.
            emit(OP_LOADROOT, fs->push_target(), 0, 0, 0);
            SQObjectPtr id = expect(TK_IDENTIFIER);
            es.kind = E_OBJECTK;
            es.pos = fs->literal(id);
            break;
        }
        case '[': {
            // Must come before lex: the implicit function calls factor again, which expects to
            // find the opening bracket as the current token.
            if (literal_in_own_frame()) break;
            lex();
            int d = fs->push_target();
            int at = emit(OP_NEWARRAY, d, 0, 0, 0);
            int n = 0;
            ExpState saved = es;
            while (tok() != ']') {
                expression();
                if (tok() == ',') lex();
                int v = fs->pop_target();
                emit(OP_APPEND, d, v, 0, 0);
                n++;
            }
            es = saved;
            // The number of elements is known only now, so it is written back into the instruction
            // that creates the array.
            fs->code[(size_t)at].arg1 = n;
            lex();
            es.kind = E_EXPR;
            break;
        }
        case '{': {
            if (literal_in_own_frame()) break;
            lex();
            int d = fs->push_target();
            int at = emit(OP_NEWTABLE, d, 0, 0, 0);
            ExpState saved = es;
            int n = table_slots(d, '}');
            es = saved;
            fs->code[(size_t)at].arg1 = n;
            es.kind = E_EXPR;
            break;
        }
        case TK_FUNCTION: {
            lex();
            ExpState saved = es;
            create_function(SQObjectPtr(), false);
            es = saved;
            es.kind = E_EXPR;
            break;
        }
        case '@': {
            lex();
            ExpState saved = es;
            create_function(SQObjectPtr(), true);
            es = saved;
            es.kind = E_EXPR;
            break;
        }
        case TK_CLASS: {
            lex();
            ExpState saved = es;
            class_exp();
            es = saved;
            es.kind = E_EXPR;
            break;
        }
        case '(': {
            lex();
            ExpState saved = es;
            // Parentheses turn a variable or member into a plain value: "(a) = 1" is refused, and
            // "(a.b)()" gets the caller's this instead of a.
            comma_expr();
            es = saved;
            expect(')');
            es.kind = E_EXPR;
            break;
        }
        case '-':
        case '!':
        case '~':
        case TK_TYPEOF:
        case TK_RESUME:
        case TK_CLONE:
        case TK_PLUSPLUS:
        case TK_MINUSMINUS:
        case TK_DELETE:
            prefix_exp();
            break;
        default:
            error("expression expected");
        }
    }
    // Parses slots up to the terminator into the table in register d; returns their number.
    int table_slots(int d, int terminator) {
        // The caller has consumed the opening token; the terminator is consumed here. Each round
        // pushes a key and a value, whichever way the slot is written, and the common code below
        // stores them.
        int n = 0;
        while (tok() != terminator) {
            switch (tok()) {
            case TK_FUNCTION:
            case TK_CONSTRUCTOR: {
                bool ctor = tok() == TK_CONSTRUCTOR;
                lex();
                SQObjectPtr id = ctor ? str("constructor") : expect(TK_IDENTIFIER);
                emit(OP_LOADK, fs->push_target(), 0, 0, (int32_t)fs->literal(id));
                create_function(id, false);
                break;
            }
            case '[':
                lex();
                comma_expr();
                expect(']');
                expect('=');
                expression();
                break;
            case TK_STRING_LITERAL: {
                SQObjectPtr id = expect(TK_STRING_LITERAL);
                emit(OP_LOADK, fs->push_target(), 0, 0, (int32_t)fs->literal(id));
                expect(':');
                expression();
                break;
            }
            default: {
                SQObjectPtr id = expect(TK_IDENTIFIER);
                emit(OP_LOADK, fs->push_target(), 0, 0, (int32_t)fs->literal(id));
                expect('=');
                expression();
                break;
            }
            }
            if (tok() == ',') lex();
            int val = fs->pop_target();
            int key = fs->pop_target();
            // 255 as the first operand says that the result is not wanted.
            emit(OP_NEWSLOT, 255, d, key, val);
            n++;
        }
        lex();
        return n;
    }
    // Compiles a class from extends onward and leaves it as the top target. The base is evaluated
    // first, then the class attributes, then the members, which are added one by one to the class
    // in register d.
    void class_exp() {
        int base = -1, attrs = -1;
        if (tok() == TK_EXTENDS) {
            lex();
            expression();
            base = fs->top_target();
        }
        if (tok() == TK_ATTR_OPEN) {
            lex();
            attrs = fs->push_target();
            emit(OP_NEWTABLE, attrs, 0, 0, 0);
            table_slots(attrs, TK_ATTR_CLOSE);
        }
        expect('{');
        // Popped in reverse order of pushing. The class may then occupy the register its base was
        // in, and 255 stands for a missing base or missing attributes.
        if (attrs >= 0) fs->pop_target();
        if (base >= 0) fs->pop_target();
        int d = fs->push_target();
        emit(OP_NEWCLASS, d, base >= 0 ? base : 255, attrs >= 0 ? attrs : 255, 0);
        while (tok() != '}') {
            int mattrs = -1;
            if (tok() == TK_ATTR_OPEN) {
                lex();
                mattrs = fs->push_target();
                emit(OP_NEWTABLE, mattrs, 0, 0, 0);
                table_slots(mattrs, TK_ATTR_CLOSE);
            }
            bool isstatic = false;
            if (tok() == TK_STATIC) {
                isstatic = true;
                lex();
            }
            switch (tok()) {
            case TK_FUNCTION:
            case TK_CONSTRUCTOR: {
                bool ctor = tok() == TK_CONSTRUCTOR;
                lex();
                SQObjectPtr id = ctor ? str("constructor") : expect(TK_IDENTIFIER);
                emit(OP_LOADK, fs->push_target(), 0, 0, (int32_t)fs->literal(id));
                create_function(id, false);
                break;
            }
            case '[':
                lex();
                comma_expr();
                expect(']');
                expect('=');
                expression();
                break;
            default: {
                SQObjectPtr id = expect(TK_IDENTIFIER);
                emit(OP_LOADK, fs->push_target(), 0, 0, (int32_t)fs->literal(id));
                expect('=');
                expression();
                break;
            }
            }
            if (tok() == ';') lex();
            int val = fs->pop_target();
            int key = fs->pop_target();
            // The attributes were pushed before key and value, so they are released last.
            if (mattrs >= 0) fs->pop_target();
            // arg1 holds the attribute table's register in its low byte, 0x100 if there is such a
            // table and 0x200 for a static member: a static member with attributes in register 4
            // gives 0x304.
            emit(OP_NEWMEMBER, d, key, val, (mattrs >= 0 ? (mattrs | 0x100) : 0) | (isstatic ? 0x200 : 0));
        }
        lex();
    }
    // Each nested table or array literal holds a register while its contents are built; where a
    // function's 255 registers would run out, the literal is built by an implicit function called
    // with the same this (the enclosing locals stay reachable as its free variables).
    bool literal_in_own_frame() {
        // Leaves the token alone and returns false while enough registers are free. From 192 in
        // use onward the nested literal moves out, which keeps the remaining ones for the code
        // around it.
        if (fs->vlocals.size() < literal_frame_registers) return false;
        auto child = std::make_unique<FuncState>(vm->ss, fs);
        child->name = str("literal");
        child->sourcename = str(source);
        child->params.push_back(str("this"));
        child->push_local(str("this"));
        FuncState* parent = fs;
        fs = child.get();
        ExpState saved = es;
        es = ExpState();
        // Parses the same literal again, now in the new function. That one has a single register
        // in use, so this check lets it through.
        factor();
        emit(OP_RETURN, fs->pop_target(), 0, 0, 0);
        es = saved;
        fs = parent;
        SQFunctionProto* p = child->build();
        fs->functions.push_back(SQObjectPtr(static_cast<SQRefCounted*>(p)));
        int f = fs->push_target();
        emit(OP_CLOSURE, f, 0, 0, (int32_t)fs->functions.size() - 1);
        int self = fs->push_target();
        emit(OP_MOVE, self, 0, 0, 0);
        fs->pop_target();
        fs->pop_target();
        int d = fs->push_target();
        // The one argument is this, so names inside the literal mean the same as outside it. The
        // result takes the closure's register, just where a literal built in place would have left
        // it.
        emit(OP_CALL, d, f, 1, 0);
        es.kind = E_EXPR;
        return true;
    }

    // Compiles parameters and body into a new prototype, then emits OP_CLOSURE in the enclosing
    // function. name may be null for an anonymous function; lambda selects a single expression as
    // the body.
    void create_function(const SQObjectPtr& name, bool lambda) {
        expect('(');
        auto child = std::make_unique<FuncState>(vm->ss, fs);
        child->name = name;
        child->sourcename = str(source);
        child->params.push_back(str("this"));
        child->push_local(str("this"));
        int ndefaults = 0;
        while (tok() != ')') {
            if (tok() == TK_VARPARAMS) {
                if (ndefaults > 0)
                    error("function with default parameters cannot have variable number of parameters");
                child->params.push_back(str("vargv"));
                child->push_local(str("vargv"));
                child->varparams = true;
                lex();
                if (tok() != ')') error("expected ')'");
                break;
            }
            SQObjectPtr pname = expect(TK_IDENTIFIER);
            child->params.push_back(pname);
            child->push_local(pname);
            if (tok() == '=') {
                lex();
                ExpState saved = es;
                // fs is still the enclosing function here, so default values are computed there,
                // before the closure is made, and cannot refer to the other parameters.
                expression();
                es = saved;
                // Records the register in the enclosing frame. The target is deliberately left on
                // the stack so that nothing overwrites the value before OP_CLOSURE.
                child->defaultparams.push_back(fs->top_target());
                ndefaults++;
            } else if (ndefaults > 0) {
                // Once one parameter has a default, all that follow need one too.
                error("expected '='");
            }
            if (tok() == ',')
                lex();
            else if (tok() != ')')
                error("expected ')' or ','");
        }
        expect(')');
        FuncState* parent = fs;
        // From here on emit and the register methods work on the new function, until fs is set
        // back.
        fs = child.get();
        ExpState saved = es;
        es = ExpState();
        if (lambda) {
            expression();
            emit(OP_RETURN, fs->pop_target(), 0, 0, 0);
        } else {
            statement();
        }
        // Ends a body that runs off its last statement, and gives jumps to the end of the body an
        // instruction to land on.
        emit(OP_RETURN, 255, 0, 0, 0);
        es = saved;
        fs = parent;
        SQFunctionProto* p = child->build();
        fs->functions.push_back(SQObjectPtr(static_cast<SQRefCounted*>(p)));
        // With defaults in registers 5 and 6, both are released and the closure takes 5.
        // OP_CLOSURE refers to the prototype by its index in functions, which is why it was
        // appended first.
        for (int i = 0; i < ndefaults; i++) fs->pop_target();
        int d = fs->push_target();
        emit(OP_CLOSURE, d, 0, 0, (int32_t)fs->functions.size() - 1);
    }
};

namespace {
// What the compiling thread needs, handed over as one pointer. The fields point at the caller's
// variables, which stay valid because sq_compile waits for the thread to end.
struct CompileJob {
    SQCompiler* compiler;
    SQObjectPtr* out;
    std::string* err;
    SQInteger* line;
    SQInteger* col;
    bool ok = false;
    std::exception_ptr failure; // an allocation that failed, passed on to the caller's thread
};

// Has the signature pthread_create asks for, and is also called directly when no thread is
// started. No exception may leave a thread's start function, as that would end the process, so
// whatever compile lets through is stored for sq_compile.
void* run_compile_job(void* p) {
    CompileJob* j = static_cast<CompileJob*>(p);
    try {
        j->ok = j->compiler->compile(*j->out, *j->err, *j->line, *j->col);
    } catch (...) {
        j->failure = std::current_exception();
    }
    return nullptr;
}
} // namespace

// Compiles src into out. Returns false with err, line and col set for an error in the script; any
// other exception is thrown again here, on the calling thread.
bool sq_compile(SQVM* v, const char* src, SQInteger len, const char* sourcename, SQObjectPtr& out,
                std::string& err, SQInteger& line, SQInteger& col) {
    SQCompiler c(v, src, len, sourcename);
    CompileJob job{&c, &out, &err, &line, &col, false, nullptr};
    // the caller waits, so the VM is never used by two threads at once
    pthread_attr_t attr;
    pthread_t thread;
    bool started = pthread_attr_init(&attr) == 0;
    if (started) {
        // Creating the thread can fail, for instance when so much stack cannot be reserved; both
        // steps must succeed for the thread to be used.
        started = pthread_attr_setstacksize(&attr, compiler_stack_bytes) == 0 &&
                  pthread_create(&thread, &attr, run_compile_job, &job) == 0;
        // The attributes are no longer needed once the thread has been created, so they are
        // released on success and failure alike.
        pthread_attr_destroy(&attr);
    }
    if (started) {
        // Waiting here also makes the results written by the thread visible to the caller.
        pthread_join(thread, nullptr);
    } else {
        // no thread to be had: compile here, with the guards of a small stack
        c.set_max_depth(200);
        run_compile_job(&job);
    }
    // Comes after the join or the direct call, when the job is certain to be complete. Without it
    // a failed allocation would look like a script error with no message.
    if (job.failure) std::rethrow_exception(job.failure);
    return job.ok;
}

// String library: format, strip/lstrip/rstrip, split, startswith, endswith.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/sqvm.h"

namespace {

// Gives scripts formatting, trimming, splitting, escaping and prefix and suffix tests, and native
// callers the same formatting through sqstd_format. Script functions read their arguments from
// slots above stackbase, the first at slot 1, and return how many values they pushed. The masks
// passed to reg settle the argument types beforehand, but format_text checks its values itself,
// because their types depend on the format string. It builds a std::string, which one caller
// pushes and the other copies to the VM's scratch pad.
SQObjectPtr& arg(HSQUIRRELVM v, SQInteger i) {
    return v->stack[(size_t)(v->stackbase + i)];
}
SQInteger nargs(HSQUIRRELVM v) {
    return v->top - v->stackbase;
}
SQInteger retstr(HSQUIRRELVM v, const char* s, SQInteger len) {
    sq_pushstring(v, s, len);
    return 1;
}

// Formats with the format string at slot fmtslot and the values after it.
SQRESULT format_text(HSQUIRRELVM v, SQInteger fmtslot, std::string& out) {
    // fmtslot counts from 1 and arg from 0, so slot 2 is arg 1, and fmtslot itself is already the
    // index of the first value.
    if (arg(v, fmtslot - 1)._type != OT_STRING)
        return sq_throwerror(v, "wrong argument type, expected 'string'");
    SQString* f = _string(arg(v, fmtslot - 1));
    SQInteger argi = fmtslot;
    const char* p = f->val;
    const char* end = p + f->len;
    while (p < end) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p + 1 < end && p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        // Values are used up from left to right; surplus ones are ignored.
        if (argi >= nargs(v)) return sq_throwerror(v, "not enough paramters for the given format string");
        const char* start = p++;
        while (p < end && strchr("-+ #0", *p)) p++;
        int digits = 0;
        while (p < end && isdigit((unsigned char)*p)) {
            // Two digits cap width and precision at 99, which keeps numbers within buf: the
            // longest %f has a sign, 309 digits, a point and 99 decimals, 410 characters.
            if (++digits > 2) return sq_throwerror(v, "width format too long");
            p++;
        }
        if (p < end && *p == '.') {
            p++;
            digits = 0;
            while (p < end && isdigit((unsigned char)*p)) {
                if (++digits > 2) return sq_throwerror(v, "precision format too long");
                p++;
            }
        }
        if (p - start - 1 > 20) return sq_throwerror(v, "format too long");
        // The space in the list is not a conversion, so it is ruled out separately. A star for the
        // width is refused here as well, as no argument would be passed for it.
        if (p >= end || !strchr("dioux XcfgGeEs", *p) || *p == ' ') return sq_throwerror(v, "invalid format");
        char conv = *p++;
        // Holds the directive without its conversion letter, so a length modifier can go in
        // between: %5d becomes %5 and then %5lld.
        std::string directive(start, (size_t)(p - start - 1));
        const SQObjectPtr& a = arg(v, argi++);
        char buf[512];
        int n = 0;
        switch (conv) {
        case 's':
            if (a._type != OT_STRING) return sq_throwerror(v, "string expected for the specified format");
            {
                directive += 's';
                // The string can be longer than buf, so a first call measures it and a second
                // writes into a buffer with one byte more for the terminator.
                int n = snprintf(nullptr, 0, directive.c_str(), _string(a)->val);
                std::string tmp((size_t)n + 1, '\0');
                snprintf(tmp.data(), (size_t)n + 1, directive.c_str(), _string(a)->val);
                out.append(tmp.data(), (size_t)n);
            }
            continue;
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        case 'c':
            if (!(a._type & SQOBJECT_NUMERIC))
                return sq_throwerror(v, "integer expected for the specified format");
            if (conv == 'c') {
                directive += 'c';
                n = snprintf(buf, sizeof buf, directive.c_str(), (int)sq_tointeger(a));
            } else {
                // The value is passed as long long, and the ll modifier has to agree with that.
                directive += "ll";
                directive += conv;
                n = snprintf(buf, sizeof buf, directive.c_str(), (long long)sq_tointeger(a));
            }
            break;
        default:
            if (!(a._type & SQOBJECT_NUMERIC))
                return sq_throwerror(v, "float expected for the specified format");
            directive += conv;
            n = snprintf(buf, sizeof buf, directive.c_str(), (double)sq_tofloat(a));
            break;
        }
        // by length: %c of 0 is one zero byte
        if (n > 0) out.append(buf, std::min((size_t)n, sizeof buf - 1));
    }
    return SQ_OK;
}

SQInteger str_format(HSQUIRRELVM v) {
    std::string out;
    // format_text has already raised the error, so it is only passed on.
    if (SQ_FAILED(format_text(v, 2, out))) return SQ_ERROR;
    return retstr(v, out.data(), (SQInteger)out.size());
}

// b is exclusive, and both loops stop where a and b meet, so a string of blanks gives an empty
// one. Stripping both sides of "  hi " leaves a at 2 and b at 4.
SQInteger str_strip_impl(HSQUIRRELVM v, bool left, bool right) {
    SQString* s = _string(arg(v, 1));
    SQInteger a = 0, b = s->len;
    if (left)
        while (a < b && isspace((unsigned char)s->val[a])) a++;
    if (right)
        while (b > a && isspace((unsigned char)s->val[b - 1])) b--;
    return retstr(v, s->val + a, b - a);
}
SQInteger str_strip(HSQUIRRELVM v) {
    return str_strip_impl(v, true, true);
}
SQInteger str_lstrip(HSQUIRRELVM v) {
    return str_strip_impl(v, true, false);
}
SQInteger str_rstrip(HSQUIRRELVM v) {
    return str_strip_impl(v, false, true);
}

SQInteger str_split(HSQUIRRELVM v) {
    SQString* s = _string(arg(v, 1));
    SQString* seps = _string(arg(v, 2));
    if (seps->len == 0) return sq_throwerror(v, "empty separators string");
    SQArray* a = new SQArray(v->ss);
    // Holds a reference to the array while it is filled.
    SQObjectPtr res(static_cast<SQRefCounted*>(a));
    // The text is split up to its first zero byte.
    SQInteger n = (SQInteger)strlen(s->val);
    SQInteger start = 0;
    bool table[256] = {};
    // Each byte of the separator string is a separator by itself; the string is not looked for as
    // a whole.
    for (SQInteger i = 0; i < seps->len; i++) table[(unsigned char)seps->val[i]] = true;
    for (SQInteger i = 0; i < n; i++) {
        // Neighbouring separators give empty strings, but a separator at the end adds none:
        // "a,,b," splits into a, an empty string and b.
        if (table[(unsigned char)s->val[i]]) {
            a->values.push_back(
                SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(v->ss, s->val + start, i - start))));
            start = i + 1;
        }
    }
    if (start < n)
        a->values.push_back(
            SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(v->ss, s->val + start, n - start))));
    v->push(res);
    return 1;
}

SQInteger str_escape(HSQUIRRELVM v) {
    SQString* s = _string(arg(v, 1));
    std::string out;
    bool changed = false;
    // Runs by length, so zero bytes inside the string are reached and written as \0.
    for (SQInteger i = 0; i < s->len; i++) {
        unsigned char c = (unsigned char)s->val[i];
        const char* esc = nullptr;
        switch (c) {
        case '\\':
            esc = "\\\\";
            break;
        case '"':
            esc = "\\\"";
            break;
        case '\'':
            esc = "\\'";
            break;
        case 0:
            esc = "\\0";
            break;
        default:
            break;
        }
        if (esc) {
            out += esc;
            changed = true;
        } else if (c >= 0x20 && c <= 0x7e) {
            out += (char)c;
        } else {
            char buf[16];
            // Bytes from 0x80 up are sign-extended first, so 0xe9 is written as \xffffffe9, ten
            // characters that fit buf.
            snprintf(buf, sizeof buf, "\\x%02x", (unsigned)(int)(signed char)c);
            out += buf;
            changed = true;
        }
    }
    // With nothing to escape, the argument itself is pushed and no new string is made.
    if (!changed) {
        v->push(arg(v, 1));
        return 1;
    }
    return retstr(v, out.data(), (SQInteger)out.size());
}

SQInteger str_startswith(HSQUIRRELVM v) {
    SQString* s = _string(arg(v, 1));
    SQString* p = _string(arg(v, 2));
    // The length test comes first and keeps memcmp inside s; an empty prefix gives true.
    sq_pushbool(v, p->len <= s->len && memcmp(s->val, p->val, (size_t)p->len) == 0);
    return 1;
}
SQInteger str_endswith(HSQUIRRELVM v) {
    SQString* s = _string(arg(v, 1));
    SQString* p = _string(arg(v, 2));
    // The tail starts at the difference of the lengths, 1 for abc and bc; the length test keeps
    // that from going negative.
    sq_pushbool(v, p->len <= s->len && memcmp(s->val + s->len - p->len, p->val, (size_t)p->len) == 0);
    return 1;
}

// Expects the target table on top of the stack and leaves it there. The count n includes the
// calling object, and a negative n is a minimum.
void reg(HSQUIRRELVM v, const char* name, SQFUNCTION f, SQInteger n, const char* mask) {
    sq_pushstring(v, name, -1);
    sq_newclosure(v, f, 0);
    sq_setparamscheck(v, n, mask);
    sq_setnativeclosurename(v, -1, name);
    sq_newslot(v, -3, SQFalse);
}

} // namespace

SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen, SQChar** output) {
    // A negative index counts from the top: with three values on the stack, -1 becomes 3.
    if (nformatstringidx < 0) nformatstringidx += sq_gettop(v) + 1;
    std::string out;
    if (SQ_FAILED(format_text(v, nformatstringidx, out))) return SQ_ERROR;
    SQChar* pad = sq_getscratchpad(v, (SQInteger)out.size());
    memcpy(pad, out.data(), out.size());
    pad[out.size()] = 0;
    *outlen = (SQInteger)out.size();
    *output = pad;
    return SQ_OK;
}

SQRESULT sqstd_register_stringlib(HSQUIRRELVM v) {
    // Leaves the table on top, as the reg calls below need it.
    sqstd_register_regexp(v);
    // The mask covers only the format string; the values after it are checked while formatting.
    reg(v, "format", str_format, -2, ".s");
    reg(v, "strip", str_strip, 2, ".s");
    reg(v, "lstrip", str_lstrip, 2, ".s");
    reg(v, "rstrip", str_rstrip, 2, ".s");
    reg(v, "split", str_split, 3, ".ss");
    reg(v, "escape", str_escape, 2, ".s");
    reg(v, "startswith", str_startswith, 3, ".ss");
    reg(v, "endswith", str_endswith, 3, ".ss");
    return SQ_OK;
}

/*
 * Reads "key=value" lines from a text file into an object of entries, one object per block, and
 * hands the values out converted to the type a caller asks for. A key may hold ranges or lists in
 * square brackets and a value may hold arithmetic in angle brackets; such a line is multiplied
 * into one entry per combination. The path runs from reading a line through normalising its key,
 * finding the spans to expand and bracketing the expressions once, to evaluating them for each
 * combination and storing the pair. The expansion counters live as long as the file is open,
 * across all objects read from it. Lookups mark entries as retrieved, so the check for leftovers
 * belongs after them.
 */
#include "dataobj/tabfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "display/colors.h"
#include "display/jorgraph.h"
#include "jordebug.h"
#include "jorsys.h"

namespace {

// Also the size of current[] in read(), so every parameter found has a slot there. Ranges after
// the tenth stay in the key as plain text.
constexpr size_t MAX_PARAMS = 10;
constexpr size_t MAX_EXPRESSIONS = 10;
// Limit for a single bracket: "[0-999]" yields only the values 0 to 255.
constexpr size_t MAX_VALUES = 256;
constexpr size_t MAX_NAME = 5;
// A line expands into at most this many pairs and bytes; more cannot be meant and would
// take the reader for ever or fill the memory.
constexpr uint64 MAX_COMBINATIONS = 65536;
constexpr uint64 MAX_EXPANDED_BYTES = 32 << 20;
// The ranges and lists of one file together expand into at most this many pairs and bytes:
// a few hostile lines must not keep the reader busy for seconds.
constexpr uint64 MAX_FILE_EXPANSIONS = 1 << 16;
// Charged to the counters in tabfile_t, which close() resets, so the budget is shared by all
// read() calls on one open file.
constexpr uint64 MAX_FILE_EXPANDED_BYTES = 16 << 20;

// This set must agree with the order string in add_operator_brackets() and the cases in apply().
// An operator missing there would get no brackets or leave the accumulator unchanged.
bool is_operator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '%';
}

// Leading blanks and control characters are not part of a number.
const char* skip_blanks(const char* p) {
    while (*p > 0 && *p <= ' ') p++;
    return p;
}

// Decimal digits at p, saturated; p is moved past them.
sint64 parse_decimal(const char*& p) {
    sint64 v = 0;
    while (*p >= '0' && *p <= '9') {
        // The threshold is 214748363, the largest value that can still take a digit 9 without
        // passing INT32_MAX. Once saturated, v stays above it, so further digits are consumed
        // without changing the result.
        v = v > (INT32_MAX - 9) / 10 ? INT32_MAX : v * 10 + (*p - '0');
        p++;
    }
    return v;
}

// One parameter of a key: its numeric values and, for a list of names, the names.
struct parameter_t {
    // When names is not empty both vectors have the same length and values[i] is i, so an
    // expression sees a name as its position in the list.
    std::vector<sint64> values;
    std::vector<std::string> names;
};

// Splits the bracket text at commas. "1-3,7" gives 1, 2, 3, 7, while "n,s,e" gives the names n, s,
// e with the values 0, 1, 2. The first character alone decides between names and numbers for the
// whole list. An empty numeric element counts as 0, because parse_decimal() finds no digits.
void collect_values(const std::string& text, parameter_t& par) {
    char first = text.empty() ? 0 : text[0];
    bool names =
        !(first >= '0' && first <= '9') && (first == 'e' || first == 'n' || first == 's' || first == 'w' ||
                                            first == 'E' || first == 'N' || first == 'S' || first == 'W');
    size_t pos = 0;
    // Last number stored. An element such as "-5" continues from it: "2,-5" gives 2, 3, 4, 5.
    // Starting at -1 lets a leading "-3" begin at 0.
    sint64 prev = -1;
    while (pos <= text.size() && par.values.size() < MAX_VALUES) {
        size_t comma = text.find(',', pos);
        if (comma == std::string::npos) comma = text.size();
        std::string element = text.substr(pos, comma - pos);
        if (names) {
            par.names.push_back(element.substr(0, MAX_NAME));
            par.values.push_back((sint64)par.names.size() - 1);
        } else {
            const char* p = element.c_str();
            if (*p != '-') {
                prev = parse_decimal(p);
                par.values.push_back(prev);
            }
            if (*p == '-') {
                p++;
                sint64 end = parse_decimal(p);
                // The start was stored already, so the range goes on behind it. A descending range
                // such as "5-3" leaves just its start, 5.
                for (sint64 v = prev + 1; v <= end && par.values.size() < MAX_VALUES; v++) {
                    par.values.push_back(v);
                    prev = v;
                }
            }
        }
        pos = comma + 1;
    }
}

// 32-bit arithmetic with wrap-around; false for a division by zero.
bool apply(char op, sint32& acc, sint32 v) {
    // Both operands fit in 32 bits, so no 64-bit result here can overflow, not even INT32_MIN /
    // -1. Operator 0 means that nothing is pending and the operand simply becomes the accumulator.
    sint64 a = acc, r;
    switch (op) {
    case 0:
        r = v;
        break;
    case '+':
        r = a + v;
        break;
    case '-':
        r = a - v;
        break;
    case '*':
        r = a * v;
        break;
    case '/':
        if (v == 0) return false;
        r = a / v;
        break;
    case '%':
        if (v == 0) return false;
        r = a % v;
        break;
    default:
        r = a;
        break;
    }
    // Keeps the low 32 bits: 2147483647 + 1 becomes -2147483648.
    acc = (sint32)(uint32)(uint64)r;
    return true;
}

} // namespace

// ---------------------------------------------------------------- tabfile_t

bool tabfile_t::open(const char* filename) {
    // Closes a file still open from before and gives the new one a fresh expansion budget.
    close();
    file = dr_fopen(filename, "r");
    return file != nullptr;
}

void tabfile_t::close() {
    if (file) fclose(file);
    file = nullptr;
    expanded_pairs = 0;
    expanded_bytes = 0;
    expansion_limit_logged = false;
}

// Returns the next line without its line ending. Lines starting with '#' or a blank are skipped,
// but an empty line is returned as "". False means the end of the file, a read error or no open
// file.
bool tabfile_t::read_line(char* buffer, int size) {
    if (!file) return false;
    for (;;) {
        if (!fgets(buffer, size, file)) return false;
        if (buffer[0] == '#' || buffer[0] == ' ') continue;
        size_t len = strlen(buffer);
        while (len > 0 && (buffer[len - 1] == '\n' || buffer[len - 1] == '\r')) buffer[--len] = 0;
        return true;
    }
}

// Turns "Image[0, 1] " into "image[0,1]": lower case, no trailing blanks and no blanks inside
// brackets. It has to run before find_parameter_expansion(), whose spans are offsets into the
// finished key.
void tabfile_t::format_key(std::string& key) {
    while (!key.empty() && key.back() == ' ') key.pop_back();
    std::string out;
    out.reserve(key.size());
    bool in_brackets = false;
    for (char c : key) {
        if (c == '[') in_brackets = true;
        if (c == ']') in_brackets = false;
        if (in_brackets && c == ' ') continue;
        out.push_back(c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c);
    }
    key = out;
}

// The two kinds of span differ. A parameter span lies between its brackets, which therefore
// survive in the expanded key; an expression span starts at '<' and ends at '>', so that read()
// can drop both. Opening brackets without a closing one are left as text.
void tabfile_t::find_parameter_expansion(const std::string& key, const std::string& value,
                                         std::vector<span_t>& params, std::vector<span_t>& exprs) {
    params.clear();
    exprs.clear();
    for (size_t open = key.find('['); open != std::string::npos && params.size() < MAX_PARAMS;
         open = key.find('[', open + 1)) {
        size_t close = key.find(']', open + 1);
        if (close == std::string::npos) break;
        bool is_param = false;
        for (size_t i = open + 1; i < close; i++) {
            // A '-' right after the bracket is a sign, not a range, so "[-3]" and "[3]" are
            // ordinary indices and are not expanded.
            if (key[i] == ',' || (key[i] == '-' && i > open + 1)) is_param = true;
        }
        if (is_param) params.push_back({open + 1, close});
    }
    for (size_t open = value.find('<'); open != std::string::npos && exprs.size() < MAX_EXPRESSIONS;
         open = value.find('<', open + 1)) {
        size_t close = value.find('>', open + 1);
        if (close == std::string::npos) break;
        exprs.push_back({open, close});
        open = close;
    }
}

// Makes precedence explicit, so that calculate_internal() can work strictly left to right.
// "<1+2*3" first becomes "<1+(2*3)" and then "<(1+(2*3))". Blanks must be gone already, as an
// operator looks only at its direct neighbours. Returns false, leaving t unchanged, when an
// operator touches a bracket without a partner.
bool tabfile_t::add_operator_brackets(std::string& t) {
    // The text as a linked list of characters, so that brackets go in at a fixed cost, and every
    // bracket knows its partner, so that an operand group is passed over in one step. Operators
    // are bracketed by their precedence ('%' first, '+' last), each from left to right.
    struct node_t {
        char c;
        // Indices into nodes, with -1 for none. Nodes are only appended, so the positions kept in
        // by_operator stay valid while brackets are inserted.
        int prev, next, partner;
    };
    const int n = (int)t.size();
    std::vector<node_t> nodes;
    // Each operator adds two brackets, so the list never exceeds three times the text.
    nodes.reserve(t.size() * 3 + 1);
    std::vector<int> open;
    std::vector<int> by_operator[5];
    // Every operator has a level of its own: '/' binds tighter than '*', so 8*2/3 is 8*(2/3),
    // which is 0 in integers. Reordering these characters changes results.
    static const char order[] = "%/*-+";
    for (int i = 0; i < n; i++) {
        nodes.push_back({t[i], i - 1, i + 1 < n ? i + 1 : -1, -1});
        if (t[i] == '(') open.push_back(i);
        if (t[i] == ')' && !open.empty()) {
            nodes[i].partner = open.back();
            nodes[open.back()].partner = i;
            open.pop_back();
        }
        // strchr() also matches the terminating zero of order, which would give index 5; testing
        // t[i] keeps a zero byte out of by_operator.
        if (const char* op = strchr(order, t[i]); op && t[i]) by_operator[op - order].push_back(i);
    }
    int head = n > 0 ? 0 : -1;
    auto insert_before = [&](int at, char c) {
        const int id = (int)nodes.size();
        nodes.push_back({c, nodes[at].prev, at, -1});
        if (nodes[at].prev >= 0)
            nodes[nodes[at].prev].next = id;
        else
            head = id;
        nodes[at].prev = id;
        return id;
    };
    auto insert_after = [&](int at, char c) {
        const int id = (int)nodes.size();
        nodes.push_back({c, at, nodes[at].next, -1});
        if (nodes[at].next >= 0) nodes[nodes[at].next].prev = id;
        nodes[at].next = id;
        return id;
    };
    for (const std::vector<int>& positions : by_operator) {
        for (const int pos : positions) {
            // If no operand stands on this side, left stays at the operator and the bracket goes
            // directly before it. "<-3" becomes "<(-3)", which evaluates as 0 - 3.
            int left = pos;
            const int before = nodes[pos].prev;
            if (before >= 0 && nodes[before].c == ')') {
                if (nodes[before].partner < 0) return false;
                // The whole group is the operand, including brackets added for operators handled
                // earlier.
                left = nodes[before].partner;
            } else {
                for (int p = nodes[left].prev; p >= 0; p = nodes[p].prev) {
                    const char c = nodes[p].c;
                    if (is_operator(c) || c == '(' || c == '<' || c == ')') break;
                    left = p;
                }
            }
            int right = pos;
            const int after = nodes[pos].next;
            if (after >= 0 && nodes[after].c == '(') {
                if (nodes[after].partner < 0) return false;
                right = nodes[after].partner;
            } else {
                for (int p = nodes[right].next; p >= 0; p = nodes[p].next) {
                    const char c = nodes[p].c;
                    if (is_operator(c) || c == ')' || c == '(') break;
                    right = p;
                }
            }
            const int closing = insert_after(right, ')');
            const int opening = insert_before(left, '(');
            nodes[closing].partner = opening;
            nodes[opening].partner = closing;
        }
    }
    std::string out;
    out.reserve(nodes.size());
    for (int p = head; p >= 0; p = nodes[p].next) out.push_back(nodes[p].c);
    t = std::move(out);
    return true;
}

// Expects the output of prepare_expression(). For "<($0*2)" with $0 = 3 the bracket pushes an
// empty frame, 3 is loaded, '*' becomes pending, 2 makes it 6, and ')' hands 6 back to the outer
// level. Returns false only for a division by zero, and result is then not written.
bool tabfile_t::calculate_internal(const std::string& t, const int* params, int nparams, sint32& result) {
    // Strictly left to right; a bracket pushes the accumulator and its pending operator.
    struct frame_t {
        sint32 acc;
        char op;
    };
    std::vector<frame_t> stack;
    sint32 acc = 0;
    char op = 0;
    bool expect_operand = true;
    size_t i = 0;
    if (i < t.size() && t[i] == '<') i++;
    for (;;) {
        char c = i < t.size() ? t[i] : 0;
        if (expect_operand) {
            if (c == '(') {
                // The saved operator is applied when the group closes, with the group's value as
                // its right operand.
                stack.push_back({acc, op});
                acc = 0;
                op = 0;
                i++;
                continue;
            }
            sint32 v = 0;
            if (c >= '0' && c <= '9') {
                const char* p = t.c_str() + i;
                uint32 n = 0;
                while (*p >= '0' && *p <= '9') n = n * 10 + (uint32)(*p++ - '0');
                // Literals wrap at 32 bits, unlike parameter numbers, which saturate.
                v = (sint32)n;
                i = (size_t)(p - t.c_str());
            } else if (c == '$') {
                const char* p = t.c_str() + i + 1;
                sint64 n = parse_decimal(p);
                // A parameter number beyond those in the key yields 0. A '$' without digits means
                // $0.
                v = n < nparams ? params[n] : 0;
                i = (size_t)(p - t.c_str());
            } else if (c && !is_operator(c) && c != ')') {
                i++; // not part of the format: ignore
                continue;
            }
            // Anything else is an empty operand, which counts as 0.
            if (!apply(op, acc, v)) return false;
            // The position is not advanced here: a number has already moved it, and after an empty
            // operand the operator or bracket at i must still be handled below.
            expect_operand = false;
            continue;
        }
        if (c == 0) break;
        if (is_operator(c)) {
            op = c;
            expect_operand = true;
        } else if (c == ')') {
            if (stack.empty()) break; // stray bracket: the expression ends here
            sint32 v = acc;
            acc = stack.back().acc;
            op = stack.back().op;
            stack.pop_back();
            if (!apply(op, acc, v)) return false;
        }
        i++;
    }
    // Groups still open at the end are folded up as if their closing brackets were there.
    while (!stack.empty()) {
        sint32 v = acc;
        acc = stack.back().acc;
        op = stack.back().op;
        stack.pop_back();
        if (!apply(op, acc, v)) return false;
    }
    result = acc;
    return true;
}

// Strips the blanks and then adds the brackets. The '<' at the start is kept, since it stops the
// search for a left operand.
bool tabfile_t::prepare_expression(const std::string& expr, std::string& t) {
    t.clear();
    for (char c : expr) {
        if (c != ' ') t.push_back(c);
    }
    if (!add_operator_brackets(t)) {
        dbg->warning("tabfile_t::read", "mismatched brackets");
        return false;
    }
    return true;
}

// Fills objinfo with the next block. True means that at least one entry was stored; false means
// the file ended without one, which ends a caller's loop. copy_file, if given, receives the stored
// pairs in expanded form.
bool tabfile_t::read(tabfileobj_t& objinfo, FILE* copy_file) {
    objinfo.clear();
    bool stored = false;
    char line[4096];
    std::vector<span_t> param_spans, expr_spans;
    for (;;) {
        if (!read_line(line, sizeof(line))) return stored;
        if (line[0] == '-') {
            // Separators before the first entry are passed over, so repeated ones yield no empty
            // objects.
            if (stored) return true;
            continue;
        }
        char* eq = strchr(line, '=');
        if (!eq) {
            if (line[0]) dbg->warning("tabfile_t::read", "No data in \"%s\"", line);
            continue;
        }
        // The first '=' separates, so a value may contain more of them.
        std::string key(line, (size_t)(eq - line));
        std::string value(eq + 1);
        format_key(key);
        find_parameter_expansion(key, value, param_spans, expr_spans);

        if (param_spans.empty() && expr_spans.empty()) {
            // put() refuses a key that is already there, so the first line for a key wins and a
            // repeated one is not copied either.
            if (objinfo.put(key.c_str(), value.c_str())) {
                stored = true;
                if (copy_file) fprintf(copy_file, "%s=%s\n", key.c_str(), value.c_str());
            }
            continue;
        }

        std::vector<parameter_t> params(param_spans.size());
        uint64 combinations = 1;
        for (size_t i = 0; i < param_spans.size(); i++) {
            collect_values(key.substr(param_spans[i].start, param_spans[i].end - param_spans[i].start),
                           params[i]);
            // The index calculation below takes a remainder by this size, which must not be 0.
            if (params[i].values.empty()) params[i].values.push_back(0);
            combinations *= params[i].values.size();
            // Stopping here bounds the product: at most 65536 times 256 before the test, so it
            // cannot overflow. Later parameters then have no values, but the line is rejected just
            // below.
            if (combinations > MAX_COMBINATIONS) break;
        }
        // An estimate made from the unexpanded line, with 16 bytes extra per pair, so that the
        // limits apply before any work is done.
        const uint64 line_bytes = combinations * (key.size() + value.size() + 16);
        if (combinations > MAX_COMBINATIONS || line_bytes > MAX_EXPANDED_BYTES) {
            dbg->warning("tabfile_t::read", "Too many combinations in \"%s\"", key.c_str());
            continue;
        }
        // Only ranges and lists multiply: a line of expressions alone is one pair.
        if (!params.empty() && (expanded_pairs + combinations > MAX_FILE_EXPANSIONS ||
                                expanded_bytes + line_bytes > MAX_FILE_EXPANDED_BYTES)) {
            if (!expansion_limit_logged) {
                dbg->error("tabfile_t::read",
                           "\"%s\" and every later line with ranges or lists skipped: the file "
                           "expands into more than %u lines or %u bytes",
                           key.c_str(), (unsigned)MAX_FILE_EXPANSIONS, (unsigned)MAX_FILE_EXPANDED_BYTES);
                expansion_limit_logged = true;
            }
            continue;
        }
        // Charged in advance, so combinations later dropped for duplicates or failed expressions
        // count as well.
        if (!params.empty()) {
            expanded_pairs += combinations;
            expanded_bytes += line_bytes;
        }

        // The bracketing does not depend on the parameters: once for the line.
        std::vector<std::string> prepared(expr_spans.size());
        bool mismatched = false;
        for (size_t i = 0; i < expr_spans.size() && !mismatched; i++) {
            const span_t& e = expr_spans[i];
            mismatched = !prepare_expression(value.substr(e.start, e.end - e.start), prepared[i]);
        }
        // Mismatched brackets spoil every combination; a division by zero only its own.
        if (mismatched) continue;

        // c is read as a number with one digit per parameter, the first changing fastest. For
        // "a[0-1][n,s]" the order is a[0][n], a[1][n], a[0][s], a[1][s]: with c = 2 the first
        // index is 2 % 2 = 0 and the second is 2 / 2 % 2 = 1. With the value "<$0+10*$1>" they get
        // 10, 11, 20 and 21.
        for (uint64 c = 0; c < combinations; c++) {
            int current[MAX_PARAMS] = {};
            std::string new_key;
            size_t copied = 0;
            uint64 divisor = 1;
            for (size_t i = 0; i < params.size(); i++) {
                const parameter_t& par = params[i];
                size_t index = (size_t)((c / divisor) % par.values.size());
                divisor *= par.values.size();
                current[i] = (int)par.values[index];
                new_key.append(key, copied, param_spans[i].start - copied);
                if (!par.names.empty()) {
                    new_key += par.names[index];
                } else {
                    new_key += std::to_string(par.values[index]);
                }
                // Points at the closing bracket, which is copied along with the text that follows.
                copied = param_spans[i].end;
            }
            new_key.append(key, copied, std::string::npos);

            std::string new_value;
            copied = 0;
            bool divided_by_zero = false;
            for (size_t i = 0; i < expr_spans.size(); i++) {
                const span_t& e = expr_spans[i];
                sint32 result = 0;
                if (!calculate_internal(prepared[i], current, (int)params.size(), result)) {
                    dbg->warning("tabfile_t::read", "division by zero in \"%s\"",
                                 value.substr(e.start, e.end - e.start).c_str());
                    divided_by_zero = true;
                    break;
                }
                new_value.append(value, copied, e.start - copied);
                new_value += std::to_string(result);
                // One past '>', so neither angle bracket reaches the new value.
                copied = e.end + 1;
            }
            if (divided_by_zero) continue;
            new_value.append(value, copied, std::string::npos);

            dbg->debug("tabfile_t::read", "%s = %s", new_key.c_str(), new_value.c_str());
            if (objinfo.put(new_key.c_str(), new_value.c_str())) {
                stored = true;
                if (copy_file) fprintf(copy_file, "%s=%s\n", new_key.c_str(), new_value.c_str());
            }
        }
    }
}

// ---------------------------------------------------------------- tabfileobj_t

tabfileobj_t::obj_info_t* tabfileobj_t::find(const char* key) {
    auto it = objinfo.find(std::string_view(key));
    if (it == objinfo.end()) return nullptr;
    // Every getter comes through here, and this mark is what unused() relies on.
    it->second.retrieved = true;
    return &it->second;
}

// Keeps an existing entry and returns false for a duplicate key.
bool tabfileobj_t::put(const char* key, const char* value) {
    return objinfo.try_emplace(key, obj_info_t{false, value}).second;
}

// A missing key and an empty value look the same here; get_string() with a distinct default tells
// them apart. The pointer leads into the stored entry.
const char* tabfileobj_t::get(const char* key) {
    obj_info_t* info = find(key);
    return info ? info->str.c_str() : "";
}

const char* tabfileobj_t::get_string(const char* key, const char* def) {
    obj_info_t* info = find(key);
    return info ? info->str.c_str() : def;
}

int tabfileobj_t::get_int(const char* key, int def) {
    obj_info_t* info = find(key);
    if (!info) return def;
    // Base 0 accepts prefixes: "0x1F" is 31 and "010" is 8. Text that is not a number gives 0, not
    // def.
    return (int)strtol(skip_blanks(info->str.c_str()), nullptr, 0);
}

// Goes through double, so "1e3" is accepted as 1000. Converting NaN or an out-of-range double to
// an integer is undefined, hence the checks before the cast. As a double the upper bound is 2^63,
// the first value that no longer fits, so >= is needed.
sint64 atosint64(const char* text) {
    double d = strtod(text, nullptr) + 0.5;
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return (sint64)d;
}

sint64 tabfileobj_t::get_int64(const char* key, sint64 def) {
    obj_info_t* info = find(key);
    return info ? atosint64(info->str.c_str()) : def;
}

// The reference is to one static object that the next call overwrites, so copy the result if it
// has to last. A missing key or a value without a comma gives def.
const koord& tabfileobj_t::get_koord(const char* key, koord def) {
    static koord result;
    result = def;
    obj_info_t* info = find(key);
    if (!info) return result;
    const char* value = info->str.c_str();
    const char* comma = strchr(value, ',');
    if (!comma) return result;
    result.x = (sint16)atoi(value);
    result.y = (sint16)atoi(comma + 1);
    return result;
}

// Works like get_koord(), with a static result of its own.
const scr_size& tabfileobj_t::get_scr_size(const char* key, scr_size def) {
    static scr_size result;
    result = def;
    obj_info_t* info = find(key);
    if (!info) return result;
    const char* value = info->str.c_str();
    const char* comma = strchr(value, ',');
    if (!comma) return result;
    result.w = (scr_coord_val)(sint32)atoi(value);
    result.h = (scr_coord_val)(sint32)atoi(comma + 1);
    return result;
}

// "#FF8000" is split into red 255, green 128 and blue 0; any other value is a colour index.
// *color_rgb is written only if the key exists, so a caller has to preset it for the default case.
PIXVAL tabfileobj_t::get_color(const char* key, PIXVAL def, uint32* color_rgb) {
    obj_info_t* info = find(key);
    if (!info) return def;
    const char* value = skip_blanks(info->str.c_str());
    if (*value == '#') {
        uint32 rgb = (uint32)strtoul(value + 1, nullptr, 16) & 0xFFFFFF;
        if (color_rgb) *color_rgb = rgb;
        return (PIXVAL)get_system_color(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    // Only the low 8 bits count: 256 selects index 0.
    uint8 index = (uint8)strtol(value, nullptr, 0);
    if (color_rgb) *color_rgb = get_color_rgb(index);
    return color_idx_to_rgb(index);
}

// Returns a new array that the caller must release with delete[]. Element 0 holds the count:
// "5,,7" gives {3, 5, 0, 7}. A missing key gives {0}, but an empty value counts as one element and
// gives {1, 0}.
int* tabfileobj_t::get_ints(const char* key) {
    obj_info_t* info = find(key);
    if (!info) return new int[1]{0};
    const char* p = info->str.c_str();
    int count = 1;
    for (const char* q = p; *q; q++) count += *q == ',';
    int* result = new int[(size_t)count + 1];
    result[0] = count;
    for (int i = 1; i <= count; i++) {
        result[i] = (int)strtol(skip_blanks(p), nullptr, 0);
        const char* comma = strchr(p, ',');
        // After the last element p rests on the terminating zero.
        p = comma ? comma + 1 : p + strlen(p);
    }
    return result;
}

// Same layout and ownership as get_ints(), but the elements are converted by atosint64() and
// therefore saturate.
sint64* tabfileobj_t::get_sint64s(const char* key) {
    obj_info_t* info = find(key);
    if (!info) return new sint64[1]{0};
    const char* p = info->str.c_str();
    int count = 1;
    for (const char* q = p; *q; q++) count += *q == ',';
    sint64* result = new sint64[(size_t)count + 1];
    result[0] = count;
    for (int i = 1; i <= count; i++) {
        result[i] = atosint64(p);
        const char* comma = strchr(p, ',');
        p = comma ? comma + 1 : p + strlen(p);
    }
    return result;
}

// Warns about entries that no getter has asked for, which usually reveals a misspelt key. Call it
// after the last lookup. A null filter excludes nothing.
void tabfileobj_t::unused(const char* exclude_start_chars) {
    for (auto& [key, info] : objinfo) {
        if (info.retrieved) continue;
        bool excluded = exclude_start_chars && strchr(exclude_start_chars, info.str.c_str()[0]);
        if (!excluded) {
            dbg->warning("tabfile_t", "Entry \"%s=%s\" ignored (check spelling)", key.c_str(),
                         info.str.c_str());
        }
        // Marks the entry as dealt with, so a second call does not report it again.
        info.retrieved = true;
    }
}

// The regexp class of the string library: a pattern compiled to a node tree and matched by a
// greedy, non-backtracking walk (repetitions never give back what they took).
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/sqvm.h"

namespace {

// Compiles a pattern by recursive descent into nodes and matches text by walking them recursively,
// each node giving back the position after what it took or null. Script calls find the Regex in
// their instance's up pointer and run it through run_charged, which sets the paying VM, runs the
// match or search and then settles the steps still owed. A search leaves its groups in caps as
// pointers into the searched string, so rex_capture reads them straight after. Errors travel as
// exceptions through the recursion and become VM errors at the script boundary.
struct RexError {
    const char* msg;
};
// The calling VM's instruction budget ran out while matching.
struct RexBudgetSpent {};

// Matching costs one step per node tried or byte scanned, charged where a group or alternation
// walks its sequence and per repetition; this many steps are one instruction of the calling VM's
// budget (a step is far cheaper than an instruction).
constexpr long long steps_per_op = 64;
// Steps between two charges to the budget.
constexpr long long charge_interval = 4096;
// Steps one match or search may take at most, budget or not.
constexpr long long step_limit = 1LL << 24;

// The links are plain pointers; Regex::nodes owns the nodes. Sequences are chained by next, and an
// element under a quantifier hangs from its REPEAT by sub with its own next left null.
struct RexNode {
    enum Type { CHAR, ANY, CLASS, CCLASS, BOL, EOL, WORDB, NWORDB, BALANCE, GROUP, ALT, REPEAT } type;
    int c1 = 0, c2 = 0;                      // char, class letter, balance chars
    bool negated = false;                    // CLASS
    std::vector<std::pair<int, int>> ranges; // CLASS: char ranges
    std::vector<int> classes;                // CLASS: class escape letters
    int capture = -1;                        // GROUP: capture index or -1
    RexNode* sub = nullptr;                  // GROUP/ALT-left: first node of the sequence; REPEAT: the node
    RexNode* right = nullptr;                // ALT: first node of the right sequence
    int lo = 0, hi = 0;                      // REPEAT bounds (hi -1: unbounded)
    int seqlen = 0;                          // GROUP/ALT: nodes in its sequences (the steps of a walk)
    RexNode* next = nullptr;
    explicit RexNode(Type t) : type(t) {}
};

// c must be a byte value from 0 to 255, since the ctype calls are undefined for other negative
// values than EOF; callers cast through unsigned char. The answers follow the current C locale.
bool class_match(int letter, int c) {
    switch (letter) {
    case 'a':
        return isalpha(c);
    case 'A':
        return !isalpha(c);
    case 'w':
        return isalnum(c) || c == '_';
    case 'W':
        return !isalnum(c) && c != '_';
    case 's':
        return isspace(c);
    case 'S':
        return !isspace(c);
    case 'd':
        return isdigit(c);
    case 'D':
        return !isdigit(c);
    case 'x':
        return isxdigit(c);
    case 'X':
        return !isxdigit(c);
    case 'c':
        return iscntrl(c);
    case 'C':
        return !iscntrl(c);
    case 'p':
        return ispunct(c);
    case 'P':
        return !ispunct(c);
    case 'l':
        return islower(c);
    case 'u':
        return isupper(c);
    default:
        return false;
    }
}

// strchr also finds the terminating zero of its list, so c of 0 has to be excluded separately.
bool is_class_letter(int c) {
    return strchr("aAwWsSdDxXcCpPlu", c) != nullptr && c != 0;
}

// The codes returned are all positive, so callers take a result of 0 or more as a hit and -1 as
// not a control escape.
int control_escape(int c) {
    switch (c) {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case 'f':
        return '\f';
    case 'v':
        return '\v';
    default:
        return -1;
    }
}

class Regex {
public:
    // p walks the Regex's own copy, not the argument, which works because pat is declared, and so
    // initialised, before p. If parsing throws, the nodes made so far are freed with the members.
    explicit Regex(const std::string& pattern) : pat(pattern), p(pat.c_str()) {
        if (pat.empty()) throw RexError{"letter expected"};
        root = node(RexNode::GROUP);
        // The whole pattern takes capture 0 before parsing starts, so groups count from 1 by their
        // opening parenthesis: a(b)(?:c)(d) has b as 1, d as 2 and a subexpcount of 3.
        root->capture = ncaptures++;
        root->sub = parse_expr();
        root->seqlen = seq_nodes(root->sub);
        // Parsing comes back early at a parenthesis that closes nothing, as in a)b. In )a the
        // parenthesis is the first element and therefore a literal, so that pattern compiles.
        if (*p == ')') throw RexError{"unexpected character"};
        if (*p) throw RexError{"unexpected character"};
    }
    int subexpcount() const { return ncaptures; }

    // The VM whose budget pays for the next match or search; null: only the step limit holds.
    void charge_to(SQVM* v) {
        // Steps restart at zero here, so the step limit holds for one match or search and not for
        // the lifetime of the object.
        vm = v;
        steps = 0;
        unpaid = 0;
        left = charge_interval;
    }
    // Charges the steps not yet paid for (after a match or search).
    void settle() {
        // Adds the steps since the last charge to the remainder and drops the fraction: with left
        // at 3000 and unpaid at 40, (40 + 1096) / 64 takes 17 instructions. After a charge that
        // threw, left is full again and this takes nothing more.
        if (vm) vm->ops_remaining -= (unpaid + charge_interval - left) / steps_per_op;
        vm = nullptr;
    }

    // Whole-text match.
    bool match(const char* s) {
        // The text ends at its first zero byte.
        begin_text(s, strlen(s));
        step(root->seqlen + 1);
        const char* e = m_group(root, text, nullptr);
        // The walk may succeed and still stop short of the end: a* on aab ends after two bytes, so
        // the result is false.
        return e && e == text_end;
    }
    // First match at or after start; fills caps.
    bool search(const char* s, size_t len, size_t start, size_t& b, size_t& e) {
        // No position is left to try when start is at the end, so an empty text gives no match
        // even for a pattern that can match nothing.
        if (start >= len) return false;
        // The text begins at start, not at s, so ^ matches there and the boundary tests don't see
        // the bytes before it.
        begin_text(s + start, len - start);
        // a pattern that starts with a plain character fails at once elsewhere: skip to candidates
        int lead = root->sub && root->sub->type == RexNode::CHAR ? root->sub->c1 : -1;
        // the whole pattern's walk at each start is charged here in bulk, not in every try
        const long long per_try = root->seqlen + 1;
        int tries = 0;
        for (const char* pos = text; pos < text_end; pos++) {
            // lead is set only when the first node is a bare character. Patterns such as a*b or
            // a|b can match without an a in front, so they are tried at every position.
            if (lead >= 0) {
                pos = static_cast<const char*>(memchr(pos, lead, (size_t)(text_end - pos)));
                if (!pos) return false;
            }
            // Charging in batches keeps the loop cheap: a root sequence of 3 nodes makes per_try
            // 4, so 64 starts cost 256 steps at once.
            if (++tries == 64) {
                step(64 * per_try);
                tries = 0;
            }
            // Capture numbering starts over with each start position, or group 0 would not be
            // recorded on the second try.
            counter = 0;
            const char* end = m_group(root, pos, nullptr);
            if (end) {
                // Offsets count from s, so start is included: with start 3 and a match two bytes
                // further on, b is 5.
                b = (size_t)(pos - s);
                e = (size_t)(end - s);
                origin = s;
                return true;
            }
        }
        return false;
    }
    // Indexed by capture number, as start and length; a null start means the group recorded
    // nothing. The pointers go into the caller's string and are good only while it lives.
    std::vector<std::pair<const char*, size_t>> caps;

private:
    // Holding the nodes through unique_ptr keeps their addresses fixed when the vector grows,
    // which the raw links between them depend on.
    RexNode* node(RexNode::Type t) {
        nodes.push_back(std::make_unique<RexNode>(t));
        return nodes.back().get();
    }
    // Counts one level only, because nested groups and alternations charge for their own sequences
    // when they are entered.
    static int seq_nodes(const RexNode* n) {
        int k = 0;
        for (; n; n = n->next) k++;
        return k;
    }
    void begin_text(const char* s, size_t len) {
        text = s;
        text_end = s + len;
        caps.assign((size_t)ncaptures, {nullptr, 0});
        counter = 0;
    }

    // expression: sequence [ '|' expression ]
    RexNode* parse_expr() {
        // Alternatives nest to the right: a|b|c becomes a against (b against c), so they are tried
        // in written order. Each bar costs one level of depth, as matching recurses through them
        // too.
        RexNode* seq = parse_seq();
        if (*p == '|') {
            p++;
            if (!*p) throw RexError{"letter expected"}; // an empty last alternative
            RexNode* alt = node(RexNode::ALT);
            alt->sub = seq;
            if (++depth > 1000) throw RexError{"pattern nested too deeply"};
            alt->right = parse_expr();
            alt->seqlen = seq_nodes(seq) + seq_nodes(alt->right);
            depth--;
            return alt;
        }
        return seq;
    }
    // The first element is read before the stop characters are looked at, so a sequence is empty
    // only when the pattern has ended.
    RexNode* parse_seq() {
        RexNode* head = nullptr;
        RexNode* tail = nullptr;
        bool first = true;
        while (*p) {
            if (!first && (*p == '|' || *p == ')')) break;
            RexNode* e = parse_element(first);
            first = false;
            // The quantifier wraps the element before it is linked, so next is set on the REPEAT
            // and the repeated node can't run on into the rest of the sequence.
            e = parse_quantifier(e);
            if (tail)
                tail->next = e;
            else
                head = e;
            tail = e;
        }
        return head;
    }
    RexNode* literal(int c) {
        RexNode* n = node(RexNode::CHAR);
        n->c1 = c;
        return n;
    }
    RexNode* parse_element(bool first) {
        unsigned char c = (unsigned char)*p;
        // At the start of a sequence these characters have nothing to act on and stand for
        // themselves: *a matches a star and an a. It also means () reads its closing parenthesis
        // as content and then fails with "expected paren".
        if (first && (c == ')' || c == '*' || c == '+' || c == '?' || c == '{' || c == '|')) {
            p++;
            return literal(c);
        }
        switch (c) {
        // An anchor only as the first element of a sequence; in a^b it is a literal. The dollar
        // sign below is an anchor wherever it stands.
        case '^':
            p++;
            if (first) return node(RexNode::BOL);
            return literal('^');
        case '$':
            p++;
            return node(RexNode::EOL);
        case '.':
            p++;
            return node(RexNode::ANY);
        case '(': {
            p++;
            // parsing and matching recurse per nesting level: keep the C stack bounded
            if (++depth > 1000) throw RexError{"pattern nested too deeply"};
            RexNode* g = node(RexNode::GROUP);
            if (*p == '?') {
                p++;
                if (*p != ':') throw RexError{"expected paren"};
                p++;
            } else {
                // The number is taken before the inside is parsed, so an outer group has a lower
                // number than the groups within it.
                g->capture = ncaptures++;
            }
            g->sub = parse_expr();
            g->seqlen = seq_nodes(g->sub);
            if (*p != ')') throw RexError{"expected paren"};
            p++;
            depth--;
            return g;
        }
        case '[':
            return parse_class();
        // Control escapes are tried first, then class letters, then the boundary and balance
        // forms; any other escaped byte is a literal, so \. is a plain dot.
        case '\\': {
            p++;
            int e = (unsigned char)*p;
            if (!e) throw RexError{"letter expected"};
            p++;
            int ctl = control_escape(e);
            if (ctl >= 0) return literal(ctl);
            if (is_class_letter(e)) {
                RexNode* n = node(RexNode::CCLASS);
                n->c1 = e;
                return n;
            }
            if (e == 'b') return node(RexNode::WORDB);
            if (e == 'B') return node(RexNode::NWORDB);
            if (e == 'm') {
                // p[1] is read only if p[0] is not the terminator, which keeps the look inside the
                // pattern.
                if (!p[0] || !p[1]) throw RexError{"balanced chars expected"};
                // With equal characters the matcher could not tell a nested opening from a
                // closing.
                if (p[0] == p[1]) throw RexError{"open/close char can't be the same"};
                RexNode* n = node(RexNode::BALANCE);
                n->c1 = (unsigned char)p[0];
                n->c2 = (unsigned char)p[1];
                p += 2;
                return n;
            }
            return literal(e);
        }
        default:
            // A raw control character must be escaped to be accepted; in the C locale the same
            // goes for bytes from 0x80 up.
            if (!isprint(c)) throw RexError{"letter expected"};
            p++;
            return literal(c);
        }
    }
    // Returns a character code or, with is_class set, a class letter; both are plain ints, so the
    // caller must look at the flag. At the end of the pattern it throws, since zero is not
    // printable.
    int class_char(bool& is_class) {
        is_class = false;
        if (*p == '\\') {
            p++;
            int e = (unsigned char)*p;
            if (!e) throw RexError{"letter expected"};
            p++;
            int ctl = control_escape(e);
            if (ctl >= 0) return ctl;
            if (is_class_letter(e)) {
                is_class = true;
                return e;
            }
            return e;
        }
        int c = (unsigned char)*p;
        if (!isprint(c)) throw RexError{"letter expected"};
        p++;
        return c;
    }
    // Called with p on the opening bracket; it leaves p after the closing one.
    RexNode* parse_class() {
        p++;
        RexNode* n = node(RexNode::CLASS);
        if (*p == '^') {
            n->negated = true;
            p++;
        }
        if (*p == ']') throw RexError{"empty class"};
        bool first = true;
        while (*p && *p != ']') {
            if (*p == '-' && first) {
                p++;
                n->ranges.push_back({'-', '-'});
                first = false;
                continue;
            }
            first = false;
            bool isc;
            int a = class_char(isc);
            // only a first '-' is literal: after a character one always opens a range
            if (*p == '-') {
                // A class escape has no single code, so it can't bound a range on either side.
                if (isc) throw RexError{"invalid range"};
                p++;
                bool isc2;
                int b = class_char(isc2);
                // In [a-] the bracket is read as the upper bound; its code 93 is below 97 for a,
                // so the class is refused here.
                if (isc2 || a > b) throw RexError{"invalid range"};
                n->ranges.push_back({a, b});
            } else if (isc) {
                n->classes.push_back(a);
            } else {
                n->ranges.push_back({a, a});
            }
        }
        if (*p != ']') throw RexError{"letter expected"}; // the pattern ended inside the class
        p++;
        return n;
    }
    int parse_number() {
        if (!isdigit((unsigned char)*p)) throw RexError{"number expected"};
        long long v = 0;
        int digits = 0;
        while (isdigit((unsigned char)*p)) {
            // Nine digits give at most 999999999, which fits a 32-bit int, so the cast below loses
            // nothing.
            if (++digits > 9) throw RexError{"overflow in numeric constant"};
            v = v * 10 + (*p++ - '0');
        }
        return (int)v;
    }
    // Returns e untouched when no quantifier follows. An upper bound of -1 means no limit.
    RexNode* parse_quantifier(RexNode* e) {
        int lo, hi;
        switch (*p) {
        case '*':
            lo = 0, hi = -1, p++;
            break;
        case '+':
            lo = 1, hi = -1, p++;
            break;
        case '?':
            lo = 0, hi = 1, p++;
            break;
        case '{':
            p++;
            // {2} gives the bounds 2 and 2, {2,} gives 2 and -1, {2,5} gives 2 and 5. With {0} the
            // matching loop doesn't run and the repetition succeeds on nothing.
            lo = parse_number();
            if (*p == '}') {
                hi = lo;
            } else if (*p == ',') {
                p++;
                hi = isdigit((unsigned char)*p) ? parse_number() : -1;
            } else {
                throw RexError{", or } expected"};
            }
            if (*p != '}') throw RexError{"expected paren"};
            p++;
            break;
        default:
            return e;
        }
        // Stacked quantifiers are refused, but a question mark passes and is read as the next
        // element: a*? means a run of a followed by a literal question mark.
        if (*p == '*' || *p == '+' || *p == '{') throw RexError{"unexpected character"};
        RexNode* r = node(RexNode::REPEAT);
        r->sub = e;
        r->lo = lo;
        r->hi = hi;
        return r;
    }

    bool at_end(const char* s) const { return s >= text_end; }
    // Called on the hot path, so it only counts down; the budget is touched when left drops below
    // zero.
    void step(long long n = 1) {
        left -= n;
        if (left < 0) charge();
    }
    void charge() {
        // A large step can push left below zero, and the excess is counted here: left 100 and a
        // step of 256 give -156, so done is 4252.
        long long done = charge_interval - left;
        steps += done;
        left = charge_interval;
        // Tested before the VM is looked at, so the limit also holds when nobody pays.
        if (steps > step_limit) throw RexError{"regular expression too costly: more than 16777216 steps"};
        if (!vm) return;
        unpaid += done;
        // Whole instructions are taken and the rest is carried over: 4252 steps cost 66
        // instructions and leave 28 steps in unpaid.
        vm->ops_remaining -= unpaid / steps_per_op;
        unpaid %= steps_per_op;
        // as in a call that may not suspend: the grace amount, then the budget's error
        if (vm->ops_remaining < 0 && (vm->throw_if_no_ops || vm->ops_remaining + vm->ops_grace_amount < 0))
            throw RexBudgetSpent{};
    }
    // Matches a sequence starting at n; the last node continues with cont.
    const char* m_seq(RexNode* n, const char* s, RexNode* last_cont, bool cont_none) {
        // c is what a repetition may look ahead to; the last node gets the one after the enclosing
        // group, so in (a*)b the star can see the b. With cont_none set, nodes get null instead,
        // though a REPEAT still uses its own next.
        for (; n; n = n->next) {
            RexNode* c = cont_none ? nullptr : (n->next ? n->next : last_cont);
            s = m(n, s, c);
            if (!s) return nullptr;
        }
        return s;
    }
    // A group's match without its charge (the whole pattern is charged by match and search).
    const char* m_group(RexNode* n, const char* s, RexNode* cont) {
        // only the invocation that recorded the start owns the capture
        int idx = n->capture;
        // counter holds the next number to record. After the first pass of a repeated group it has
        // moved on, so later passes leave the capture alone: (ab)+ on abab keeps the first ab.
        bool recorded = idx >= 0 && idx == counter;
        if (recorded) {
            caps[(size_t)idx] = {s, 0};
            counter++;
        }
        // Groups inside this one move counter on; the value from before them is put back once the
        // sequence has matched.
        int saved = counter;
        const char* e = m_seq(n->sub, s, cont, false);
        if (!e) {
            // Wipes the start recorded above, so a group that failed here doesn't look like an
            // empty capture at s.
            if (recorded) caps[(size_t)idx] = {nullptr, 0};
            return nullptr;
        }
        counter = saved;
        if (recorded) caps[(size_t)idx].second = (size_t)(e - s);
        return e;
    }
    // Returns the position after the match, s itself for nodes that take no text, or null. cont is
    // passed for looking ahead and is not matched as part of n, so callers go on to it themselves.
    const char* m(RexNode* n, const char* s, RexNode* cont) {
        switch (n->type) {
        case RexNode::CHAR:
            if (at_end(s) || (unsigned char)*s != n->c1) return nullptr;
            return s + 1;
        case RexNode::ANY:
            return at_end(s) ? nullptr : s + 1;
        case RexNode::CCLASS:
            if (at_end(s) || !class_match(n->c1, (unsigned char)*s)) return nullptr;
            return s + 1;
        case RexNode::CLASS: {
            if (at_end(s)) return nullptr;
            int c = (unsigned char)*s;
            bool in = false;
            for (auto& r : n->ranges)
                if (c >= r.first && c <= r.second) in = true;
            for (int l : n->classes)
                if (class_match(l, c)) in = true;
            // A negated class still needs a byte to take, hence the end test above. For [^a-c] and
            // b, in and negated are both true, so the match fails.
            return in != n->negated ? s + 1 : nullptr;
        }
        case RexNode::BOL:
            return s == text ? s : nullptr;
        case RexNode::EOL:
            return at_end(s) ? s : nullptr;
        case RexNode::WORDB:
        case RexNode::NWORDB: {
            // Boundaries turn on whitespace rather than on letters and digits. A 0 stands for a
            // place outside the text and counts as not whitespace.
            int c = at_end(s) ? 0 : (unsigned char)*s;
            int d = (s + 1 < text_end) ? (unsigned char)s[1] : 0;
            int pr = s > text ? (unsigned char)s[-1] : 0;
            bool b = (s == text && !isspace(c)) || (at_end(s) && !isspace(pr)) ||
                     (!isspace(c) && isspace(d)) || (isspace(c) && !isspace(d));
            return (b == (n->type == RexNode::WORDB)) ? s : nullptr;
        }
        // With ( and ) on (a(b)c)d the depth goes 1, 2, 1, 0, and the match ends before the d.
        // Text that runs out before the depth is back to 0 fails.
        case RexNode::BALANCE: {
            if (at_end(s) || (unsigned char)*s != n->c1) return nullptr;
            int depth = 1;
            for (const char* q = s + 1; q < text_end; q++) {
                // One node can scan the whole rest of the text, so the loop pays as it goes, per
                // 256 bytes.
                if (((q - s) & 255) == 0) step(256);
                if ((unsigned char)*q == n->c2) {
                    if (--depth == 0) return q + 1;
                } else if ((unsigned char)*q == n->c1) {
                    depth++;
                }
            }
            return nullptr;
        }
        case RexNode::GROUP:
            step(n->seqlen + 1);
            return m_group(n, s, cont);
        case RexNode::ALT: {
            step(n->seqlen + 1);
            // The first alternative that matches is final, whatever comes after it: (a|ab)c does
            // not match abc, because a is taken and c then meets the b.
            const char* e = m_seq(n->sub, s, nullptr, true);
            if (e) return e;
            return m_seq(n->right, s, nullptr, true);
        }
        case RexNode::REPEAT: {
            // The node that must match after this repetition: the next in the sequence or, for the
            // last one, what follows the enclosing group.
            RexNode* stop = n->next ? n->next : cont;
            int count = 0;
            const char* good = s;
            const char* pos = s;
            while (n->hi < 0 || count < n->hi) {
                step(2); // the repeated node and the look at what follows
                const char* r = m(n->sub, pos, stop);
                if (!r) break;
                count++;
                good = r;
                bool progress = r != pos;
                pos = r;
                // an occurrence that consumed nothing would repeat for ever: one is enough
                if (!progress) break;
                // The repetition ends as soon as the next node matches and the lower bound is met:
                // .*b on abab takes one byte, sees the b and yields ab. A following repetition
                // with lower bound 0 can match nothing at all, so it would stop the loop at once
                // and is not consulted.
                if (stop && !(stop->type == RexNode::REPEAT && stop->lo == 0)) {
                    RexNode* after = stop->next ? stop->next : (cont && cont->next ? cont->next : nullptr);
                    if (m(stop, pos, after) && count >= n->lo && (n->hi < 0 || count <= n->hi)) break;
                }
                if (at_end(pos)) break;
            }
            // Too few occurrences fail the node: a{3} on aa ends with count 2 and gives null.
            if (count >= n->lo && (n->hi < 0 || count <= n->hi)) return good;
            return nullptr;
        }
        }
        return nullptr;
    }

    std::string pat;
    const char* p;
    std::vector<std::unique_ptr<RexNode>> nodes;
    RexNode* root = nullptr;
    int ncaptures = 0;
    // Capture number the next group must have to be recorded; reset for each match and each start
    // of a search.
    int counter = 0;
    // Nesting level while parsing. A throw leaves it raised, which does no harm because the object
    // is then not constructed.
    int depth = 0;
    // Set between charge_to and settle only, so no pointer to a VM outlives the call that pays.
    SQVM* vm = nullptr;
    long long left = charge_interval; // steps until the next charge
    long long steps = 0;              // steps charged so far
    long long unpaid = 0;             // charged steps short of a whole instruction
    const char* text = nullptr;
    const char* text_end = nullptr;
    const char* origin = nullptr;
};

// Slot 0 holds the object the method was called on and slot 1 the first argument; nargs counts
// slot 0 as well.
SQObjectPtr& arg(HSQUIRRELVM v, SQInteger i) {
    return v->stack[(size_t)(v->stackbase + i)];
}
SQInteger nargs(HSQUIRRELVM v) {
    return v->top - v->stackbase;
}

SQInteger rex_release(SQUserPointer p, SQInteger) {
    delete static_cast<Regex*>(p);
    return 1;
}

// Gives null for something other than an instance and for an instance whose up is null, so the
// callers test before use.
Regex* self(HSQUIRRELVM v) {
    const SQObjectPtr& o = arg(v, 0);
    return o._type == OT_INSTANCE ? static_cast<Regex*>(_instance(o)->up) : nullptr;
}

SQInteger rex_constructor(HSQUIRRELVM v) {
    SQInstance* in = _instance(arg(v, 0));
    try {
        Regex* r = new Regex(_string(arg(v, 1))->val);
        // The new Regex is complete before the old one is released, so a bad pattern leaves the
        // instance as it was, and constructing twice frees the first Regex.
        if (in->hook) in->hook(in->up, 0);
        in->up = r;
        in->hook = rex_release;
    } catch (RexError& e) {
        return sq_throwerror(v, e.msg);
    }
    return 0;
}

// Runs one match or search charged to v; false with the error raised when it could not finish.
template <class F>
bool run_charged(HSQUIRRELVM v, Regex* r, F&& f) {
    // Each way out below settles before anything is raised, so the steps are paid on failure too
    // and the amounts in the message include them.
    r->charge_to(v);
    try {
        f();
    } catch (RexError& e) {
        r->settle();
        sq_throwerror(v, e.msg);
        return false;
    } catch (RexBudgetSpent&) {
        r->settle();
        v->raise_error("script took too long: remain = %lld grac = %lld", v->ops_remaining,
                       v->ops_grace_amount);
        return false;
    }
    r->settle();
    return true;
}

SQInteger rex_match(HSQUIRRELVM v) {
    Regex* r = self(v);
    if (!r) return sq_throwerror(v, "invalid regexp");
    bool matched = false;
    if (!run_charged(v, r, [&] { matched = r->match(_string(arg(v, 1))->val); })) return SQ_ERROR;
    sq_pushbool(v, matched);
    return 1;
}

// Leaves one new table on the stack; each sq_newslot takes its key and value off again. The end is
// exclusive, so a two-byte match at 0 gives 0 and 2.
void push_range(HSQUIRRELVM v, SQInteger b, SQInteger e) {
    sq_newtable(v);
    sq_pushstring(v, "begin", -1);
    sq_pushinteger(v, b);
    sq_newslot(v, -3, SQFalse);
    sq_pushstring(v, "end", -1);
    sq_pushinteger(v, e);
    sq_newslot(v, -3, SQFalse);
}

bool do_search(HSQUIRRELVM v, Regex* r, size_t& b, size_t& e, const char*& s) {
    // Set before the range check, since rex_capture needs the start of the string to turn pointers
    // into offsets.
    s = _string(arg(v, 1))->val;
    size_t len = strlen(s);
    SQInteger start = nargs(v) > 2 ? sq_tointeger(arg(v, 2)) : 0;
    if (start < 0 || (size_t)start > len) return false;
    return r->search(s, len, (size_t)start, b, e);
}

// do_search charged to v: 1 found, 0 not found, -1 error raised.
int charged_search(HSQUIRRELVM v, Regex* r, size_t& b, size_t& e, const char*& s) {
    bool found = false;
    if (!run_charged(v, r, [&] { found = do_search(v, r, b, e, s); })) return -1;
    return found ? 1 : 0;
}

SQInteger rex_search(HSQUIRRELVM v) {
    Regex* r = self(v);
    if (!r) return sq_throwerror(v, "invalid regexp");
    size_t b, e;
    const char* s;
    int found = charged_search(v, r, b, e, s);
    // Returning 0 hands the script null for not found, while SQ_ERROR passes on the error that
    // run_charged raised.
    if (found <= 0) return found < 0 ? SQ_ERROR : 0;
    push_range(v, (SQInteger)b, (SQInteger)e);
    return 1;
}

SQInteger rex_capture(HSQUIRRELVM v) {
    Regex* r = self(v);
    if (!r) return sq_throwerror(v, "invalid regexp");
    size_t b, e;
    const char* s;
    int found = charged_search(v, r, b, e, s);
    if (found <= 0) return found < 0 ? SQ_ERROR : 0;
    sq_newarray(v, 0);
    // The first element is the whole match: (b+) on abbc gives 1 to 3 twice.
    for (auto& c : r->caps) {
        // A group that took no part and one that matched nothing look the same to the script, both
        // as 0 to 0.
        if (!c.first || c.second == 0)
            push_range(v, 0, 0);
        else
            push_range(v, (SQInteger)(c.first - s), (SQInteger)(c.first - s + (SQInteger)c.second));
        sq_arrayappend(v, -2);
    }
    return 1;
}

SQInteger rex_subexpcount(HSQUIRRELVM v) {
    Regex* r = self(v);
    if (!r) return sq_throwerror(v, "invalid regexp");
    sq_pushinteger(v, r->subexpcount());
    return 1;
}

SQInteger rex_typeof(HSQUIRRELVM v) {
    sq_pushstring(v, "regexp", -1);
    return 1;
}

} // namespace

// Adds the regexp class to the table on top of the stack.
void sqstd_register_regexp(HSQUIRRELVM v) {
    SQClass* c = new SQClass(v->ss, nullptr);
    SQObjectPtr co(static_cast<SQRefCounted*>(c));
    struct M {
        const char* name;
        SQFUNCTION f;
        // A positive count is exact and a negative one a minimum, with the object itself counted.
        // So search takes a text and an optional start, which the mask requires to be a number.
        SQInteger n;
        const char* mask;
    } methods[] = {{"constructor", rex_constructor, 2, ".s"}, {"match", rex_match, 2, "xs"},
                   {"search", rex_search, -2, "xsn"},         {"capture", rex_capture, -2, "xsn"},
                   {"subexpcount", rex_subexpcount, 1, "x"},  {"_typeof", rex_typeof, 1, "x"}};
    for (const M& m : methods) {
        sq_newclosure(v, m.f, 0);
        sq_setparamscheck(v, m.n, m.mask);
        sq_setnativeclosurename(v, -1, m.name);
        // Takes a reference before the pop, which could otherwise free the closure.
        SQObjectPtr f = v->stack_get(-1);
        v->pop(1);
        c->newslot(v->ss, SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(v->ss, m.name))), f, false);
    }
    // Key and class go on top of the caller's table and sq_newslot removes both, leaving the table
    // on top again.
    sq_pushstring(v, "regexp", -1);
    v->push(co);
    sq_newslot(v, -3, SQFalse);
}

// The city rules: the numbers that weigh the kinds of city building, the house and road rules
// read from cityrules.tab or a savegame, and matching a rule at a map position.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/tabfile.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

namespace {

// The letters a rule condition may carry.
constexpr const char* RULE_LETTERS = "SsnHhTtUu";
// The conditions of a rule are the squares of the 7 x 7 frame without its centre.
constexpr uint32 MAX_RULE_ENTRIES = 48;

bool is_rule_letter(char c) {
    return c != 0 && strchr(RULE_LETTERS, c) != nullptr;
}

// A rule's entries as square offsets from the site in each of the four rotations, ordered so
// that the letters that most often fail are tested first. A rule holds in a rotation when all
// its tests pass, and the tests only read: their order cannot change the outcome, only how soon
// a failing rotation is left.
struct compiled_rule_t {
    struct entry_t {
        sint8 dx;
        sint8 dy;
        char flag;
        // The square's distance from the site in a map of row length map_width: dx + dy * width.
        sint32 offset;
    };
    const stadt_t::rule_t* source = nullptr;
    // The source's edit count when compiled: a rule changed since is compiled anew.
    uint32 changes = 0;
    // Entries of one rotation.
    uint32 count = 0;
    // The row length the offsets are for; 0 before the first match.
    sint32 map_width = 0;
    // count entries of rotation 0, then of 90, 180 and 270.
    std::vector<entry_t> entries;

    // The offsets for rows of width squares.
    void set_width(sint32 width) {
        map_width = width;
        for (entry_t& e : entries) e.offset = e.dx + e.dy * width;
    }
};

// How soon a letter is tested: in growing towns a house beside a site is rarest, a stop
// rarer still but seldom asked for, natural ground and a road about one square in three or
// in two; the slope letters and the negations mostly hold.
int test_rank(char flag) {
    switch (flag) {
    case 'h':
        return 0;
    case 't':
        return 1;
    case 'n':
        return 2;
    case 's':
        return 3;
    case 'S':
        return 4;
    case 'u':
        return 5;
    default:
        return 6;
    }
}

// The square of a rule entry (x, y in the 7 x 7 frame) in a rotation; any other rotation is 0.
void rotate_entry(uint8 ex, uint8 ey, int rotation, sint16& x, sint16& y) {
    x = ex;
    y = ey;
    switch (rotation) {
    case 90:
        x = ey;
        y = (sint16)(6 - ex);
        break;
    case 180:
        x = (sint16)(6 - ex);
        y = (sint16)(6 - ey);
        break;
    case 270:
        x = (sint16)(6 - ey);
        y = ex;
        break;
    default:
        break;
    }
}

compiled_rule_t compile_rule(const stadt_t::rule_t& r) {
    compiled_rule_t c;
    c.source = &r;
    c.changes = r.get_changes();
    c.count = r.entries().get_count();
    std::vector<stadt_t::rule_entry_t> order(r.entries().begin(), r.entries().end());
    std::stable_sort(order.begin(), order.end(),
                     [](const stadt_t::rule_entry_t& a, const stadt_t::rule_entry_t& b) {
                         return test_rank(a.flag) < test_rank(b.flag);
                     });
    c.entries.reserve(4 * order.size());
    for (int rotation : {0, 90, 180, 270}) {
        for (const stadt_t::rule_entry_t& e : order) {
            sint16 x, y;
            rotate_entry(e.x, e.y, rotation, x, y);
            c.entries.push_back(compiled_rule_t::entry_t{(sint8)(x - 3), (sint8)(y - 3), e.flag, 0});
        }
    }
    return c;
}

// Kept out of the matcher's loop: a live rule is seldom edited in place.
[[gnu::noinline, gnu::cold]] void recompile(compiled_rule_t& c, const stadt_t::rule_t& r) {
    c = compile_rule(r);
}

// A whole rule set; the live one changes only by swapping in a complete new one.
struct rule_set_t {
    uint32 cluster_factor = 10;
    uint32 renovation_percentage = 12;
    uint32 min_building_density = 25;
    sint16 ind_start_score = 0;
    sint16 ind_neighbour_score[3] = {-8, 0, 8};
    sint16 com_start_score = -10;
    sint16 com_neighbour_score[3] = {1, 8, 1};
    sint16 res_start_score = 0;
    sint16 res_neighbour_score[3] = {8, 0, -8};
    vector_tpl<stadt_t::rule_t*> house_rules;
    vector_tpl<stadt_t::rule_t*> road_rules;
    // Of every house and road rule, made when the set goes live.
    std::vector<compiled_rule_t> compiled;

    rule_set_t() = default;
    rule_set_t(const rule_set_t&) = delete;
    rule_set_t& operator=(const rule_set_t&) = delete;
    ~rule_set_t() { clear_rules(); }

    void clear_rules() {
        for (stadt_t::rule_t* r : house_rules) delete r;
        for (stadt_t::rule_t* r : road_rules) delete r;
        house_rules.clear();
        road_rules.clear();
        compiled.clear();
    }
    void compile() {
        compiled.clear();
        for (const stadt_t::rule_t* r : house_rules) compiled.push_back(compile_rule(*r));
        for (const stadt_t::rule_t* r : road_rules) compiled.push_back(compile_rule(*r));
    }
    // The compiled form of r when r is one of this set's rules (compiled anew when it was
    // edited since), else null.
    compiled_rule_t* compiled_of(const stadt_t::rule_t& r) {
        for (compiled_rule_t& c : compiled) {
            if (c.source != &r) continue;
            if (c.changes != r.get_changes()) [[unlikely]]
                recompile(c, r);
            return &c;
        }
        return nullptr;
    }
    void swap(rule_set_t& o) {
        std::swap(cluster_factor, o.cluster_factor);
        std::swap(renovation_percentage, o.renovation_percentage);
        std::swap(min_building_density, o.min_building_density);
        std::swap(ind_start_score, o.ind_start_score);
        std::swap(com_start_score, o.com_start_score);
        std::swap(res_start_score, o.res_start_score);
        std::swap(ind_neighbour_score, o.ind_neighbour_score);
        std::swap(com_neighbour_score, o.com_neighbour_score);
        std::swap(res_neighbour_score, o.res_neighbour_score);
        house_rules.swap(o.house_rules);
        road_rules.swap(o.road_rules);
        compiled.swap(o.compiled);
    }
};

rule_set_t& live_rules() {
    static rule_set_t rules;
    return rules;
}

// Makes next the live set; the cluster factor and the density have statics of their own
// that their users read.
void install(rule_set_t& next) {
    next.compile();
    live_rules().swap(next);
    stadt_t::cluster_factor = live_rules().cluster_factor;
    stadt_t::set_min_building_density(live_rules().min_building_density);
}

// Parses rule text number n of kind ("house" or "road") into r; false with error set when the
// text has the wrong form.
bool parse_rule(const char* kind, int n, const char* text, stadt_t::rule_t& r, std::string& error) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') p++;
    size_t size = 0;
    while (p[size] && p[size] != ' ' && p[size] != '\t') size++;
    const size_t len = strlen(p);
    if ((size != 3 && size != 5 && size != 7) || len < size * (size + 1) - 1) {
        error = std::string(kind) + " rule " + std::to_string(n) + " has bad format!";
        return false;
    }
    const uint8 offset = (uint8)((7 - size) / 2);
    for (size_t row = 0; row < size; row++) {
        for (size_t col = 0; col < size; col++) {
            const char c = p[row * (size + 1) + col];
            const uint8 x = (uint8)(offset + col), y = (uint8)(offset + row);
            if (x == 3 && y == 3) continue;
            if (is_rule_letter(c)) {
                r.append(stadt_t::rule_entry_t{x, y, c});
            } else if (c != '.') {
                dbg->warning("stadt_t::cityrules_init()",
                             "%s rule %d entry (%d,%d) is '%c' and will be ignored", kind, n, (int)x, (int)y,
                             c);
            }
        }
    }
    return true;
}

// Reads the rules "kind_1", "kind_2", ... up to the first missing number into rules.
bool read_rules(tabfileobj_t& contents, const char* kind, vector_tpl<stadt_t::rule_t*>& rules,
                std::string& error) {
    int count = 0;
    while (contents.get_string((std::string(kind) + "_" + std::to_string(count + 1)).c_str(), nullptr))
        count++;
    dbg->message("stadt_t::init()", "Read %d %s building rules", count, kind);
    for (int n = 1; n <= count; n++) {
        const std::string key = std::string(kind) + "_" + std::to_string(n);
        auto* r = new stadt_t::rule_t();
        rules.append(r);
        r->chance = (sint16)contents.get_int((key + ".chance").c_str(), 0);
        if (!parse_rule(kind, n, contents.get_string(key.c_str(), ""), *r, error)) return false;
    }
    return true;
}

// One rule of a savegame record into r; false on a broken record (the error is on the file).
bool rdwr_rule(loadsave_t* file, stadt_t::rule_t& r) {
    file->rdwr_short(r.chance);
    uint32 count = r.entries().get_count();
    file->rdwr_long(count);
    if (file->is_loading()) {
        if (file->is_error()) return false;
        if (count > MAX_RULE_ENTRIES || !file->holds_at_least((uint64)count * 3)) {
            file->set_error("stadt_t::cityrules_rdwr()", "city rule of %u entries", count);
            return false;
        }
        for (uint32 i = 0; i < count; i++) {
            stadt_t::rule_entry_t e;
            sint8 flag = 0;
            file->rdwr_byte(e.x);
            file->rdwr_byte(e.y);
            file->rdwr_byte(flag);
            e.flag = (char)flag;
            if (file->is_error()) return false;
            if (e.x > 6 || e.y > 6 || !is_rule_letter(e.flag)) {
                file->set_error("stadt_t::cityrules_rdwr()", "city rule entry (%u,%u) of letter %d",
                                (unsigned)e.x, (unsigned)e.y, (int)flag);
                return false;
            }
            r.append(e);
        }
    } else {
        for (stadt_t::rule_entry_t e : r.entries()) {
            sint8 flag = (sint8)e.flag;
            file->rdwr_byte(e.x);
            file->rdwr_byte(e.y);
            file->rdwr_byte(flag);
        }
    }
    return true;
}

// The rules of one kind of a savegame record; false on a broken record.
bool rdwr_rules(loadsave_t* file, vector_tpl<stadt_t::rule_t*>& rules) {
    uint32 count = rules.get_count();
    file->rdwr_long(count);
    if (file->is_saving()) {
        for (stadt_t::rule_t* r : rules) rdwr_rule(file, *r);
        return true;
    }
    if (file->is_error()) return false;
    // A rule takes at least its chance and its entry count.
    if (!file->holds_at_least((uint64)count * 6)) {
        file->set_error("stadt_t::cityrules_rdwr()", "%u city rules", count);
        return false;
    }
    for (uint32 i = 0; i < count; i++) {
        auto* r = new stadt_t::rule_t();
        rules.append(r);
        if (!rdwr_rule(file, *r)) return false;
    }
    return true;
}

// Whether the ground satisfies the condition letter; inlined, as the matcher tests a few
// squares in each of its many calls.
[[gnu::always_inline]] inline bool holds(const grund_t* gr, char flag) {
    switch (flag) {
    case 's':
        return gr->hat_weg(road_wt);
    case 'S':
        return !gr->hat_weg(road_wt);
    case 'h':
        return gr->get_typ() == grund_t::fundament && gr->obj_bei(0) &&
               gr->obj_bei(0)->get_typ() == obj_t::gebaeude;
    case 'H':
        return gr->get_typ() != grund_t::fundament;
    case 'n':
        return gr->ist_natur() && gr->kann_alle_obj_entfernen(nullptr) == nullptr;
    case 't':
        return gr->is_halt();
    case 'T':
        return !gr->is_halt();
    case 'U':
        return slope_t::is_way(gr->get_grund_hang());
    case 'u':
        return !slope_t::is_way(gr->get_grund_hang());
    default:
        return true;
    }
}

} // namespace

uint32 stadt_t::cluster_factor = 10;

bool stadt_t::cityrules_read(tabfileobj_t& contents, std::string& error) {
    rule_set_t next;
    const int factor = contents.get_int("cluster_factor", 10);
    // The city building choice divides by the factor: nothing below 1 can stand.
    if (factor < 1) {
        dbg->warning("stadt_t::cityrules_init()", "cluster_factor %i read as 1", factor);
        next.cluster_factor = 1;
    } else {
        next.cluster_factor = (uint32)factor;
    }
    next.renovation_percentage = (uint32)contents.get_int("renovation_percentage", 25);
    const int density = contents.get_int("minimum_building_desity", 25);
    next.min_building_density = (uint32)contents.get_int("minimum_building_density", density);
    // Scores are kept in 16 bits: larger values keep their low bits.
    auto score = [&](const char* key, int def) { return (sint16)(uint16)(uint32)contents.get_int(key, def); };
    next.ind_start_score = score("ind_start_score", 0);
    next.ind_neighbour_score[0] = score("ind_near_res", -8);
    next.ind_neighbour_score[1] = score("ind_near_com", 0);
    next.ind_neighbour_score[2] = score("ind_near_ind", 8);
    next.com_start_score = score("com_start_score", -10);
    next.com_neighbour_score[0] = score("com_near_res", 1);
    next.com_neighbour_score[1] = score("com_near_com", 8);
    next.com_neighbour_score[2] = score("com_near_ind", 1);
    next.res_start_score = score("res_start_score", 0);
    next.res_neighbour_score[0] = score("res_near_res", 8);
    next.res_neighbour_score[1] = score("res_near_com", 0);
    next.res_neighbour_score[2] = score("res_near_ind", -8);
    if (!read_rules(contents, "house", next.house_rules, error)) return false;
    if (!read_rules(contents, "road", next.road_rules, error)) return false;
    install(next);
    return true;
}

bool stadt_t::cityrules_reload(const std::string& pak_folder, std::string& error) {
    tabfile_t file;
    bool opened = false;
    if (env_t::user_dir && *env_t::user_dir) {
        std::string user = env_t::user_dir;
        if (user.back() != '/') user += '/';
        opened = file.open((user + "cityrules.tab").c_str());
    }
    if (!opened) opened = file.open((pak_folder + "config/cityrules.tab").c_str());
    if (!opened) {
        error = "Can't read cityrules.tab";
        return false;
    }
    tabfileobj_t contents;
    file.read(contents);
    return cityrules_read(contents, error);
}

bool stadt_t::cityrules_init(const std::string& pak_folder) {
    std::string error;
    if (!cityrules_reload(pak_folder, error)) {
        dbg->fatal(error.rfind("Can't", 0) == 0 ? "stadt_t::init()" : "stadt_t::cityrules_init()", "%s",
                   error.c_str());
    }
    return true;
}

void stadt_t::cityrules_rdwr(loadsave_t* file) {
    rule_set_t& live = live_rules();
    if (file->is_saving()) {
        // The building choice reads the public factor: that is the one in force.
        live.cluster_factor = cluster_factor;
        live.min_building_density = get_min_building_density();
        if (file->get_version_int() >= 112008) file->rdwr_long(live.cluster_factor);
        file->rdwr_long(live.renovation_percentage);
        file->rdwr_long(live.min_building_density);
        file->rdwr_short(live.ind_start_score);
        for (sint16& s : live.ind_neighbour_score) file->rdwr_short(s);
        file->rdwr_short(live.com_start_score);
        for (sint16& s : live.com_neighbour_score) file->rdwr_short(s);
        file->rdwr_short(live.res_start_score);
        for (sint16& s : live.res_neighbour_score) file->rdwr_short(s);
        rdwr_rules(file, live.house_rules);
        rdwr_rules(file, live.road_rules);
        return;
    }
    // Read into a new set: the live rules change only when the whole record was read.
    rule_set_t next;
    next.cluster_factor = cluster_factor;
    if (file->get_version_int() >= 112008) file->rdwr_long(next.cluster_factor);
    file->rdwr_long(next.renovation_percentage);
    file->rdwr_long(next.min_building_density);
    file->rdwr_short(next.ind_start_score);
    for (sint16& s : next.ind_neighbour_score) file->rdwr_short(s);
    file->rdwr_short(next.com_start_score);
    for (sint16& s : next.com_neighbour_score) file->rdwr_short(s);
    file->rdwr_short(next.res_start_score);
    for (sint16& s : next.res_neighbour_score) file->rdwr_short(s);
    if (!rdwr_rules(file, next.house_rules) || !rdwr_rules(file, next.road_rules) || file->is_error()) return;
    install(next);
}

bool stadt_t::bewerte_loc(koord pos, const rule_t& regel, int rotation) {
    const karte_t* welt = karte_t::world;
    for (const rule_entry_t& e : regel.entries()) {
        sint16 x, y;
        rotate_entry(e.x, e.y, rotation, x, y);
        const grund_t* gr =
            welt ? welt->lookup_kartenboden(pos + koord((sint16)(x - 3), (sint16)(y - 3))) : nullptr;
        if (!gr || !holds(gr, e.flag)) return false;
    }
    return true;
}

sint32 stadt_t::bewerte_pos(koord pos, const rule_t& regel) {
    compiled_rule_t* c = live_rules().compiled_of(regel);
    const karte_t* welt = karte_t::world;
    if (!c || c->count == 0 || !welt) {
        for (int rotation : {0, 90, 180, 270})
            if (bewerte_loc(pos, regel, rotation)) return 1;
        return 0;
    }
    const uint32 n = c->count;
    const compiled_rule_t::entry_t* e = c->entries.data();
    // Where the whole 7 x 7 frame lies on the map its squares are read without bounds checks.
    if (welt->is_within_limits(pos - koord(3, 3)) && welt->is_within_limits(pos + koord(3, 3))) {
        const planquadrat_t* site = welt->access(pos);
        if (c->map_width != welt->get_size().x) [[unlikely]]
            c->set_width(welt->get_size().x);
        for (int rotation = 0; rotation < 4; rotation++, e += n) {
            uint32 i = 0;
            for (; i < n; i++) {
                const grund_t* gr = site[e[i].offset].get_kartenboden();
                if (!gr || !holds(gr, e[i].flag)) break;
            }
            if (i == n) return 1;
        }
        return 0;
    }
    for (int rotation = 0; rotation < 4; rotation++, e += n) {
        uint32 i = 0;
        for (; i < n; i++) {
            const grund_t* gr = welt->lookup_kartenboden(pos + koord(e[i].dx, e[i].dy));
            if (!gr || !holds(gr, e[i].flag)) break;
        }
        if (i == n) return 1;
    }
    return 0;
}

void stadt_t::bewerte_strasse(koord pos, int rd, const rule_t& regel) {
    if (jorrand((uint32)rd) == 0) best_strasse.check(pos, bewerte_pos(pos, regel));
}

void stadt_t::bewerte_haus(koord pos, int rd, const rule_t& regel) {
    if (jorrand((uint32)rd) == 0) best_haus.check(pos, bewerte_pos(pos, regel));
}

const vector_tpl<stadt_t::rule_t*>& stadt_t::get_house_rules() {
    return live_rules().house_rules;
}
const vector_tpl<stadt_t::rule_t*>& stadt_t::get_road_rules() {
    return live_rules().road_rules;
}
uint32 stadt_t::get_renovation_percentage() {
    return live_rules().renovation_percentage;
}
sint16 stadt_t::get_res_start_score() {
    return live_rules().res_start_score;
}
sint16 stadt_t::get_com_start_score() {
    return live_rules().com_start_score;
}
sint16 stadt_t::get_ind_start_score() {
    return live_rules().ind_start_score;
}
const sint16* stadt_t::get_res_neighbour_score() {
    return live_rules().res_neighbour_score;
}
const sint16* stadt_t::get_com_neighbour_score() {
    return live_rules().com_neighbour_score;
}
const sint16* stadt_t::get_ind_neighbour_score() {
    return live_rules().ind_neighbour_score;
}

void stadt_t::cityrules_reset() {
    rule_set_t fresh;
    install(fresh);
}

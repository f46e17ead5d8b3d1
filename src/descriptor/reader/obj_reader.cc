#include "descriptor/reader/obj_reader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bauer/brueckenbauer.h"
#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/ground_desc.h"
#include "descriptor/obj_desc.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/sound_desc.h"
#include "descriptor/xref_desc.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "descriptor/vehicle_desc.h"
#include "jordebug.h"
#include "jorloadingscreen.h"
#include "jormem.h"
#include "jorsys.h"
#include "jortool_build_wayobj.h"
#include "network/pakset_info.h"
#include "obj/baum.h"
#include "obj/groundobj.h"
#include "obj/roadsign.h"
#include "obj/wayobj.h"
#include "obj/wolke.h"
#include "tpl/inthashtable_tpl.h"
#include "tpl/ptrhashtable_tpl.h"
#include "tpl/slist_tpl.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"
#include "utils/searchfolder.h"
#include "vehicle/movingobj.h"
#include "vehicle/pedestrian.h"
#include "vehicle/private_car.h"

void register_all_readers();

void (*obj_reader_t::fatal_hook)(const char* text) = nullptr;

namespace {

// The newest file version this reader understands.
constexpr uint32 NEWEST_FILE_VERSION = 1003;
// In this file version the size 0xFFFF is a plain size, not the escape to a 32-bit size.
constexpr uint32 VERSION_WITHOUT_LARGE_SIZES = 1001;
// Real trees nest a handful of levels; a deeper one is a broken file that would only
// exhaust the stack.
constexpr int MAX_NODE_DEPTH = 64;
constexpr int NODE_HEADER_BYTES = 8;

typedef stringhashtable_tpl<obj_desc_t*> name_table_t;
typedef stringhashtable_tpl<slist_tpl<obj_desc_t**>*> slot_table_t;

// The tables below are never destroyed (static destructors run in no fixed order); unload_all
// empties them.
inthashtable_tpl<uint32, obj_reader_t*>& reader_table() {
    static inthashtable_tpl<uint32, obj_reader_t*>* table = new inthashtable_tpl<uint32, obj_reader_t*>();
    static bool filled = false;
    if (!filled) {
        filled = true;
        register_all_readers();
    }
    return *table;
}

// Objects reachable by references, by type and name.
inthashtable_tpl<uint32, name_table_t*>& loaded() {
    static inthashtable_tpl<uint32, name_table_t*>* table = new inthashtable_tpl<uint32, name_table_t*>();
    return *table;
}

// Slots waiting for an object, by type and name.
inthashtable_tpl<uint32, slot_table_t*>& unresolved() {
    static inthashtable_tpl<uint32, slot_table_t*>* table = new inthashtable_tpl<uint32, slot_table_t*>();
    return *table;
}

// Slots whose reference must resolve.
ptrhashtable_tpl<obj_desc_t**, bool>& fatals() {
    static ptrhashtable_tpl<obj_desc_t**, bool>* table = new ptrhashtable_tpl<obj_desc_t**, bool>();
    return *table;
}

// Nodes of broken files whose subtree could not be completed, and the file-level slots that
// still hold something. They are never registered but kept alive, because references of
// their children may point into them until the references are resolved.
vector_tpl<obj_desc_t*>& orphans() {
    static vector_tpl<obj_desc_t*>* list = new vector_tpl<obj_desc_t*>();
    return *list;
}
vector_tpl<obj_desc_t**>& top_slots() {
    static vector_tpl<obj_desc_t**>* list = new vector_tpl<obj_desc_t**>();
    return *list;
}

// Set when a hooked fatal error ends the current file.
bool fatal_in_file = false;

// The four letters of a node type, printable with %.4s.
struct type_letters_t {
    char text[5];
    explicit type_letters_t(uint32 t) : text{char(t), char(t >> 8), char(t >> 16), char(t >> 24), 0} {}
};

// One pak file in memory and the reading position in it.
struct pak_source_t {
    const char* name;
    const uint8* bytes;
    size_t length;
    size_t pos;
    uint32 version;
    // The node tree cannot be read further (truncated, inconsistent or fatal).
    bool ended;

    size_t remaining() const { return length - pos; }

    uint32 get_uint32() {
        const uint8* p = bytes + pos;
        pos += 4;
        return uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24;
    }
    uint16 get_uint16() {
        const uint8* p = bytes + pos;
        pos += 2;
        return uint16(p[0] | p[1] << 8);
    }

    // The tree ends here: logs why, with the file and the position.
    void end_tree(const char* why, uint32 type) {
        dbg->error("obj_reader_t::read_nodes", "'%s' is broken at byte %zu (node %.4s): %s", name, pos,
                   type_letters_t(type).text, why);
        ended = true;
    }
};

// Reads one node header, checking that the header and the declared data lie within the file
// and that the declared children could fit in what remains.
bool read_node_info(pak_source_t& src, obj_node_info_t& info) {
    if (src.remaining() < NODE_HEADER_BYTES) {
        src.end_tree("the file ends inside a node header", 0);
        return false;
    }
    info.type = src.get_uint32();
    info.children = src.get_uint16();
    info.size = src.get_uint16();
    if (info.size == 0xFFFF && src.version != VERSION_WITHOUT_LARGE_SIZES) {
        if (src.remaining() < 4) {
            src.end_tree("the file ends inside a node header", info.type);
            return false;
        }
        info.size = src.get_uint32();
    }
    if (info.size > src.remaining()) {
        char why[128];
        snprintf(why, sizeof(why), "%u data bytes declared, only %zu left in the file", unsigned(info.size),
                 src.remaining());
        src.end_tree(why, info.type);
        return false;
    }
    if (size_t(info.children) * NODE_HEADER_BYTES > src.remaining() - info.size) {
        char why[128];
        snprintf(why, sizeof(why), "%u children declared, only %zu bytes left after its data",
                 unsigned(info.children), src.remaining() - info.size);
        src.end_tree(why, info.type);
        return false;
    }
    return true;
}

// Skips count sibling nodes with their subtrees.
void skip_nodes(pak_source_t& src, uint32 count, int depth) {
    for (uint32 i = 0; i < count && !src.ended; i++) {
        obj_node_info_t info;
        if (!read_node_info(src, info)) return;
        if (depth >= MAX_NODE_DEPTH) {
            src.end_tree("the node tree nests too deep", info.type);
            return;
        }
        src.pos += info.size;
        skip_nodes(src, info.children, depth + 1);
    }
}

// Reads one node with its subtree into *slot; the slot is null when the node is unknown,
// refused or its subtree incomplete.
void read_nodes(pak_source_t& src, obj_desc_t** slot, int depth) {
    *slot = nullptr;
    obj_node_info_t info;
    if (!read_node_info(src, info)) return;
    if (depth >= MAX_NODE_DEPTH) {
        src.end_tree("the node tree nests too deep", info.type);
        return;
    }

    obj_reader_t* reader = obj_reader_t::find_reader(info.type);
    if (reader == nullptr) {
        dbg->warning("obj_reader_t::read_nodes()", "skipping unknown %.4s-node\n",
                     type_letters_t(info.type).text);
        src.pos += info.size;
        skip_nodes(src, info.children, depth + 1);
        return;
    }

    obj_node_data_t data(info, src.bytes + src.pos, src.name);
    src.pos += info.size;
    obj_desc_t* desc = reader->read_node(data);
    if (fatal_in_file) {
        src.ended = true;
        if (desc) orphans().append(desc);
        return;
    }
    if (desc == nullptr) {
        skip_nodes(src, info.children, depth + 1);
        return;
    }
    desc->node_type = info.type;
    if (info.children > 0) {
        if (desc->children != nullptr) {
            // A reader handed back an object read before (a shared image): its children stay.
            dbg->warning("obj_reader_t::read_nodes()", "children of a shared %.4s-node in '%s' skipped",
                         type_letters_t(info.type).text, src.name);
            skip_nodes(src, info.children, depth + 1);
            *slot = desc;
            return;
        }
        desc->children = new obj_desc_t*[info.children]();
        desc->child_count = info.children;
    }
    *slot = desc;
    for (uint32 i = 0; i < info.children && !src.ended; i++) read_nodes(src, &desc->children[i], depth + 1);
    if (src.ended) {
        *slot = nullptr;
        orphans().append(desc);
        return;
    }
    // A cursor inside another object is that object's own (a tool's cursor), not a skin.
    if (info.type != obj_cursor || depth < 2) reader->register_obj(*slot);
}

bool big_logo_loaded() {
    return skinverwaltung_t::biglogosymbol != nullptr;
}
bool outside_ground_known() {
    return ground_desc_t::outside != nullptr;
}
const char* outside_ground_copyright() {
    return ground_desc_t::outside ? ground_desc_t::outside->get_copyright() : nullptr;
}

// The bytes of the file read last. Kept between files so that reading a pak set does not
// fault in fresh pages for every file; released when loading is finished.
struct read_buffer_t {
    uint8* bytes = nullptr;
    size_t capacity = 0;
};
read_buffer_t& read_buffer() {
    static read_buffer_t* buffer = new read_buffer_t();
    return *buffer;
}

// Reads a whole open file into the read buffer; false on a read error.
bool read_whole(FILE* fp, size_t* length) {
    read_buffer_t& b = read_buffer();
    size_t expected = 1 << 16;
    if (fseek(fp, 0, SEEK_END) == 0) {
        const long end = ftell(fp);
        if (end > 0) expected = size_t(end) + 1;
        fseek(fp, 0, SEEK_SET);
    }
    if (b.capacity < expected) {
        b.bytes = REALLOC(b.bytes, expected);
        b.capacity = expected;
    }
    size_t used = 0;
    for (;;) {
        used += fread(b.bytes + used, 1, b.capacity - used, fp);
        if (used < b.capacity || ferror(fp)) break;
        b.capacity *= 2;
        b.bytes = REALLOC(b.bytes, b.capacity);
    }
    *length = used;
    return !ferror(fp);
}

void read_list_file(FILE* list) {
    char line[256];
    searchfolder_t find;
    while (fgets(line, sizeof(line), list)) {
        if (line[0] == '#') continue;
        size_t n = strlen(line);
        while (n > 0 && (unsigned char)line[n - 1] < 32) line[--n] = 0;
        if (n < 2) continue;
        find.search(line, "pak");
        for (const char* name : find) obj_reader_t::read_file(name);
    }
}

} // namespace

void obj_reader_t::keep_unregistered(obj_desc_t* desc) {
    orphans().append(desc);
}

void obj_reader_t::register_reader() {
    reader_table().put(get_type(), this);
}

obj_reader_t* obj_reader_t::find_reader(uint32 type) {
    return reader_table().get(type);
}

void obj_reader_t::read_file(const char* name) {
    dbg->message("obj_reader_t::read_file()", "filename='%s'", name);
    FILE* fp = dr_fopen(name, "rb");
    size_t length = 0;
    const bool read = fp != nullptr && read_whole(fp, &length);
    if (fp) fclose(fp);
    if (!read) {
        dbg->error("obj_reader_t::read_file()", "reading '%s' failed!", name);
        return;
    }
    read_memory(name, read_buffer().bytes, length);
}

void obj_reader_t::read_memory(const char* name, const uint8* bytes, size_t length) {
    const uint8* end_of_header = static_cast<const uint8*>(memchr(bytes, 0x1A, length));
    if (end_of_header == nullptr) {
        dbg->error("obj_reader_t::read_file()", "unexpected end of file after %d bytes while reading '%s'!",
                   int(length), name);
        return;
    }
    pak_source_t src{name, bytes, length, size_t(end_of_header - bytes) + 1, 0, false};
    if (src.remaining() < 4) {
        dbg->error("obj_reader_t::read_file()", "unexpected end of file after %d bytes while reading '%s'!",
                   int(length), name);
        return;
    }
    src.version = src.get_uint32();
    dbg->message("obj_reader_t::read_file()", "read %d blocks, file version is %x", 1, unsigned(src.version));
    if (src.version > NEWEST_FILE_VERSION) {
        dbg->message("obj_reader_t::read_file()", "version of '%s' is too old, %d instead of %d", name,
                     int(src.version), int(NEWEST_FILE_VERSION));
        return;
    }

    fatal_in_file = false;
    obj_desc_t** top = new obj_desc_t*(nullptr);
    read_nodes(src, top, 0);
    fatal_in_file = false;
    // A node other than ROOT at file level may stay in its slot (a reference placeholder, say),
    // so the slot must outlive this call.
    if (*top == nullptr) {
        delete top;
    } else {
        top_slots().append(top);
    }
}

bool obj_reader_t::load(const char* path, const char* message) {
    const std::string name = searchfolder_t::complete(path, "dat");
    if (!name.empty() && name.back() == '/') {
        searchfolder_t find;
        const int count = find.search(name, "pak");
        int k = 0;
        while ((1 << k) < count) k++;
        const uint32 mask = count <= 1 ? 1 : (1u << (std::max(k - 7, 0) + 1)) - 1;

        if (is_display_init() && !big_logo_loaded()) {
            display_fillbox_wh_rgb(0, 0, display_get_width(), display_get_height(), color_idx_to_rgb(240),
                                   true);
            read_file((name + "symbol.BigLogo.pak").c_str());
            dbg->message("obj_reader_t::load()", "big logo %p",
                         static_cast<const void*>(skinverwaltung_t::biglogosymbol));
        }
        loadingscreen_t screen(message, uint32(count), true);
        if (!outside_ground_known()) read_file((name + "ground.Outside.pak").c_str());
        if (!outside_ground_known()) {
            dbg->warning(
                "obj_reader_t::load()",
                "ground.Outside.pak not found, cannot guess tile size! (driving on left will not work!)");
        } else if (const char* copyright = outside_ground_copyright()) {
            if (*copyright) screen.set_info(copyright);
        }
        dbg->message("obj_reader_t::load()", "reading from '%s'", name.c_str());

        vector_tpl<const char*> files;
        for (const char* file : find) files.append(file);
        std::sort(files.begin(), files.end(), [](const char* a, const char* b) { return strcmp(a, b) < 0; });
        uint32 n = 0;
        for (const char* file : files) {
            read_file(file);
            if ((n & mask) == 0 && is_display_init()) screen.set_progress(n);
            n++;
        }
        screen.set_progress(uint32(count));
        return count != 0;
    }

    FILE* list = dr_fopen(name.c_str(), "r");
    if (list == nullptr) return false;
    read_list_file(list);
    fclose(list);
    return true;
}

void obj_reader_t::obj_for_xref(obj_type type, const char* name, obj_desc_t* obj) {
    name_table_t* names = loaded().get(type);
    if (names == nullptr) {
        names = new name_table_t();
        loaded().put(type, names);
    }
    // The key is the new object's own name: the earlier object may not outlive its entry.
    names->remove(name);
    names->put(name, obj);
}

void obj_reader_t::xref_to_resolve(obj_type type, const char* name, obj_desc_t** dest, bool fatal) {
    slot_table_t* names = unresolved().get(type);
    if (names == nullptr) {
        names = new slot_table_t();
        unresolved().put(type, names);
    }
    slist_tpl<obj_desc_t**>* slots = names->get(name);
    if (slots == nullptr) {
        slots = new slist_tpl<obj_desc_t**>();
        names->put(name, slots);
    }
    slots->insert(dest);
    if (fatal) fatals().set(dest, true);
}

void obj_reader_t::resolve_xrefs() {
    ptrhashtable_tpl<obj_desc_t*, bool> placeholders;
    for (auto& by_type : unresolved()) {
        const name_table_t* names = loaded().get(by_type.key);
        for (auto& by_name : *by_type.value) {
            obj_desc_t* target = nullptr;
            if (names && by_name.key && *by_name.key) target = names->get(by_name.key);
            for (obj_desc_t** slot : *by_name.value) {
                if (target == nullptr && fatals().get(slot)) {
                    fatal("obj_reader_t::resolve_xrefs", "cannot resolve '%4.4s-%s'",
                          type_letters_t(by_type.key).text, by_name.key);
                }
                if (*slot) placeholders.put(*slot);
                *slot = target;
            }
        }
    }
    // Each placeholder is deleted once; names used as keys above die with them, so only now.
    for (auto& placeholder : placeholders) delete placeholder.key;

    for (auto& by_type : unresolved()) {
        for (auto& by_name : *by_type.value) delete by_name.value;
        delete by_type.value;
    }
    unresolved().clear();
    for (auto& by_type : loaded()) delete by_type.value;
    loaded().clear();
    fatals().clear();
}

void obj_reader_t::unload_all() {
    // The registries first: some free what only they know the shape of (buildings, factories,
    // tools), and every static pointer into the set must be gone before the set is.
    ground_desc_t::clear_descs();
    skinverwaltung_t::clear_descs();
    wolke_t::clear_descs();
    sound_desc_t::clear_descs();
    goods_manager_t::clear();
    way_builder_t::clear_descs();
    wayobj_t::clear_descs();
    bridge_builder_t::clear_descs();
    tunnel_builder_t::clear_descs();
    crossing_logic_t::clear_descs();
    roadsign_t::clear_descs();
    hausbauer_t::clear_descs();
    factory_builder_t::clear_descs();
    vehicle_builder_t::clear_descs();
    baum_t::clear_descs();
    groundobj_t::clear_descs();
    movingobj_t::clear_descs();
    private_car_t::clear_descs();
    pedestrian_t::clear_descs();
    // The wire tool remembers the last wire built, for the next electric choice.
    tool_build_wayobj_t::default_electric = nullptr;
    pakset_info_t::clear();

    for (auto& by_type : unresolved()) {
        for (auto& by_name : *by_type.value) delete by_name.value;
        delete by_type.value;
    }
    unresolved().clear();
    for (auto& by_type : loaded()) delete by_type.value;
    loaded().clear();
    fatals().clear();
    orphans().clear();
    for (obj_desc_t** slot : top_slots()) delete slot;
    top_slots().clear();
    for (auto& entry : reader_table()) entry.value->forget_pending();
    guarded_free(read_buffer().bytes);
    read_buffer() = read_buffer_t();
    fatal_in_file = false;

    obj_desc_t::free_all();
}

bool obj_reader_t::finish_loading() {
    guarded_free(read_buffer().bytes);
    read_buffer() = read_buffer_t();
    obj_for_xref(obj_vehicle, "any", &vehicle_desc_t::any_vehicle);
    resolve_xrefs();
    // The reader table's own order: bucket by bucket, types ascending within a bucket.
    for (auto& entry : reader_table()) {
        obj_reader_t* reader = entry.value;
        dbg->message("obj_reader_t::finish_loading()", "Checking %s objects...", reader->get_type_name());
        if (!reader->successfully_loaded()) {
            dbg->warning("obj_reader_t::finish_loading()", "... failed!");
            return false;
        }
    }
    return true;
}

void obj_reader_t::fatal(const char* who, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (fatal_hook) {
        fatal_hook(text);
        fatal_in_file = true;
        return;
    }
    dbg->fatal(who, "%s", text);
}

// Base of the pak node readers (one singleton per node type) and the loader of pak files:
// the node-tree walk, cross references between files and the final check of every reader.
// Files are read whole into memory once; every node is decoded from a bounded cursor.
#pragma once

#include <cstddef>

#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/reader/obj_node_info.h"
#include "jortypes.h"

class obj_reader_t {
public:
    // Constant-initialised, so the singletons exist before any static constructor runs.
    constexpr obj_reader_t() = default;
    virtual ~obj_reader_t() = default;
    obj_reader_t(const obj_reader_t&) = delete;
    obj_reader_t& operator=(const obj_reader_t&) = delete;

    // Decodes the node's data into a new descriptor whose children are still null; returns
    // null to refuse a malformed node (after logging why), which drops it with its subtree.
    virtual obj_desc_t* read_node(obj_node_data_t& data) = 0;
    // Called once the node's children are read; may keep, replace or clear the slot.
    // XREF children still hold their placeholders here and must not be followed.
    virtual void register_obj(obj_desc_t*& /*desc*/) {}
    // The reader's final check after all files are read and references resolved.
    virtual bool successfully_loaded() { return true; }
    // Drops any descriptor the reader keeps between nodes (unload_all frees it).
    virtual void forget_pending() {}
    virtual obj_type get_type() const = 0;
    virtual const char* get_type_name() const = 0;

    // Enters this reader under get_type(); a second reader of a type is refused.
    void register_reader();
    // The reader of a node type, or null.
    static obj_reader_t* find_reader(uint32 type);

    // Loads a folder of pak files (path ends in "/") or the pak files named in a list file.
    // True when the folder held pak files or the list file could be opened.
    static bool load(const char* path, const char* message);
    // Reads one pak file.
    static void read_file(const char* name);
    // Reads one pak file's bytes from memory; name only labels the log lines.
    static void read_memory(const char* name, const uint8* bytes, size_t length);

    // Makes obj reachable by references of that type and name (a later call replaces it).
    // The name is kept by pointer and must live as long as obj.
    static void obj_for_xref(obj_type type, const char* name, obj_desc_t* obj);
    // *dest receives the object of that type and name when references are resolved.
    static void xref_to_resolve(obj_type type, const char* name, obj_desc_t** dest, bool fatal);
    // Fills every recorded slot and deletes the placeholders; see the .cc.
    static void resolve_xrefs();
    // Resolves references and runs every reader's final check in the fixed order.
    static bool finish_loading();

    // Unloads the pak set: empties every registry of descriptors (and the pak-set checksum
    // list), drops the loader's pending references, then frees every descriptor, replaced and
    // refused ones included. For the end of the program, tests and fuzzers; the renderer's
    // images of the set must be released first (jorgraph_exit, display_free_all_images_above),
    // and no map object, tool or window may still use a descriptor.
    static void unload_all();

    // Keeps a descriptor alive that no registry holds but whose children array may hold slots
    // of pending references (references are resolved into those slots later).
    static void keep_unregistered(obj_desc_t* desc);

    // A pak error that stops the program. With fatal_hook set (fuzzing, tests) the hook gets
    // the text instead, the rest of the current file is not read, and this returns.
    static void fatal(const char* who, const char* format, ...) JOR_PRINTF(2, 3);
    static void (*fatal_hook)(const char* text);
};

/*
 * Builds small pak trees in memory, has the loader read them and checks what ends up in the
 * registries, the reference slots and the log. Trees come from named() and root_of(), pak_bytes()
 * turns them into file bytes, and read_pak() passes these to obj_reader_t, whose test readers
 * record the outcome in static members. References stay pending after a read, so a test that looks
 * at a referenced object calls resolve_xrefs() first. The folder and list tests go through real
 * files, and the last test loads, reloads and unloads the demo pak set while counting live
 * descriptors. Loader state is static, so the fixtures reset it around their tests.
 */
#include "descriptor/reader/obj_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bauer/goods_manager.h"
#include "bauer/wegbauer.h"
#include "dataobj/environment.h"
#include "demo_pakset.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/pak_test_util.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/text_desc.h"
#include "display/jorgraph.h"
#include "pakwriter/basic_writer.h"
#include "pakwriter/pak_bytes.h"
#include "utils/log_capture.h"

namespace fs = std::filesystem;

namespace {

// A node of a test type with its name text as child 0, then the given children.
pak_node_t named(uint32 type, const std::string& name, std::vector<pak_node_t> more = {}) {
    pak_node_t node(type);
    node.add_child(basic_writer_t::text(name));
    // The name takes slot 0, so the first node in more becomes children[1], which get_copyright()
    // reads, and the second becomes children[2]. The index checks in the tests below rely on this
    // shift by one.
    for (pak_node_t& child : more) node.add_child(std::move(child));
    return node;
}

pak_node_t root_of(std::vector<pak_node_t> children) {
    pak_node_t root = basic_writer_t::root();
    for (pak_node_t& child : children) root.add_child(std::move(child));
    return root;
}

const char* text_of(const obj_desc_t* desc) {
    // The node type is checked before the static_cast, because a slot may hold null or a
    // descriptor of another type. Both give null here, which EXPECT_STREQ reports as a mismatch
    // instead of crashing.
    return desc && desc->node_type == obj_text ? static_cast<const text_desc_t*>(desc)->get_text() : nullptr;
}

using obj_reader_test = pak_test_t;

TEST_F(obj_reader_test, reads_named_object_with_texts) {
    read_pak(pak_bytes(
        root_of({named(test_parent_reader_t::TYPE, "depot", {basic_writer_t::text("(c) someone")})})));
    ASSERT_NE(test_parent_reader_t::last, nullptr);
    EXPECT_STREQ(test_parent_reader_t::last->get_name(), "depot");
    EXPECT_STREQ(test_parent_reader_t::last->get_copyright(), "(c) someone");
}

TEST_F(obj_reader_test, missing_copyright_child_gives_null) {
    // The object has its name as its sole child, so there is no slot 1 at all. get_copyright() has
    // to give null for that as well as for a slot that is present but empty.
    read_pak(pak_bytes(root_of({named(test_parent_reader_t::TYPE, "depot")})));
    ASSERT_NE(test_parent_reader_t::last, nullptr);
    EXPECT_EQ(test_parent_reader_t::last->get_copyright(), nullptr);
}

TEST_F(obj_reader_test, file_without_end_of_header_mark_reads_nothing) {
    log_capture_t log(4);
    // The text has 16 characters and no 0x1A, so the search for the mark runs through the whole
    // buffer. That is where the 16 in the expected message comes from.
    const std::string text = "no end mark here";
    read_pak(std::vector<uint8>(text.begin(), text.end()), "plain.pak");
    EXPECT_NE(log.text().find("unexpected end of file after 16 bytes while reading 'plain.pak'!"),
              std::string::npos)
        << log.text();
}

TEST_F(obj_reader_test, newer_file_version_is_skipped_quoting_the_newest_known) {
    log_capture_t log(4);
    // The tree is an ordinary one that would register under version 1003, so a count of zero shows
    // that the version number alone made the loader leave the file.
    read_pak(pak_bytes(root_of({named(test_parent_reader_t::TYPE, "depot")}), 1004), "new.pak");
    EXPECT_EQ(test_parent_reader_t::registered, 0);
    EXPECT_NE(log.text().find("version of 'new.pak' is too old, 1004 instead of 1003"), std::string::npos)
        << log.text();
}

// A TEXT of `size` characters plus terminator inside a TPAR, in the given file version.
std::vector<uint8> large_text_file(uint32 version, size_t size) {
    return pak_bytes(root_of({named(test_parent_reader_t::TYPE, std::string(size, 'n'))}), version);
}

TEST_F(obj_reader_test, large_size_escape_carries_the_real_size) {
    // 70000 characters and the terminator make 70001 data bytes, more than the 16-bit size field
    // can hold. The field then carries 0xFFFF and the real size follows as 32 bits.
    read_pak(large_text_file(1003, 70000));
    ASSERT_NE(test_parent_reader_t::last, nullptr);
    EXPECT_EQ(strlen(test_parent_reader_t::last->get_name()), 70000u);
}

TEST_F(obj_reader_test, version_1001_takes_0xffff_as_a_plain_size) {
    // 0xFFFE characters and the terminator: exactly 0xFFFF data bytes, no escape.
    read_pak(large_text_file(1001, 0xFFFE));
    ASSERT_NE(test_parent_reader_t::last, nullptr);
    EXPECT_EQ(strlen(test_parent_reader_t::last->get_name()), 0xFFFEu);
    // The same bytes read as version 1002 take the first text bytes as a size: broken.
    std::vector<uint8> bytes = large_text_file(1001, 0xFFFE);
    // The version starts right behind the 0x1A mark, low byte first. Changing 0xE9 to 0xEA in that
    // one byte therefore turns 0x3E9 into 0x3EA and leaves the tree untouched.
    const size_t version_at = size_t(std::find(bytes.begin(), bytes.end(), 0x1A) - bytes.begin()) + 1;
    bytes[version_at] = 0xEA; // version 1001 = 0x3E9 -> 1002
    // Cleared because the first read has set it; otherwise the null check below would see the
    // object from the good file. In the second read the four letters 'nnnn' (0x6E each) become a
    // size of 0x6E6E6E6E, far beyond the end of the file.
    test_parent_reader_t::last = nullptr;
    log_capture_t log(4);
    read_pak(bytes, "escaped.pak");
    EXPECT_EQ(test_parent_reader_t::last, nullptr);
    EXPECT_NE(log.text().find("'escaped.pak' is broken"), std::string::npos) << log.text();
}

TEST_F(obj_reader_test, unknown_node_is_skipped_with_its_subtree) {
    log_capture_t log(4);
    // The unknown node has data as well as two children, one of them of a known type. The loader
    // has to step over all of it to find "after" at the right place.
    pak_node_t unknown("ZZZZ", {1, 2, 3});
    unknown.add_child(basic_writer_t::text("inner"));
    unknown.add_child(named(test_parent_reader_t::TYPE, "hidden"));
    read_pak(pak_bytes(root_of(
        {named(test_parent_reader_t::TYPE, "outer", {std::move(unknown), basic_writer_t::text("after")})})));
    ASSERT_EQ(test_parent_reader_t::registered, 1);
    const obj_named_desc_t* outer = test_parent_reader_t::last;
    EXPECT_STREQ(outer->get_name(), "outer");
    // A skipped node still uses up its slot, which stays null. Later siblings keep their index, so
    // "after" is found at 2 and not at 1. Readers that fetch children by position depend on this.
    EXPECT_EQ(outer->children[1], nullptr);
    EXPECT_STREQ(text_of(outer->children[2]), "after");
    EXPECT_NE(log.text().find("skipping unknown ZZZZ-node"), std::string::npos) << log.text();
}

TEST_F(obj_reader_test, empty_optional_reference_is_a_null_child) {
    read_pak(pak_bytes(
        root_of({named(test_parent_reader_t::TYPE, "user", {basic_writer_t::xref(obj_good, "", false)})})));
    ASSERT_NE(test_parent_reader_t::last, nullptr);
    // The slot is null straight after reading, without a call to resolve_xrefs(): an optional
    // reference with an empty name is not left pending.
    EXPECT_EQ(test_parent_reader_t::last->children[1], nullptr);
}

TEST_F(obj_reader_test, references_resolve_to_the_object_read_last) {
    // The object comes first, then the references to it, then a second object of the same name.
    // The user must end up with the second "coal", which shows that the lookup happens in
    // resolve_xrefs() and not while b.pak is being read.
    read_pak(pak_bytes(root_of({named(test_goods_reader_t::TYPE, "coal")})), "a.pak");
    read_pak(pak_bytes(root_of({named(test_parent_reader_t::TYPE, "user",
                                      {basic_writer_t::xref(obj_good, "coal", true),
                                       basic_writer_t::xref(obj_good, "wood", false)})})),
             "b.pak");
    read_pak(pak_bytes(root_of({named(test_goods_reader_t::TYPE, "coal", {basic_writer_t::text("second")})})),
             "c.pak");
    obj_named_desc_t* user = test_parent_reader_t::last;
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->children[1]->node_type, obj_xref) << "placeholders stay until resolving";
    obj_reader_t::resolve_xrefs();
    // The slot has to be read again after resolving. resolve_xrefs() replaces the placeholder in
    // children[1], so a pointer taken before the call would not lead to the goods object.
    const obj_named_desc_t* coal = static_cast<const obj_named_desc_t*>(user->children[1]);
    ASSERT_NE(coal, nullptr);
    EXPECT_STREQ(coal->get_copyright(), "second");
    EXPECT_EQ(user->children[2], nullptr) << "an optional reference to nothing gives null";
}

TEST_F(obj_reader_test, unresolved_fatal_reference_stops_the_program) {
    read_pak(pak_bytes(root_of(
        {named(test_parent_reader_t::TYPE, "user", {basic_writer_t::xref(obj_good, "missing", true)})})));
    // EXPECT_DEATH runs the call in a child process, so the list of pending references in this
    // process is unchanged afterwards. TearDown() calls resolve_xrefs() too and would stop the
    // whole test run if "missing" were still unknown by then.
    EXPECT_DEATH(obj_reader_t::resolve_xrefs(), "cannot resolve 'GOOD-missing'");
    // The parent still holds the pending reference; resolve it harmlessly for the next tests.
    obj_reader_t::obj_for_xref(obj_good, "missing", test_parent_reader_t::last);
}

TEST_F(obj_reader_test, root_with_data_stops_the_program) {
    pak_node_t root = basic_writer_t::root();
    // ROOT may have children but no data of its own. Three bytes are enough to trigger the fatal
    // path, and their count shows up in the message.
    root.data = {1, 2, 3};
    const std::vector<uint8> bytes = pak_bytes(root);
    EXPECT_DEATH(read_pak(bytes), "node of type ROOT must have size 0, but has size 3");
}

TEST_F(obj_reader_test, cursor_registers_only_directly_below_the_root) {
    // The pointer is global and may already be set by a loaded pak set. It is cleared so that the
    // null checks below mean something, and put back at the end.
    const skin_desc_t* saved = skinverwaltung_t::belegtzeiger;
    skinverwaltung_t::belegtzeiger = nullptr;
    // Here the cursor is a child of another object, at depth two, and must leave the global
    // pointer alone. The same node directly below ROOT sets it in the next read.
    read_pak(pak_bytes(root_of({named(test_parent_reader_t::TYPE, "tool", {named(obj_cursor, "Marked")})})));
    EXPECT_EQ(skinverwaltung_t::belegtzeiger, nullptr);
    read_pak(pak_bytes(root_of({named(obj_cursor, "Marked")})));
    EXPECT_NE(skinverwaltung_t::belegtzeiger, nullptr);
    // Restoring the saved pointer would drop the last known pointer to the cursor just read. The
    // static copy keeps it reachable, so that a leak checker does not report it.
    static const skin_desc_t* read_here = skinverwaltung_t::belegtzeiger; // stays reachable
    (void)read_here;
    skinverwaltung_t::belegtzeiger = saved;
}

// Broken files: each must log an error naming the file and leave nothing half-registered.
struct broken_case_t {
    const char* what;
    // The bytes that follow the version number. raw_pak() puts the header in front without
    // checking them, so they can break the format in ways a pak_node_t tree cannot express.
    std::vector<uint8> tree;
    // A fragment of the log message that belongs to this kind of damage. It tells a case refused
    // for the right reason from one refused by an earlier check.
    const char* expected;
};

std::vector<broken_case_t> broken_cases() {
    std::vector<uint8> good = pak_bytes(root_of({named(test_parent_reader_t::TYPE, "a")}));
    // Strip the text header, the mark and the version: the tree alone.
    const size_t tree_start = good.size() - (8 + 8 + 8 + 2);
    std::vector<uint8> tree(good.begin() + long(tree_start), good.end());
    std::vector<broken_case_t> cases;
    pak_bytes_t cut_header;
    // The size field holds the 0xFFFF escape, but the four bytes of the real size are missing. The
    // header is thus longer than the 8 bytes that are there.
    cut_header.letters("ROOT").u16(1).u16(0).letters("TPAR").u16(0).u16(0xFFFF);
    cases.push_back({"tree ends inside a header", cut_header.take(), "ends inside a node header"});
    // Without its last byte the TEXT node declares 2 data bytes while 1 is left.
    cases.push_back(
        {"tree ends inside data", std::vector<uint8>(tree.begin(), tree.end() - 1), "data bytes"});
    pak_bytes_t huge;
    // 0xFFFFFFF0 is 4294967280. The size has to be compared with the bytes left before it is used;
    // adding it to a 32-bit position could wrap round and pass.
    huge.letters("TPAR").u16(0).u16(0xFFFF).u32(0xFFFFFFF0u);
    cases.push_back({"huge declared size", huge.take(), "4294967280 data bytes declared"});
    pak_bytes_t many;
    // Nothing follows the header, so the child count can be refused before slots for 60000
    // children are set up.
    many.letters("ROOT").u16(60000).u16(0);
    cases.push_back({"more children than bytes", many.take(), "60000 children declared"});
    pak_bytes_t short_xref;
    short_xref.letters("XREF").u16(0).u16(3).u8(1).u8(2).u8(3);
    cases.push_back(
        {"reference shorter than its head", short_xref.take(), "node XREF in 'broken.pak' is malformed"});
    pak_bytes_t deep;
    // Each node declares one child and the next node is that child, giving 100 levels. The loader
    // has to give up on depth before it reaches the last node, whose child is missing.
    for (int i = 0; i < 100; i++) deep.letters("TPAR").u16(1).u16(0);
    cases.push_back({"absurd nesting", deep.take(), "nests too deep"});
    return cases;
}

TEST_F(obj_reader_test, broken_files_log_the_file_and_keep_nothing_half_read) {
    for (const broken_case_t& c : broken_cases()) {
        // The cases share one fixture, so SetUp() does not run between them. The counter is reset
        // by hand and the log is captured afresh, so that a message from an earlier case cannot
        // satisfy a later one.
        test_parent_reader_t::registered = 0;
        log_capture_t log(4);
        read_pak(raw_pak(1003, c.tree), "broken.pak");
        EXPECT_EQ(test_parent_reader_t::registered, 0) << c.what;
        EXPECT_NE(log.text().find(c.expected), std::string::npos) << c.what << "\n" << log.text();
        EXPECT_NE(log.text().find("broken.pak"), std::string::npos) << c.what;
    }
}

TEST_F(obj_reader_test, objects_complete_before_a_truncation_stay_registered) {
    std::vector<uint8> bytes = pak_bytes(
        root_of({named(test_goods_reader_t::TYPE, "iron"), named(test_parent_reader_t::TYPE, "cut off")}));
    // "cut off" takes 8 bytes with its terminator, and 3 of them go. The damage lies in the second
    // object, after "iron" has been read completely and registered.
    bytes.resize(bytes.size() - 3);
    read_pak(bytes, "cut.pak");
    EXPECT_EQ(test_parent_reader_t::registered, 0);
    // A reference from a second file proves that "iron" survived. It is marked fatal, so
    // resolve_xrefs() would stop the program if the good part of cut.pak had been thrown away.
    read_pak(pak_bytes(root_of(
        {named(test_parent_reader_t::TYPE, "user", {basic_writer_t::xref(obj_good, "iron", true)})})));
    obj_reader_t::resolve_xrefs();
    ASSERT_NE(test_parent_reader_t::last->children[1], nullptr);
    EXPECT_STREQ(static_cast<obj_named_desc_t*>(test_parent_reader_t::last->children[1])->get_name(), "iron");
}

TEST_F(obj_reader_test, reference_inside_a_cut_off_parent_resolves_without_harm) {
    std::vector<uint8> bytes = pak_bytes(
        root_of({named(test_parent_reader_t::TYPE, "user",
                       {basic_writer_t::xref(obj_good, "salt", false), basic_writer_t::text("lost")})}));
    // "lost" loses 2 of its 5 bytes. The reference before it has already been read by then, so its
    // slot belongs to a parent that is given up afterwards. resolve_xrefs() must not write into
    // memory freed with that parent.
    bytes.resize(bytes.size() - 2);
    read_pak(bytes, "cut.pak");
    obj_reader_t::resolve_xrefs();
    EXPECT_EQ(test_parent_reader_t::registered, 0);
}

TEST_F(obj_reader_test, references_at_file_level_resolve_without_harm) {
    // In the first file the reference hangs directly below ROOT, in the second it is the topmost
    // node itself. Neither has an ordinary object whose children could hold the resolved pointer.
    read_pak(pak_bytes(root_of({basic_writer_t::xref(obj_good, "tin", false)})));
    read_pak(pak_bytes(basic_writer_t::xref(obj_good, "lead", false)));
    obj_reader_t::resolve_xrefs(); // writes into slots that must still exist
}

TEST_F(obj_reader_test, reference_with_children_is_refused) {
    pak_node_t outer = basic_writer_t::xref(obj_good, "", false);
    outer.add_child(basic_writer_t::xref(obj_good, "inner", false));
    log_capture_t log(4);
    read_pak(pak_bytes(root_of({named(test_parent_reader_t::TYPE, "user", {std::move(outer)})})), "ref.pak");
    ASSERT_NE(test_parent_reader_t::last, nullptr);
    // Refusing the reference does not refuse its parent: "user" is registered, and slot 1 is null.
    EXPECT_EQ(test_parent_reader_t::last->children[1], nullptr);
    EXPECT_NE(log.text().find("node XREF in 'ref.pak' is malformed: a reference with children"),
              std::string::npos)
        << log.text();
    obj_reader_t::resolve_xrefs(); // nothing below the refused reference was recorded
}

TEST_F(obj_reader_test, hooked_fatal_error_ends_only_the_current_file) {
    // Static, so that the lambda can use it without a capture.
    static std::string seen;
    obj_reader_t::fatal_hook = [](const char* text) { seen = text; };
    pak_node_t root = root_of({named(test_parent_reader_t::TYPE, "lost")});
    // One byte of data in ROOT is fatal. With a hook set the loader calls it and returns, so the
    // process lives on and the next file can be read.
    root.data = {9};
    read_pak(pak_bytes(root));
    read_pak(pak_bytes(root_of({named(test_parent_reader_t::TYPE, "kept")})));
    // The hook is static and would outlive this test. The death tests need the default behaviour,
    // in which a fatal error ends the process.
    obj_reader_t::fatal_hook = nullptr;
    EXPECT_EQ(seen, "node of type ROOT must have size 0, but has size 1");
    ASSERT_EQ(test_parent_reader_t::registered, 1);
    EXPECT_STREQ(test_parent_reader_t::last->get_name(), "kept");
}

TEST_F(obj_reader_test, readers_are_checked_in_table_order) {
    // Without a pak set the goods check stops the program (no passengers); the readers before
    // it have been checked in the table's order by then (bucket by bucket, types ascending).
    EXPECT_DEATH(
        {
            env_t::verbose_debug = 4;
            obj_reader_t::finish_loading();
        },
        "Checking tunnel objects.*Checking root objects.*Checking factory smoke objects.*"
        "Checking factory supplier objects.*Checking groundobj objects.*Checking good objects");
}

// Folders and list files on disk; the parent test process removes them.
class obj_reader_files_test : public pak_test_t {
protected:
    // The base class comes first, since it registers the test readers. The process number in the
    // folder name keeps test runs in parallel apart, and the closing slash lets file names simply
    // be appended.
    void SetUp() override {
        pak_test_t::SetUp();
        // Loading a folder reads the Outside ground first only while none is known yet.
        ground_desc_t::clear_descs();
        folder = ::testing::TempDir() + "jor_pak_folder_" + std::to_string(getpid()) + "/";
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        pak_test_t::TearDown();
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
    // without the file and fails at its own checks.
    void write(const std::string& name, const pak_node_t& root) {
        const std::vector<uint8> bytes = pak_bytes(root);
        FILE* f = fopen((folder + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    std::string folder;
};

TEST_F(obj_reader_files_test, folder_files_are_read_in_name_order) {
    // b.pak is written before a.pak, so the order of creation cannot produce the expected result
    // by chance. Reading by name takes a, then b, and the later "fish" replaces the earlier one.
    write("b.pak", root_of({named(test_goods_reader_t::TYPE, "fish", {basic_writer_t::text("from b")})}));
    write("a.pak", root_of({named(test_goods_reader_t::TYPE, "fish", {basic_writer_t::text("from a")})}));
    write("c.pak", root_of({named(test_parent_reader_t::TYPE, "user",
                                  {basic_writer_t::xref(obj_good, "fish", true)})}));
    // The file holds a valid tree that would be registered if it were read. A count of 1 below
    // shows that the folder search goes by the .pak ending.
    write("notes.txt", root_of({named(test_parent_reader_t::TYPE, "ignored")}));
    EXPECT_TRUE(obj_reader_t::load(folder.c_str(), "Loading"));
    obj_reader_t::resolve_xrefs();
    ASSERT_EQ(test_parent_reader_t::registered, 1);
    const obj_named_desc_t* fish =
        static_cast<const obj_named_desc_t*>(test_parent_reader_t::last->children[1]);
    ASSERT_NE(fish, nullptr);
    EXPECT_STREQ(fish->get_copyright(), "from b");
}

TEST_F(obj_reader_files_test, folder_reads_the_outside_ground_before_the_rest) {
    write("a.pak", root_of({named(test_parent_reader_t::TYPE, "first by name")}));
    // The file has the expected name but holds no ground, so the Outside ground is still unknown
    // after it has been read. That brings up the message about the tile size.
    write("ground.Outside.pak", root_of({named(test_parent_reader_t::TYPE, "not a ground")}));
    log_capture_t log(4);
    EXPECT_TRUE(obj_reader_t::load(folder.c_str(), "Loading"));
    const std::string text = log.text();
    // find() gives the first hit, so reading the Outside file again later does not move this
    // position. The three positions show the order: Outside file, start of the list, a.pak.
    const size_t outside = text.find("ground.Outside.pak'");
    const size_t listed = text.find("reading from '");
    const size_t first = text.find("a.pak'");
    EXPECT_LT(outside, listed);
    EXPECT_LT(listed, first);
    EXPECT_NE(text.find("ground.Outside.pak not found, cannot guess tile size!"), std::string::npos) << text;
    EXPECT_EQ(test_parent_reader_t::registered, 3) << "the Outside file is read a second time in the list";
}

TEST_F(obj_reader_files_test, empty_folder_loads_nothing_quietly) {
    EXPECT_FALSE(obj_reader_t::load(folder.c_str(), "Loading"));
}

TEST_F(obj_reader_files_test, list_file_skips_comments_and_short_lines) {
    write("one.pak", root_of({named(test_parent_reader_t::TYPE, "one")}));
    write("two.pak", root_of({named(test_parent_reader_t::TYPE, "two")}));
    FILE* list = fopen((folder + "set.dat").c_str(), "w");
    ASSERT_NE(list, nullptr);
    // Three entries: a comment, a line too short to be a name, and a valid path with a Windows
    // line end. The carriage return has to go before the path is used, and the .pak ending is
    // supplied by the loader.
    fprintf(list, "#%sone\nx\r\n%stwo\r\n", folder.c_str(), folder.c_str());
    fclose(list);
    // The name is given without .dat, which load() adds. A list that does not exist gives false
    // instead of a fatal error.
    EXPECT_TRUE(obj_reader_t::load((folder + "set").c_str(), "Loading"));
    ASSERT_EQ(test_parent_reader_t::registered, 1);
    EXPECT_STREQ(test_parent_reader_t::last->get_name(), "two");
    EXPECT_FALSE(obj_reader_t::load((folder + "absent.dat").c_str(), "Loading"));
}

TEST_F(obj_reader_files_test, missing_file_is_logged) {
    log_capture_t log(4);
    obj_reader_t::read_file((folder + "gone.pak").c_str());
    EXPECT_NE(log.text().find("gone.pak' failed!"), std::string::npos) << log.text();
}

} // namespace

namespace {

// Unloading frees every descriptor the files gave, those replaced by a later file of the same
// names and those refused included, and leaves registries a second load fills as the first.
TEST(obj_reader_unload_test, frees_replaced_and_refused_descriptors_and_loads_again) {
    // An earlier test may have left a pak set loaded, so it is unloaded before counting. The
    // baseline need not be zero, as the test readers keep their objects until the program ends.
    demo_pakset::unload();
    const size_t before = obj_desc_t::live_count();
    ASSERT_TRUE(demo_pakset::load());
    ASSERT_TRUE(obj_reader_t::finish_loading());
    const size_t loaded = obj_desc_t::live_count();
    EXPECT_GT(loaded, before);
    // The same files again replace every named object; a cut copy is refused half-way.
    for (const char* file : {"goods.pak", "ways.pak", "ground.Outside.pak"}) {
        obj_reader_t::read_file((demo_pakset::folder() + file).c_str());
    }
    const std::string cut = ::testing::TempDir() + "cut_" + std::to_string(getpid()) + ".pak";
    std::filesystem::copy_file(demo_pakset::folder() + "buildings.city.pak", cut);
    // Half of the file leaves some nodes complete and one cut through, so the loader has partly
    // built descriptors to deal with.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    {
        log_capture_t log;
        obj_reader_t::read_file(cut.c_str());
    }
    std::filesystem::remove(cut);
    obj_reader_t::resolve_xrefs();
    // Replaced descriptors are still alive here, since other objects may point to them. They are
    // freed on unloading, which the comparison with the baseline checks next.
    EXPECT_GT(obj_desc_t::live_count(), loaded);

    demo_pakset::unload();
    EXPECT_EQ(obj_desc_t::live_count(), before);
    // The count alone would not show a registry still pointing to freed memory, so samples from
    // several of them are checked for null.
    EXPECT_EQ(ground_desc_t::outside, nullptr);
    EXPECT_EQ(skinverwaltung_t::button, nullptr);
    EXPECT_EQ(goods_manager_t::passengers, nullptr);
    EXPECT_EQ(way_builder_t::get_desc("road"), nullptr);
    EXPECT_EQ(display_get_base_raster_width(), 16);

    ASSERT_TRUE(demo_pakset::load());
    EXPECT_TRUE(obj_reader_t::finish_loading());
    // Exactly the same count as after the first load: state left behind by unloading would make
    // the second load create more or fewer descriptors.
    EXPECT_EQ(obj_desc_t::live_count(), loaded);
    ASSERT_NE(ground_desc_t::outside, nullptr);
    demo_pakset::unload();
}

} // namespace

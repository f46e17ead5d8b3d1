// Test helpers for the pak loader: pak bytes built in memory, read without touching the disk,
// two tiny readers for test-only node types, and a fixture that leaves no loader state behind.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "descriptor/obj_named_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "display/image_id.h"
#include "pakwriter/pak_file.h"

// The bytes of a pak file holding root.
std::vector<uint8> pak_bytes(const pak_node_t& root, uint32 version = pak_file_t::CURRENT_VERSION);
// Reads the bytes as the pak file of that name.
void read_pak(const std::vector<uint8>& bytes, const char* name = "test.pak");
// A raw file: header text, 0x1A, version, then the given bytes as they are.
std::vector<uint8> raw_pak(uint32 version, const std::vector<uint8>& tree);

// "TGOO" nodes: a named object made reachable by references of type GOOD.
class test_goods_reader_t : public obj_reader_t {
public:
    static test_goods_reader_t the_instance;
    static constexpr uint32 TYPE = pak_node_t::letters("TGOO");
    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    obj_type get_type() const override { return obj_type(TYPE); }
    const char* get_type_name() const override { return "test goods"; }
};

// "TPAR" nodes: a named object that keeps its children; the last one registered is kept.
class test_parent_reader_t : public obj_reader_t {
public:
    static test_parent_reader_t the_instance;
    static constexpr uint32 TYPE = pak_node_t::letters("TPAR");
    static obj_named_desc_t* last;
    static int registered;
    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    obj_type get_type() const override { return obj_type(TYPE); }
    const char* get_type_name() const override { return "test parent"; }
};

// Registers the test readers once; clears references, shared images and the image numbers
// a test added when it ends.
class pak_test_t : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    image_id images_before = 0;
};

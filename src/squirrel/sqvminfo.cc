// Process-wide table of registered VMs and the name of the function during whose call each VM
// must not be suspended: 101 buckets by handle address, each a list sorted by address.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "squirrel/squirrel.h"

namespace {

struct my_vm_info_t {
    HSQUIRRELVM vm;
    const char* suspend_blocker;
};

const size_t vm_info_buckets = 101;

std::vector<my_vm_info_t>& bucket(HSQUIRRELVM v) {
    static std::vector<my_vm_info_t> vm_info[vm_info_buckets];
    return vm_info[(uintptr_t)v % vm_info_buckets];
}

std::vector<my_vm_info_t>::iterator find(std::vector<my_vm_info_t>& b, HSQUIRRELVM v) {
    return std::lower_bound(b.begin(), b.end(), v, [](const my_vm_info_t& e, HSQUIRRELVM key) {
        return (uintptr_t)e.vm < (uintptr_t)key;
    });
}

} // namespace

void register_vm(HSQUIRRELVM v) {
    auto& b = bucket(v);
    auto it = find(b, v);
    if (it == b.end() || it->vm != v) b.insert(it, my_vm_info_t{v, nullptr});
}

void unregister_vm(HSQUIRRELVM v) {
    auto& b = bucket(v);
    auto it = find(b, v);
    if (it != b.end() && it->vm == v) b.erase(it);
}

void sq_block_suspend(HSQUIRRELVM v, const char* f) {
    auto& b = bucket(v);
    auto it = find(b, v);
    if (it != b.end() && it->vm == v) it->suspend_blocker = f;
}

const char* sq_get_suspend_blocker(HSQUIRRELVM v) {
    auto& b = bucket(v);
    auto it = find(b, v);
    return it != b.end() && it->vm == v ? it->suspend_blocker : nullptr;
}

// Where convoys live: 2 MiB blocks asking the kernel for large pages, cut into slots of one
// convoy each, with freed slots reused. A slot is handed out at most once at a time; the blocks
// are kept for the program's life. Only the memory's address changes, never what it holds.
#include <cstdlib>

#include "jorconvoi.h"
#include "utils/large_page_slots.h"

namespace {

// Never destroyed: convoys may still be deleted while the program ends.
large_page_slots_t& arena() {
    static large_page_slots_t* a = new large_page_slots_t(sizeof(convoi_t), alignof(convoi_t));
    return *a;
}

} // namespace

void* convoi_t::operator new(std::size_t size) {
    return operator new(size, std::align_val_t(alignof(convoi_t)));
}

void* convoi_t::operator new(std::size_t size, std::align_val_t align) {
    // Nothing derives from convoi_t: every size is its own.
    if (size > arena().slot_size() || (std::size_t)align > alignof(convoi_t)) std::abort();
    return arena().take();
}

void convoi_t::operator delete(void* p) noexcept {
    operator delete(p, std::align_val_t(alignof(convoi_t)));
}

void convoi_t::operator delete(void* p, std::align_val_t align) noexcept {
    (void)align;
    if (p) arena().give_back(p);
}

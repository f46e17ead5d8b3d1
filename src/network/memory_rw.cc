/*
 * Builds text, block and append operations on rdwr_raw, which moves bytes in the direction set by
 * saving and keeps the bounds. The text forms share rdwr_text_length, so they have one wire
 * layout.
 */
#include "network/memory_rw.h"

#include <cstdlib>
#include <cstring>

#include "jormem.h"
#include "tpl/tpl_assert.h"
#include "utils/plainstring.h"

void memory_rw_t::rdwr_double(double& d) {
    rdwr_raw(&d, 8);
}
void memory_rw_t::rdwr(void* data, uint32 len) {
    // An empty block may have no address at all.
    if (len > 0) rdwr_raw(data, len);
}

uint16 memory_rw_t::rdwr_text_length(size_t length) {
    uint16 n = 0;
    if (saving) {
        if (length > 0xFFFF) {
            overflow = true;
            return 0;
        }
        n = (uint16)length;
    }
    rdwr_short(n);
    // The flag may stem from an earlier operation, so once it is set, later texts read as absent.
    return overflow ? 0 : n;
}

void memory_rw_t::rdwr_str(char*& s) {
    if (saving) {
        const size_t length = s ? strlen(s) : 0;
        const uint16 n = rdwr_text_length(length);
        if (n > 0) rdwr_raw(s, n);
        return;
    }
    // The old text is freed before reading, so s must be null or come from malloc; after a failed
    // read it stays null.
    free(s);
    s = nullptr;
    const uint16 n = rdwr_text_length(0);
    if (n == 0) return;
    char* text = (char*)xmalloc((size_t)n + 1);
    rdwr_raw(text, n);
    if (overflow) {
        free(text);
        return;
    }
    text[n] = 0;
    s = text;
}

void memory_rw_t::rdwr_str(plainstring& s) {
    if (saving) {
        char* text = s;
        rdwr_str(text);
        return;
    }
    char* text = nullptr;
    rdwr_str(text);
    s = text;
    free(text);
}

void memory_rw_t::rdwr_str(std::string& s) {
    if (saving) {
        const uint16 n = rdwr_text_length(s.size());
        if (n > 0) rdwr_raw(s.data(), n);
        return;
    }
    s.clear();
    const uint16 n = rdwr_text_length(0);
    if (n == 0) return;
    // Read into a temporary, so that a cut text leaves s empty.
    std::string text(n, '\0');
    rdwr_raw(text.data(), n);
    if (!overflow) s.swap(text);
}

void memory_rw_t::append(const memory_rw_t& mem) {
    TPL_ASSERT(saving && mem.saving, "saving && mem.saving");
    // set_index can place the position past the end, so the copy stops at max_size.
    const uint32 n = mem.index < mem.max_size ? mem.index : mem.max_size;
    if (n > 0) rdwr_raw(mem.ptr, n);
}

void memory_rw_t::append_tail(const memory_rw_t& mem) {
    TPL_ASSERT(saving && !mem.saving, "saving && !mem.saving");
    if (mem.index < mem.max_size) rdwr_raw(mem.ptr + mem.index, mem.max_size - mem.index);
}

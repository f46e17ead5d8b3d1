/*
 * Answers with false and a fixed message, leaving files unchanged.
 */
#include "pakwriter/pak_manifest.h"

bool pak_manifest_t::parse(const std::string&, std::string* error) {
    if (error) *error = "line 1: not yet readable";
    return false;
}

// Shared by the company record fuzz target and its seed writer: the savegame versions the
// first input byte chooses among, one for each layout of the company and accounts records.
#pragma once

#include <cstddef>

inline constexpr const char* company_versions[] = {"0.84.5",  "0.86.6",  "0.99.8",  "0.99.16", "0.102.2",
                                                   "0.102.4", "0.110.7", "0.112.4", "0.120.8"};
inline constexpr size_t company_version_count = sizeof(company_versions) / sizeof(company_versions[0]);

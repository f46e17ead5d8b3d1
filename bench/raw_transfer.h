// Benchmark helper: zlib, bzip2 or plain file transfer of given bytes, the baseline the savegame
// stream benchmarks set their own time against. Every call reads or writes a whole file.
#pragma once

#include <chrono>
#include <string>

namespace raw_transfer {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start);

// The uncompressed bytes of a file written in the savegame stream mode given.
std::string unpacked_bytes(const std::string& path, int mode);

// Writes bytes to path compressed as the stream mode would; the seconds it took.
double save(const std::string& bytes, const std::string& path, int mode);

// Reads and unpacks a file written by save(); the seconds it took.
double load(const std::string& path, int mode);

// The size of the file in bytes, 0 when it is missing.
long file_size(const std::string& path);

} // namespace raw_transfer

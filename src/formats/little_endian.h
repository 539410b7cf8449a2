#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tev::formats {

// Writes the low `size` bytes of `value` into `out` at `at`, least significant first, as every file
// format here stores its numbers; a negative value gives its two's complement bytes.
inline void PutLittleEndian(std::string& out, std::size_t at, std::uint64_t value, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) out[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

}  // namespace tev::formats

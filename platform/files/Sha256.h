#pragma once
// SHA-256 (FIPS 180-4), for the digests of files in records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvo::files {

class Sha256 {
public:
    Sha256();
    void add(const void* data, std::size_t size);
    // The digest of everything added; the object is then spent.
    std::array<std::uint8_t, 32> finish();
    // The digest as 64 lowercase hex digits.
    std::string finishHex();

private:
    void block(const std::uint8_t* p);
    std::array<std::uint32_t, 8> h_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes added
};

std::string sha256Hex(const void* data, std::size_t size);
// The digest of a regular file's bytes and its size, read in pieces; nothing when it cannot be
// opened or read.
struct FileDigest {
    std::uint64_t size = 0;
    std::string sha256;
};
std::optional<FileDigest> digestFile(const std::string& path);

} // namespace tarvo::files

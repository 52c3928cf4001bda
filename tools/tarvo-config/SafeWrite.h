#pragma once
// Replacing a file so that a reader sees either the old contents or the new, never a part.
#include <cstddef>
#include <string>

namespace tarvo::cfgtool {

// Writes `size` bytes to a new file in the folder of `path`, flushes it to the disk, and renames
// it over `path` (then flushes the folder). On any failure the new file is removed, `path` is
// left as it was, and a FileError naming `path` says why. A new file gets the permissions a
// created file gets; a replaced file keeps its own.
void replaceFile(const std::string& path, const void* data, std::size_t size);

} // namespace tarvo::cfgtool

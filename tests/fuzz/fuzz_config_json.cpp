// JSON text of any content for import: it is refused with a JSON pointer naming the place, or
// accepted, and then the image it gives survives export and import unchanged.
#include "tools/tarvo-config/JsonImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tarvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const config::ConfigTable table = cfgtool::importJson(text);
        if (cfgtool::importJson(cfgtool::exportJson(table)).bytes != table.bytes)
            std::abort();
    } catch (const cfgtool::ImportError& e) {
        if (!e.path().empty() && e.path()[0] != '/')
            std::abort();
    }
    return 0;
}

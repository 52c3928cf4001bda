// Rack file parser over arbitrary bytes: it must never crash, and its result must keep the
// promises the rest of the program relies on.
#include "platform/backplane/RackFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parse = tarvo::backplane::parseRackText(text, "rack.txt");
    if (!parse.fromFile)
        std::abort();
    if (!parse.errors.empty() && !(parse.rack == tarvo::backplane::defaultRack()))
        std::abort();
    if (parse.rack[0] != 0)
        std::abort();
    for (const auto& error : parse.errors)
        if (error.rfind("rack.txt line ", 0) != 0)
            std::abort();
    // A byte-order mark in front of a text that has none changes nothing.
    if (!text.starts_with(tarvo::backplane::kUtf8ByteOrderMark)) {
        const std::string marked = std::string(tarvo::backplane::kUtf8ByteOrderMark) + std::string(text);
        const auto same = tarvo::backplane::parseRackText(marked, "rack.txt");
        if (!(same.rack == parse.rack) || same.errors != parse.errors || same.machines != parse.machines)
            std::abort();
    }
    return 0;
}

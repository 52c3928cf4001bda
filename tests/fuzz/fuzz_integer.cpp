// Integer field parser over arbitrary bytes: whatever it accepts must read the same through strtoll
// (after the blanks it allows around the number), and what it rejects reads as 0.
#include "platform/ui/Dialog.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::int32_t value = 0;
    if (!tarvo::ui::parseInt32(text, value)) {
        if (tarvo::ui::textToInt(text) != 0)
            std::abort();
        return 0;
    }
    if (tarvo::ui::textToInt(text) != value)
        std::abort();

    std::size_t b = 0, e = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    const std::string core = text.substr(b, e - b);  // holds no NUL: the parser accepted it
    if (core.empty() || blank(core[0]))
        std::abort();

    errno = 0;
    char* end = nullptr;
    const long long reference = std::strtoll(core.c_str(), &end, 10);
    if (errno != 0 || end != core.c_str() + core.size())
        std::abort();
    if (reference < std::numeric_limits<std::int32_t>::min() || reference > std::numeric_limits<std::int32_t>::max())
        std::abort();
    if (reference != value)
        std::abort();

    // The written form of the value reads back as the value.
    std::int32_t again = 0;
    if (!tarvo::ui::parseInt32(std::to_string(value), again) || again != value)
        std::abort();
    return 0;
}

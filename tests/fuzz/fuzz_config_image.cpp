// Configuration files over arbitrary bytes: export then import gives back every byte of the image,
// and show, diff and check never fail.
#include "tools/tarvo-config/JsonImage.h"
#include "tools/tarvo-config/Reports.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tarvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cfgtool::ImageFile file;
    file.path = "fuzz.ini";
    file.size = size;
    std::copy_n(data, std::min(size, file.table.bytes.size()), file.table.bytes.begin());
    if (cfgtool::importJson(cfgtool::exportJson(file.table)).bytes != file.table.bytes)
        std::abort();
    cfgtool::renderText(cfgtool::showImage(file, std::nullopt, std::nullopt));
    cfgtool::toJson(cfgtool::checkImage(file, backplane::Rack{})).dump();
    cfgtool::ImageFile zero;
    zero.size = config::kConfigTableSize;
    const bool equal = size == config::kConfigTableSize && file.table.bytes == zero.table.bytes;
    if (cfgtool::diffImages(zero, file).equal() != equal)
        std::abort();
    return 0;
}

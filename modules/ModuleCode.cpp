/*
 * Maps a slot's identification byte to its library family, axis count, axis mask and label. The
 * lookups go through the one table kKnown, so a code absent from it gives no family, 0 axes and an
 * empty label.
 */
#include "modules/ModuleCode.h"

namespace tarvo::modules {

namespace {
struct Known {
    ModuleCode code;
    ModuleFamily family;
    const char* name;
};
constexpr Known kKnown[] = {
    {kMcx4H, ModuleFamily::mcx4H, "MCX-4H"}, {kMcx4, ModuleFamily::mcx4MF, "MCX-4"},
    {kMcx2, ModuleFamily::mcx2MF, "MCX-2"},  {kMcx4F, ModuleFamily::mcx4MF, "MCX-4F"},
    {kMcx4A, ModuleFamily::mcx4H, "MCX-4A"},
};
const Known* find(ModuleCode code) {
    for (const auto& k : kKnown)
        if (k.code == code) return &k;
    return nullptr;
}
} // namespace

std::optional<ModuleFamily> moduleFamily(ModuleCode code) {
    if (const Known* k = find(code)) return k->family;
    return std::nullopt;
}

int axisCount(ModuleFamily family) { return family == ModuleFamily::mcx2MF ? 2 : 4; }

int axisCount(ModuleCode code) {
    const auto f = moduleFamily(code);
    return f ? axisCount(*f) : 0;
}

// One bit per axis: four axes give (1 << 4) - 1 = 15, two give 3, and none gives 0.
int wholeModuleMask(ModuleCode code) { return (1 << axisCount(code)) - 1; }

std::string moduleLabel(ModuleCode code, int slot) {
    const Known* k = find(code);
    if (!k) return {};
    return std::string(k->name) + " in Slot:" + std::to_string(slot);
}

} // namespace tarvo::modules

/*
 * Turns a card number, an operation and its arguments into a library call or its echo text. Both
 * routes take the family from familyOf and the arguments from argsOf, so they refuse the same
 * cases and format the same numbers.
 */
#include "modules/ModuleAccess.h"

namespace tarvo::modules {

CallResult ModuleAccess::call(motion::Op op, std::initializer_list<std::int64_t> rest) const {
    return callCard(state_.currentSlot, op, rest);
}

std::optional<motion::Family> ModuleAccess::familyOf(std::uint8_t card, motion::Op op) const {
    // A card beyond the table counts as code 0, which belongs to no family.
    const ModuleCode code = card < state_.moduleCodes.size() ? state_.moduleCodes[card] : 0;
    const auto family = moduleFamily(code);
    if (!family || !motion::familyHas(*family, op)) return std::nullopt;
    return family;
}

motion::CallArgs ModuleAccess::argsOf(std::uint8_t card, std::initializer_list<std::int64_t> rest) {
    motion::CallArgs args;
    args.v[0] = card;
    args.count = 1;
    for (std::int64_t a : rest) {
        // The card number takes the first place, and arguments beyond the array's size are
        // dropped.
        if (args.count == static_cast<int>(args.v.size())) break;
        args.v[static_cast<std::size_t>(args.count++)] = a;
    }
    return args;
}

CallResult ModuleAccess::callCard(std::uint8_t card, motion::Op op,
                                  std::initializer_list<std::int64_t> rest) const {
    const auto family = familyOf(card, op);
    // The default result has made false and value 0, so a caller that reads just the value sees 0.
    if (!family) return {};
    CallResult r;
    r.made = true;
    r.family = *family;
    r.op = op;
    r.args = argsOf(card, rest);
    r.value = motion::call(libraries_, r.family, op, r.args);
    return r;
}

std::optional<std::string> ModuleAccess::echoText(std::uint8_t card, motion::Op op,
                                                  std::initializer_list<std::int64_t> rest) const {
    const auto family = familyOf(card, op);
    if (!family) return std::nullopt;
    return motion::callText(*family, op, argsOf(card, rest));
}

} // namespace tarvo::modules

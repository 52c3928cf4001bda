#pragma once
// The program's one way to the motion libraries: (family, operation, arguments) becomes the library
// call and its echo text in one place, so an echo cannot differ from the call it reports.
#include "state/AppState.h"
#include "modules/ModuleCode.h"
#include "platform/motion/Families.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace tarvo::modules {

// A call made, or not made, and what it returned. It keeps the call itself, so its echo is the
// text of that very call; the text is written only when asked for, since most calls (the polled
// reads) are never echoed.
struct CallResult {
    bool made = false;      // false: the slot holds no module of a family that has the operation
    std::int32_t value = 0;
    motion::Family family = motion::Family::mcx2MF;  // valid when made
    motion::Op op{};
    motion::CallArgs args;  // as passed, card number first

    // "mcx4MF_SET_V(3,2,20000)" when made, else empty.
    std::string echo() const { return made ? motion::callText(family, op, args) : std::string{}; }
};

class ModuleAccess {
public:
    ModuleAccess(const AppState& state, motion::Libraries libraries)
        : state_(state), libraries_(libraries) {}

    // A call to the module in currentSlot, card number first; `rest` are the arguments after it.
    CallResult call(motion::Op op, std::initializer_list<std::int64_t> rest) const;
    // The same for a card kept by the caller (registration, a running home search).
    CallResult callCard(std::uint8_t card, motion::Op op,
                        std::initializer_list<std::int64_t> rest) const;
    // The echo text that callCard would give, without making the call (a row shown before a call
    // that returns only when it has ended); nothing when no call would be made.
    std::optional<std::string> echoText(std::uint8_t card, motion::Op op,
                                        std::initializer_list<std::int64_t> rest) const;
    // The library's DoEvents: lets pending window messages run.
    void DoEvents() const { libraries_.DoEvents(); }

    const AppState& state() const { return state_; }

private:
    std::optional<motion::Family> familyOf(std::uint8_t card, motion::Op op) const;
    static motion::CallArgs argsOf(std::uint8_t card, std::initializer_list<std::int64_t> rest);

    const AppState& state_;
    motion::Libraries libraries_;
};

} // namespace tarvo::modules

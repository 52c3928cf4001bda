#pragma once
// The three motion library families as the program sees them: one interface each, with the
// argument widths of the library table, generated from Operations.h.
#include "platform/motion/Operations.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace tarvo::motion {

#define TARVO_PURE_(NAME, PARAMS, ARGS) virtual std::int32_t NAME PARAMS = 0;
#define TARVO_PURE(NAME, ...) TARVO_PURE_(NAME, __VA_ARGS__)

// Argument widths of the two MF-style libraries (two-axis and four-axis MF).
struct MfWidths {
    using Card = std::uint8_t;
    using Slot = std::uint8_t;
    using Axis = std::uint16_t;
    using Opt = std::uint8_t;
    using Val = std::int32_t;
    using Filt = std::uint16_t;
    using Offs = std::int16_t;
    using Mode = std::uint16_t;
    using Mode16 = std::uint16_t;
    using VMode = std::uint8_t;
};

// Argument widths of the four-axis H library: 8-bit masks, modes and filters, 32-bit offsets.
struct HWidths {
    using Card = std::uint8_t;
    using Slot = std::uint8_t;
    using Axis = std::uint8_t;
    using Opt = std::uint8_t;
    using Val = std::int32_t;
    using Filt = std::uint8_t;
    using Offs = std::int32_t;
    using Mode = std::uint8_t;
    using Mode16 = std::uint16_t;
    using VMode = std::uint8_t;
};

// Two-axis library (functions mcx2MF_...).
class Mcx2Library : public MfWidths {
public:
    static constexpr Family kFamily = Family::mcx2MF;
    virtual ~Mcx2Library() = default;
    TARVO_MOTION_OPS_MCX2(TARVO_PURE)
};

// Four-axis MF library (functions mcx4MF_...).
class Mcx4MFLibrary : public MfWidths {
public:
    static constexpr Family kFamily = Family::mcx4MF;
    virtual ~Mcx4MFLibrary() = default;
    TARVO_MOTION_OPS_MCX4MF(TARVO_PURE)
};

// Four-axis H library (functions mcx4H_...).
class Mcx4HLibrary : public HWidths {
public:
    static constexpr Family kFamily = Family::mcx4H;
    virtual ~Mcx4HLibrary() = default;
    TARVO_MOTION_OPS_MCX4H(TARVO_PURE)
};

#undef TARVO_PURE
#undef TARVO_PURE_

// The arguments of one call, widened to 64 bits.
struct CallArgs {
    std::array<std::int64_t, 10> v{};
    int count = 0;

    CallArgs() = default;
    CallArgs(std::initializer_list<std::int64_t> values);
    std::int64_t operator[](int i) const { return v[static_cast<std::size_t>(i)]; }
    friend bool operator==(const CallArgs&, const CallArgs&) = default;
};

// As CallArgs{a...} (values past the tenth dropped), filled in place: every library call makes one.
template <class... A>
CallArgs makeArgs(A... a) {
    CallArgs c;
    auto put = [&c](std::int64_t x) {
        if (c.count < static_cast<int>(c.v.size())) c.v[static_cast<std::size_t>(c.count++)] = x;
    };
    (put(static_cast<std::int64_t>(a)), ...);
    return c;
}

// Receives calls of any family in one generic form: the simulator, the recorder.
class CallHandler {
public:
    virtual ~CallHandler() = default;
    virtual std::int32_t handle(Family family, Op op, const CallArgs& args) = 0;
};

// The libraries behind the program, and the library's DoEvents.
struct Libraries {
    Mcx2Library* mcx2 = nullptr;
    Mcx4MFLibrary* mcx4MF = nullptr;
    Mcx4HLibrary* mcx4H = nullptr;
    void (*doEventsFn)(void* context) = nullptr;
    void* doEventsContext = nullptr;

    void DoEvents() const {
        if (doEventsFn) doEventsFn(doEventsContext);
    }
};

// Converts raw arguments to the family's widths and calls the operation. An operation that the
// family lacks, or a missing library, makes no call and gives 0.
std::int32_t call(const Libraries& libraries, Family family, Op op, const CallArgs& raw);
// The arguments as the library receives them (after conversion to its widths).
CallArgs converted(Family family, Op op, const CallArgs& raw);
// The call in echo notation, with converted arguments: "mcx4MF_SET_V(3,2,20000)".
std::string callText(Family family, Op op, const CallArgs& raw);

} // namespace tarvo::motion

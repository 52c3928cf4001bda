/*
 * Turns a family, an operation and raw 64-bit arguments into a typed library call, or into the
 * text of that call. The switches are generated from the lists in Operations.h, and the parameter
 * types are deduced from the library's member-function pointers. Calling (dispatch) and converting
 * for display (convertFor) are separate paths that meet in narrow(), so the text shows the values
 * the library gets. The functions keep no state between calls.
 */
#include "platform/motion/Families.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

namespace tarvo::motion {

CallArgs::CallArgs(std::initializer_list<std::int64_t> values) {
    for (std::int64_t x : values) {
        // Values beyond the ten slots are dropped; ten is what the longest signature, AUTO_HOME,
        // takes. Slots not filled stay 0.
        if (count == static_cast<int>(v.size())) break;
        v[static_cast<std::size_t>(count++)] = x;
    }
}

const char* familyPrefix(Family family) {
    switch (family) {
    case Family::mcx2MF: return "mcx2MF_";
    case Family::mcx4MF: return "mcx4MF_";
    case Family::mcx4H: return "mcx4H_";
    }
    return "";
}

const char* opName(Op op) {
    switch (op) {
#define TARVO_OP_NAME(NAME, ...) \
    case Op::NAME: return #NAME;
        TARVO_MOTION_OPS_EVERY(TARVO_OP_NAME)
#undef TARVO_OP_NAME
    }
    return "?";
}

namespace {

// A raw argument narrowed to a parameter's width. The only signed 16-bit parameters are the offsets
// (AO, vector AO) of the two MF-style libraries: a value beyond their range is passed as the
// nearest value the module can take, never wrapped to an unrelated value or a flipped sign.
// Every other width keeps its low bits, as the library's own parameter would.
template <class P>
P narrow(std::int64_t v) {
    // 40000 becomes 32767 here; a plain cast would make it -25536.
    if constexpr (std::is_same_v<P, std::int16_t>) {
        using L = std::numeric_limits<std::int16_t>;
        return static_cast<P>(std::clamp<std::int64_t>(v, L::min(), L::max()));
    } else {
        // An 8-bit parameter turns 300 into 44.
        return static_cast<P>(v);
    }
}

// narrow() sees only a type, not what the parameter means, so this checks that a signed 16-bit
// type can mean nothing but an offset. The first comparison holds only if Offs is 16-bit or 32-bit
// signed: for an 8-bit Offs it would read false == true. A width struct that breaks the rule stops
// the build at the assertion below.
template <class W>
constexpr bool onlyOffsetsAreSigned16() {
    using T = std::int16_t;
    return std::is_same_v<typename W::Offs, T> == !std::is_same_v<typename W::Offs, std::int32_t> &&
           !std::is_same_v<typename W::Card, T> && !std::is_same_v<typename W::Slot, T> &&
           !std::is_same_v<typename W::Axis, T> && !std::is_same_v<typename W::Opt, T> &&
           !std::is_same_v<typename W::Val, T> && !std::is_same_v<typename W::Filt, T> &&
           !std::is_same_v<typename W::Mode, T> && !std::is_same_v<typename W::Mode16, T> &&
           !std::is_same_v<typename W::VMode, T>;
}
static_assert(onlyOffsetsAreSigned16<MfWidths>() && onlyOffsetsAreSigned16<HWidths>(),
              "narrow() saturates signed 16-bit parameters as offsets");

// The member-function pointer tells the parameter types: conversion and call come from one place.
template <class L, class... P, std::size_t... I>
std::int32_t callWithImpl(L& lib, std::int32_t (L::*fn)(P...), const CallArgs& a,
                          std::index_sequence<I...>) {
    return (lib.*fn)(narrow<P>(a.v[I])...);
}
template <class L, class... P>
std::int32_t callWith(L& lib, std::int32_t (L::*fn)(P...), const CallArgs& a) {
    return callWithImpl(lib, fn, a, std::index_sequence_for<P...>{});
}

template <class L, class... P, std::size_t... I>
CallArgs convertImpl(std::int32_t (L::*)(P...), const CallArgs& a, std::index_sequence<I...>) {
    // The pointer only supplies the types, so no library object is needed. The result has one
    // value per parameter, whatever the raw count: SET_V given two values comes back with three,
    // the last 0.
    return CallArgs{static_cast<std::int64_t>(narrow<P>(a.v[I]))...};
}
template <class L, class... P>
CallArgs convertWith(std::int32_t (L::*fn)(P...), const CallArgs& a) {
    return convertImpl(fn, a, std::index_sequence_for<P...>{});
}

template <class L>
bool has(Op op) {
    switch (op) {
#define TARVO_OP_HAS(NAME, ...) \
    case Op::NAME: return true;
        TARVO_MOTION_OPS_ALL(TARVO_OP_HAS)
#undef TARVO_OP_HAS
    default: break;
    }
    // The operations that a single family has are named by hand here and below, not taken from the
    // _ONLY lists. One added to such a list must be added here too, or call() gives 0 before
    // reaching dispatch.
    if constexpr (L::kFamily == Family::mcx2MF) {
        return op == Op::AUTO_HOME;
    } else {
        switch (op) {
#define TARVO_OP_HAS(NAME, ...) \
    case Op::NAME: return true;
            TARVO_MOTION_OPS_FOUR_AXIS(TARVO_OP_HAS)
#undef TARVO_OP_HAS
        default: break;
        }
        return L::kFamily == Family::mcx4MF ? op == Op::HOME_WAIT : op == Op::STOP_WAIT;
    }
}

// Both macros expect `a` and an alias L for the library class where they are expanded; the call
// also needs `lib`. The call through the member pointer is virtual, so it reaches the implementing
// class.
#define TARVO_OP_CALL(NAME, ...) \
    case Op::NAME: return callWith(lib, &L::NAME, a);
#define TARVO_OP_CONVERT(NAME, ...) \
    case Op::NAME: return convertWith(&L::NAME, a);

std::int32_t dispatch(Mcx2Library& lib, Op op, const CallArgs& a) {
    using L = Mcx2Library;
    switch (op) {
        TARVO_MOTION_OPS_MCX2(TARVO_OP_CALL)
    default: return 0;
    }
}
std::int32_t dispatch(Mcx4MFLibrary& lib, Op op, const CallArgs& a) {
    using L = Mcx4MFLibrary;
    switch (op) {
        TARVO_MOTION_OPS_MCX4MF(TARVO_OP_CALL)
    default: return 0;
    }
}
std::int32_t dispatch(Mcx4HLibrary& lib, Op op, const CallArgs& a) {
    using L = Mcx4HLibrary;
    switch (op) {
        TARVO_MOTION_OPS_MCX4H(TARVO_OP_CALL)
    default: return 0;
    }
}

CallArgs convertFor(Family family, Op op, const CallArgs& a) {
    switch (family) {
    case Family::mcx2MF: {
        using L = Mcx2Library;
        switch (op) {
            TARVO_MOTION_OPS_MCX2(TARVO_OP_CONVERT)
        default: break;
        }
        break;
    }
    case Family::mcx4MF: {
        using L = Mcx4MFLibrary;
        switch (op) {
            TARVO_MOTION_OPS_MCX4MF(TARVO_OP_CONVERT)
        default: break;
        }
        break;
    }
    case Family::mcx4H: {
        using L = Mcx4HLibrary;
        switch (op) {
            TARVO_MOTION_OPS_MCX4H(TARVO_OP_CONVERT)
        default: break;
        }
        break;
    }
    }
    // An operation that the family lacks keeps its raw arguments, so callText can still print it.
    return a;
}

#undef TARVO_OP_CALL
#undef TARVO_OP_CONVERT

} // namespace

bool familyHas(Family family, Op op) {
    switch (family) {
    case Family::mcx2MF: return has<Mcx2Library>(op);
    case Family::mcx4MF: return has<Mcx4MFLibrary>(op);
    case Family::mcx4H: return has<Mcx4HLibrary>(op);
    }
    return false;
}

std::int32_t call(const Libraries& libraries, Family family, Op op, const CallArgs& raw) {
    // The 0 for a call not made looks the same as a 0 returned by the library; familyHas and the
    // library pointer tell them apart.
    if (!familyHas(family, op)) return 0;
    switch (family) {
    case Family::mcx2MF: return libraries.mcx2 ? dispatch(*libraries.mcx2, op, raw) : 0;
    case Family::mcx4MF: return libraries.mcx4MF ? dispatch(*libraries.mcx4MF, op, raw) : 0;
    case Family::mcx4H: return libraries.mcx4H ? dispatch(*libraries.mcx4H, op, raw) : 0;
    }
    return 0;
}

CallArgs converted(Family family, Op op, const CallArgs& raw) { return convertFor(family, op, raw); }

std::string callText(Family family, Op op, const CallArgs& raw) {
    // The converted count sets how many values are printed. Raw (3, 258, 20000) for SET_V gives
    // "mcx4H_SET_V(3,2,20000)", as that axis mask has 8 bits, but "mcx4MF_SET_V(3,258,20000)" with
    // 16.
    const CallArgs a = convertFor(family, op, raw);
    std::string s = familyPrefix(family);
    s += opName(op);
    s += '(';
    for (int i = 0; i < a.count; ++i) {
        if (i) s += ',';
        s += std::to_string(a[i]);
    }
    s += ')';
    return s;
}

} // namespace tarvo::motion

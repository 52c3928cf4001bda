// The text of tarvo_backend.h, made from the operations table: the fixed part (host, identity,
// open and close, the slot library) and one declaration per family and operation with the
// family's argument widths. The checked-in header is this text (a test compares them).
#include "platform/motion/backend/HeaderText.h"

#include "platform/motion/Families.h"

#include <map>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tarvo::motion::backend {

namespace {

template <class T>
constexpr const char* cType() {
    if constexpr (std::is_same_v<T, std::uint8_t>) return "uint8_t";
    else if constexpr (std::is_same_v<T, std::uint16_t>) return "uint16_t";
    else if constexpr (std::is_same_v<T, std::int16_t>) return "int16_t";
    else if constexpr (std::is_same_v<T, std::int32_t>) return "int32_t";
    else static_assert(!sizeof(T), "a width without a C name");
}

// Argument kind -> (C type, parameter name) of one family.
template <class W>
std::map<std::string_view, std::pair<const char*, const char*>> kinds() {
    return {{"Card", {cType<typename W::Card>(), "card"}},    {"Slot", {cType<typename W::Slot>(), "slot"}},
            {"Axis", {cType<typename W::Axis>(), "axis"}},    {"Opt", {cType<typename W::Opt>(), "opt"}},
            {"Val", {cType<typename W::Val>(), "v"}},         {"Filt", {cType<typename W::Filt>(), "filter"}},
            {"Offs", {cType<typename W::Offs>(), "offset"}},  {"Mode", {cType<typename W::Mode>(), "mode"}},
            {"Mode16", {cType<typename W::Mode16>(), "mode"}}, {"VMode", {cType<typename W::VMode>(), "mode"}}};
}

// "(Card a0, Axis a1, Opt a2)" -> the kinds in order.
std::vector<std::string> kindsOf(std::string_view params) {
    std::vector<std::string> out;
    std::string word;
    bool inKind = true;
    for (char c : params) {
        if (c == '(' || c == ' ' || c == '\\' || c == '\n') {
            if (!word.empty() && inKind) {
                out.push_back(word);
                inKind = false;
            }
            word.clear();
        } else if (c == ',' || c == ')') {
            word.clear();
            inKind = true;
        } else {
            word += c;
        }
    }
    return out;
}

struct Declared {
    const char* name;
    const char* params;
};

template <class W>
void family(std::string& out, const char* title, const char* prefix, const std::vector<Declared>& ops) {
    const auto map = kinds<W>();
    out += "\n/* ";
    out += title;
    out += " */\n";
    for (const Declared& d : ops) {
        const std::vector<std::string> ks = kindsOf(d.params);
        std::map<std::string, int> total, seen;
        for (const auto& k : ks) ++total[map.at(k).second];
        std::string line = "TARVO_BACKEND_EXPORT int32_t tarvo_";
        line += prefix;
        line += d.name;
        line += '(';
        for (std::size_t i = 0; i < ks.size(); ++i) {
            const auto& [type, name] = map.at(ks[i]);
            if (i) line += ", ";
            line += type;
            line += ' ';
            line += name;
            if (total[name] > 1) line += std::to_string(++seen[name]);
        }
        line += ");\n";
        out += line;
    }
}

#define TARVO_DECL_(NAME, PARAMS, ARGS) {#NAME, #PARAMS},
#define TARVO_DECL(NAME, ...) TARVO_DECL_(NAME, __VA_ARGS__)

const char* const kHead = R"(/* The Tarvo backend interface: what a library implements so that Tarvo drives the motion modules
 * through it. Plain C, fixed-width types; every function is looked up by name when the backend is
 * loaded, and a backend that lacks one is refused. See docs/backends.md.
 *
 * Made from the program's operations table by `tarvo-backend-header`; do not edit by hand. */
#ifndef TARVO_BACKEND_H
#define TARVO_BACKEND_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TARVO_BACKEND_ABI_VERSION 1u

#if defined(__GNUC__)
#define TARVO_BACKEND_EXPORT __attribute__((visibility("default")))
#else
#define TARVO_BACKEND_EXPORT
#endif

/* The host's time is virtual: it passes only in pause_ms (tests, tarvo-script). */
#define TARVO_HOST_VIRTUAL_CLOCK 1u

/* What the program gives a backend at open; valid until close. The callbacks may be called only
 * from inside a call of the program's thread. */
typedef struct tarvo_host {
    uint32_t abi_version;                        /* TARVO_BACKEND_ABI_VERSION */
    uint32_t flags;                              /* TARVO_HOST_VIRTUAL_CLOCK */
    void *context;                               /* passed back to the callbacks */
    int64_t (*now_ms)(void *context);            /* the program's clock, ms; never goes back */
    void (*pause_ms)(void *context, int32_t ms); /* lets ms pass; the desktop keeps painting */
} tarvo_host;

/* The interface version the backend implements (a variable: read without calling anything). */
extern TARVO_BACKEND_EXPORT const uint32_t tarvo_backend_abi_version;
/* A short name and a version, for the program's messages and the trace file. */
TARVO_BACKEND_EXPORT const char *tarvo_backend_name(void);
TARVO_BACKEND_EXPORT const char *tarvo_backend_version(void);
/* Opens the backend: NULL when it is ready, else why not (the program does not start). */
TARVO_BACKEND_EXPORT const char *tarvo_backend_open(const tarvo_host *host);
/* The last call: the program ends. */
TARVO_BACKEND_EXPORT void tarvo_backend_close(void);

/* The backplane slot library. */
TARVO_BACKEND_EXPORT uint32_t tarvo_GetSlotAddr(uint8_t slot);
TARVO_BACKEND_EXPORT uint8_t tarvo_IoReadByte(uint32_t address);
)";

const char* const kTail = R"(
#ifdef __cplusplus
}
#endif

#endif /* TARVO_BACKEND_H */
)";

} // namespace

std::string backendHeaderText() {
    std::string out = kHead;
    family<MfWidths>(out, "Two-axis library (mcx2MF_).", "mcx2MF_", {TARVO_MOTION_OPS_MCX2(TARVO_DECL)});
    family<MfWidths>(out, "Four-axis MF library (mcx4MF_).", "mcx4MF_", {TARVO_MOTION_OPS_MCX4MF(TARVO_DECL)});
    family<HWidths>(out, "Four-axis H library (mcx4H_).", "mcx4H_", {TARVO_MOTION_OPS_MCX4H(TARVO_DECL)});
    out += kTail;
    return out;
}

} // namespace tarvo::motion::backend

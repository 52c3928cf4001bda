// The backend boundary: the header is the table's, a library that is not a whole backend of this
// interface version is refused before anything of it is called, and every operation reaches its
// function with its family's widths.
#include "platform/motion/backend/Backend.h"
#include "platform/motion/backend/HeaderText.h"
#include "platform/ui/Clock.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tarvo::motion;
using backend::Backend;
using backend::BackendError;

// The library at `path` as the test sees it: its own handle keeps it loaded across the refusal,
// so the counters of the fake tell whether anything of it was called.
struct Peek {
    // RTLD_LOCAL keeps the library's symbols out of the global lookup, which matters because the
    // variants of the fake export the same names. The handle is null when the library cannot be
    // loaded.
    explicit Peek(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~Peek() { if (handle) dlclose(handle); }
    template <class T>
    T* symbol(const char* name) const { return static_cast<T*>(dlsym(handle, name)); }
    // Holds for the fake libraries alone: for a library without this symbol dlsym gives null, and
    // the dereference would crash.
    int calls() const { return *symbol<int>("tarvo_fake_calls"); }
    // Returns a copy, so a later call into the fake does not change text already taken.
    std::string last() const { return symbol<char>("tarvo_fake_last"); }
    void* handle;
};

// Gives the refusal text of a load. "(loaded)" matches none of the expected messages, so an
// unexpected success fails the comparison; an exception of another type passes through and fails
// the test.
std::string messageOf(const std::string& path) {
    try {
        Backend::load(path);
    } catch (const BackendError& e) {
        return e.what();
    }
    return "(loaded)";
}

std::string libmPath() {
    Dl_info info{};
    // std::cos is overloaded, so the cast picks the double version; dladdr then tells which loaded
    // file holds that address. This yields a real shared object that is no backend, without a
    // fixed system path.
    const auto cosine = static_cast<double (*)(double)>(&std::cos);
    if (!dladdr(reinterpret_cast<void*>(cosine), &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

struct TempFiles {
    std::filesystem::path folder;
    TempFiles() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvo-backend-XXXXXX").string();
        // mkdtemp replaces the X characters inside tmpl itself, hence the mutable string, and
        // returns a pointer into it; the path takes its copy before tmpl ends.
        folder = mkdtemp(tmpl.data());
        // The unnamed stream creates the file and closes it at the end of the statement, leaving
        // zero bytes.
        std::ofstream(folder / "empty.so");
        std::ofstream(folder / "notes.so") << "# not a library\n";
    }
    ~TempFiles() { std::filesystem::remove_all(folder); }
};

// A file that cannot be opened gives an empty string, so the comparison or search in the calling
// test fails instead of stopping here.
std::string slurp(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BackendHeader, IsTheOneMadeFromTheOperationsTable) {
    // After a change of the table: cmake --build build --target backend_header
    EXPECT_EQ(slurp(TARVO_BACKEND_HEADER), backend::backendHeaderText());
}

TEST(BackendHeader, EveryOperationIsDocumented) {
    const std::string doc = slurp(TARVO_BACKENDS_DOC);
// The search text includes the cell borders and backticks, so an operation whose name is part of a
// longer one is not taken as documented by the longer one's row.
#define TARVO_DOCUMENTED(NAME, ...) EXPECT_NE(doc.find("| `" #NAME "` |"), std::string::npos) << #NAME;
    TARVO_MOTION_OPS_EVERY(TARVO_DOCUMENTED)
#undef TARVO_DOCUMENTED
}

TEST(BackendLoad, RefusesWhatIsNotAWholeBackendOfThisVersionNamingFileAndFault) {
    TempFiles t;
    const std::string libm = libmPath();
    ASSERT_FALSE(libm.empty());
    struct Case {
        std::string path;
        std::string why;
        bool fake;  // a fake backend: nothing of it may have been called
    };
    // Each reason is searched as a part of the message, so it may stop early: the entry for
    // notes.so ends at the parenthesis, where the reason for the failed load follows.
    const std::vector<Case> cases = {
        {"/no/such/folder/backend.so", "cannot be opened (No such file or directory)", false},
        {t.folder.string(), "is not a regular file", false},
        {(t.folder / "empty.so").string(), "is an empty file, not a shared object", false},
        {(t.folder / "notes.so").string(), "is not a shared object that can be loaded (", false},
        {libm, "is not a Tarvo backend (it has no tarvo_backend_abi_version)", false},
        {NOT_A_BACKEND, "is not a Tarvo backend (it has no tarvo_backend_abi_version)", false},
        {FAKE_V2, "implements backend interface version 2, this program needs version 1", true},
        {FAKE_VERSION_FUNCTION, "has tarvo_backend_abi_version as a function; the backend interface has it as a "
                                "variable (const uint32_t)", true},
        {FAKE_LACKING, "lacks 1 function of the backend interface: tarvo_mcx4H_STOP_WAIT", true},
        {"", "no file named", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Must be opened before the load, so that the counter outlives a refusal that unloads the
        // library. Cases that are no fake open FAKE_OK merely as a stand-by, and its counter is
        // not read.
        Peek peek(c.fake ? c.path.c_str() : FAKE_OK);
        const std::string m = messageOf(c.path);
        // rfind with start position 0 can match at the beginning alone, so this tests the prefix.
        // For the empty path the prefix is "backend : ".
        EXPECT_EQ(m.rfind("backend " + c.path + ": ", 0), 0u) << m;
        EXPECT_NE(m.find(c.why), std::string::npos) << m;
        if (c.fake) {
            EXPECT_EQ(peek.calls(), 0);
        }
    }
}

TEST(BackendLoad, ABackendThatRefusesToOpenGivesItsReason) {
    // This variant has the right version and all functions, so loading succeeds; the refusal comes
    // from the string its open function returns, which open turns into an exception.
    auto b = Backend::load(FAKE_REFUSING);
    tarvo::ui::VirtualClock clock;
    const tarvo_host host{TARVO_BACKEND_ABI_VERSION, TARVO_HOST_VIRTUAL_CLOCK, &clock,
                          [](void* c) { return static_cast<tarvo::ui::Clock*>(c)->nowMs(); },
                          [](void* c, std::int32_t ms) { static_cast<tarvo::ui::Clock*>(c)->pause(ms); }};
    try {
        b->open(host);
        FAIL() << "opened";
    } catch (const BackendError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("backend ") + FAKE_REFUSING + ": cannot be opened: no controller answers");
    }
    EXPECT_FALSE(b->isOpen());
}

TEST(BackendCalls, EveryOperationReachesItsFunctionWithTheFamilysWidthsAndGivesItsResult) {
    auto b = Backend::load(FAKE_OK);
    // A second dlopen of the same file gives the library already loaded, so peek reads the very
    // variables that calls through the table change.
    Peek peek(FAKE_OK);
    tarvo::ui::VirtualClock clock;
    // Set to a value that differs from the fake's initial -1, so the later check proves that the
    // fake read this clock through the host callback.
    clock.advanceTo(1234);
    const tarvo_host host{TARVO_BACKEND_ABI_VERSION, TARVO_HOST_VIRTUAL_CLOCK, &clock,
                          [](void* c) { return static_cast<tarvo::ui::Clock*>(c)->nowMs(); },
                          [](void* c, std::int32_t ms) { static_cast<tarvo::ui::Clock*>(c)->pause(ms); }};
    b->open(host);
    EXPECT_EQ(b->name(), "fake");
    EXPECT_EQ(b->version(), "0.1");
    backend::BackendCalls calls(b->table());
    // Values that every narrower width cuts or clamps: 16-bit masks, 8-bit H masks, 16-bit offsets.
    const CallArgs raw{3, 0x1FF, 70000, -70000, 0x12345, -1, 300, 2147483647, -2147483647 - 1, 65536};
    int checked = 0;
    // For an operation the family has, the expected text comes from the raw arguments, while the
    // call receives the converted ones. The fake builds its text from what arrives in its own
    // parameters, so the texts agree just when the widths of the call text, the conversion and the
    // function signature agree.
    for (Family f : {Family::mcx2MF, Family::mcx4MF, Family::mcx4H}) {
#define TARVO_CHECK_OP(NAME, ...)                                                                  \
    if (familyHas(f, Op::NAME)) {                                                                 \
        SCOPED_TRACE(callText(f, Op::NAME, raw));                                                 \
        const CallArgs a = converted(f, Op::NAME, raw);                                           \
        EXPECT_EQ(calls.handle(f, Op::NAME, a), static_cast<std::int32_t>(Op::NAME));             \
        EXPECT_EQ(peek.last(), callText(f, Op::NAME, raw));                                       \
        ++checked;                                                                                 \
    }
        TARVO_MOTION_OPS_EVERY(TARVO_CHECK_OP)
#undef TARVO_CHECK_OP
    }
    EXPECT_EQ(checked, 39 + 58 + 58);  // every function of the header
    EXPECT_EQ(*peek.symbol<std::int64_t>("tarvo_fake_time"), 1234);  // the host's clock
    // The fake answers 0x100 times the slot, so slot 3 gives 0x300, the one address at which it
    // reads 'E'.
    EXPECT_EQ(b->table().GetSlotAddr(3), 0x300u);
    EXPECT_EQ(b->table().IoReadByte(0x300), 'E');
    b->close();
    EXPECT_EQ(peek.last(), "close");
}

} // namespace

#pragma once
// A backend library loaded from a shared object: checked before anything of it is called, its
// functions resolved by name into one table, opened with the program's clock.
#include "platform/motion/Families.h"
#include "platform/motion/backend/tarvo_backend.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace tarvo::motion::backend {

// Why a backend cannot be used; what() names the file and what is wrong.
class BackendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every function of the interface, as resolved from one backend.
struct Table {
    decltype(&tarvo_backend_name) name = nullptr;
    decltype(&tarvo_backend_version) version = nullptr;
    decltype(&tarvo_backend_open) open = nullptr;
    decltype(&tarvo_backend_close) close = nullptr;
    decltype(&tarvo_GetSlotAddr) GetSlotAddr = nullptr;
    decltype(&tarvo_IoReadByte) IoReadByte = nullptr;
#define TARVO_TABLE_MCX2(NAME, ...) decltype(&tarvo_mcx2MF_##NAME) mcx2MF_##NAME = nullptr;
#define TARVO_TABLE_MCX4MF(NAME, ...) decltype(&tarvo_mcx4MF_##NAME) mcx4MF_##NAME = nullptr;
#define TARVO_TABLE_MCX4H(NAME, ...) decltype(&tarvo_mcx4H_##NAME) mcx4H_##NAME = nullptr;
    TARVO_MOTION_OPS_MCX2(TARVO_TABLE_MCX2)
    TARVO_MOTION_OPS_MCX4MF(TARVO_TABLE_MCX4MF)
    TARVO_MOTION_OPS_MCX4H(TARVO_TABLE_MCX4H)
#undef TARVO_TABLE_MCX2
#undef TARVO_TABLE_MCX4MF
#undef TARVO_TABLE_MCX4H
};

class Backend {
public:
    // Loads and checks the shared object at `path`: it must exist and be a shared object, hold
    // tarvo_backend_abi_version equal to TARVO_BACKEND_ABI_VERSION and every function of the
    // interface. Nothing of it is called. Throws BackendError.
    static std::shared_ptr<Backend> load(const std::string& path);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Opens it with the host's callbacks (kept here until close). Throws BackendError with the
    // backend's own reason when it refuses.
    void open(const tarvo_host& host);
    bool isOpen() const { return open_; }
    // Closes it (once; also on destruction).
    void close();

    const std::string& path() const { return path_; }
    // The backend's name and version; valid once loaded.
    std::string name() const;
    std::string version() const;
    const Table& table() const { return table_; }
    // An optional symbol of the backend beyond the interface (an extension); nullptr if none.
    void* extension(const char* symbol) const;

private:
    Backend() = default;
    std::string path_;
    void* handle_ = nullptr;
    Table table_;
    tarvo_host host_{};
    bool open_ = false;
};

// The library calls in the program's generic form, sent to a backend's functions.
class BackendCalls final : public CallHandler {
public:
    explicit BackendCalls(const Table& table) : t_(table) {}
    std::int32_t handle(Family family, Op op, const CallArgs& args) override;

private:
    const Table& t_;
};

// The file name of the simulator backend and of the trace backend.
inline constexpr const char* kSimulatorFile = "tarvo-sim.so";
inline constexpr const char* kTraceFile = "tarvo-trace.so";

// Where a backend installed with the program lies: its folder beside the executable (the
// package's library folder, or backends/ of a build tree). Empty if neither holds it.
std::string installedBackend(const std::string& fileName);

} // namespace tarvo::motion::backend

/*
 * Loads a motion backend from a shared object and sends the program's generic calls to it. load
 * checks the file, then the interface version, then fills the table by symbol name, and any
 * failure ends in a BackendError. open hands over the host's callbacks and must come after load
 * and before the motion calls. BackendCalls picks a table entry by family and operation, and
 * invoke unpacks the arguments for it. It holds only a reference to the table, so the Backend must
 * outlive it.
 */
#include "platform/motion/backend/Backend.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tarvo::motion::backend {

namespace {

// A file name or a library's message as a message shows it: control bytes as \xNN.
std::string shown(const std::string& text) {
    std::string s;
    for (const char ch : text) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, cannot turn negative and pass
        // for control bytes.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            s += "\\x";
            // High half first: a newline, 0x0A, gives digits 0 and A, so it shows as \x0A.
            s += hex[c >> 4];
            s += hex[c & 15];
        } else {
            s += ch;
        }
    }
    return s;
}

// Only the path is escaped here; callers pass text that came from a library through shown first.
[[noreturn]] void refuse(const std::string& path, const std::string& what) {
    throw BackendError("backend " + shown(path) + ": " + what);
}

// Records a missing name instead of throwing, so that load can report all of them in one message.
template <class F>
void resolve(void* handle, F& slot, const char* symbol, std::vector<std::string>& missing) {
    // POSIX: a function's address comes back as void*.
    if (void* p = dlsym(handle, symbol)) slot = reinterpret_cast<F>(p);
    else missing.emplace_back(symbol);
}

// The parameter types tell each argument's width: the values are already the library's.
template <class... P, std::size_t... I>
std::int32_t invoke(std::int32_t (*fn)(P...), const CallArgs& a, std::index_sequence<I...>) {
    return fn(static_cast<P>(a.v[I])...);
}
template <class... P>
std::int32_t invoke(std::int32_t (*fn)(P...), const CallArgs& a) {
    return invoke(fn, a, std::index_sequence_for<P...>{});
}

} // namespace

std::shared_ptr<Backend> Backend::load(const std::string& path) {
    struct stat st {};
    if (path.empty()) refuse(path, "no file named");
    if (::stat(path.c_str(), &st) != 0) refuse(path, std::string("cannot be opened (") + std::strerror(errno) + ")");
    if (!S_ISREG(st.st_mode)) refuse(path, "is not a regular file");
    if (st.st_size == 0) refuse(path, "is an empty file, not a shared object");
    // A name without '/' would be searched in the system's library folders: always a path.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // Drops any error left by an earlier call, so that the text read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of a motion call;
    // RTLD_LOCAL keeps the backend's symbols from serving libraries loaded later.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        refuse(path, "is not a shared object that can be loaded (" + shown(e ? e : "unknown reason") + ")");
    }
    // From here b owns the handle: a refusal below destroys b, which unloads the library without
    // calling its close, as open_ is still false.
    std::shared_ptr<Backend> b(new Backend);
    b->path_ = path;
    b->handle_ = handle;
    const auto* abi = static_cast<const std::uint32_t*>(dlsym(handle, "tarvo_backend_abi_version"));
    if (!abi) refuse(path, "is not a Tarvo backend (it has no tarvo_backend_abi_version)");
    // The version is a variable: a function of that name would be read as its first code bytes.
    Dl_info info{};
    void* entry = nullptr;
    // If no symbol entry is found, this check is passed over and the version comparison decides.
    if (dladdr1(abi, &info, &entry, RTLD_DL_SYMENT) && entry &&
        (static_cast<const ElfW(Sym)*>(entry)->st_info & 0xf) == STT_FUNC)  // the symbol's type
        refuse(path, "has tarvo_backend_abi_version as a function; the backend interface has it as a variable "
                     "(const uint32_t)");
    if (*abi != TARVO_BACKEND_ABI_VERSION)
        refuse(path, "implements backend interface version " + std::to_string(*abi) + ", this program needs version " +
                         std::to_string(TARVO_BACKEND_ABI_VERSION));
    std::vector<std::string> missing;
    Table& t = b->table_;
    resolve(handle, t.name, "tarvo_backend_name", missing);
    resolve(handle, t.version, "tarvo_backend_version", missing);
    resolve(handle, t.open, "tarvo_backend_open", missing);
    resolve(handle, t.close, "tarvo_backend_close", missing);
    resolve(handle, t.GetSlotAddr, "tarvo_GetSlotAddr", missing);
    resolve(handle, t.IoReadByte, "tarvo_IoReadByte", missing);
// For mcx2MF_ and RESET_CARD this fills t.mcx2MF_RESET_CARD from the symbol
// tarvo_mcx2MF_RESET_CARD.
#define TARVO_RESOLVE(PREFIX, NAME) resolve(handle, t.PREFIX##NAME, "tarvo_" #PREFIX #NAME, missing);
#define TARVO_RESOLVE_MCX2(NAME, ...) TARVO_RESOLVE(mcx2MF_, NAME)
#define TARVO_RESOLVE_MCX4MF(NAME, ...) TARVO_RESOLVE(mcx4MF_, NAME)
#define TARVO_RESOLVE_MCX4H(NAME, ...) TARVO_RESOLVE(mcx4H_, NAME)
    TARVO_MOTION_OPS_MCX2(TARVO_RESOLVE_MCX2)
    TARVO_MOTION_OPS_MCX4MF(TARVO_RESOLVE_MCX4MF)
    TARVO_MOTION_OPS_MCX4H(TARVO_RESOLVE_MCX4H)
#undef TARVO_RESOLVE_MCX2
#undef TARVO_RESOLVE_MCX4MF
#undef TARVO_RESOLVE_MCX4H
#undef TARVO_RESOLVE
    if (!missing.empty()) {
        std::string list;
        constexpr std::size_t kNamed = 5;
        // With 7 missing, five are named and " and 2 more" follows.
        for (std::size_t i = 0; i < missing.size() && i < kNamed; ++i) list += (i ? ", " : "") + missing[i];
        if (missing.size() > kNamed) list += " and " + std::to_string(missing.size() - kNamed) + " more";
        refuse(path, "lacks " + std::to_string(missing.size()) + " function" + (missing.size() > 1 ? "s" : "") +
                         " of the backend interface: " + list);
    }
    return b;
}

Backend::~Backend() {
    close();
    // Comes after close(), which still runs code of the library.
    if (handle_) dlclose(handle_);
}

void Backend::open(const tarvo_host& host) {
    if (open_) return;
    // The backend gets a pointer to this member, not to the caller's struct, so the pointer stays
    // valid after open returns.
    host_ = host;
    // A refusal throws before open_ is set, so close() will not call a backend that never opened.
    if (const char* why = table_.open(&host_)) refuse(path_, "cannot be opened: " + shown(why));
    open_ = true;
}

void Backend::close() {
    if (!open_) return;
    // Cleared before the call, so that a second close() does nothing.
    open_ = false;
    table_.close();
}

std::string Backend::name() const {
    const char* s = table_.name ? table_.name() : nullptr;
    return shown(s ? s : "");
}

std::string Backend::version() const {
    const char* s = table_.version ? table_.version() : nullptr;
    return shown(s ? s : "");
}

void* Backend::extension(const char* symbol) const { return handle_ ? dlsym(handle_, symbol) : nullptr; }

// The family is chosen first because each has its own operations and argument widths; an operation
// that the family lacks returns 0 without reaching the backend.
std::int32_t BackendCalls::handle(Family family, Op op, const CallArgs& a) {
#define TARVO_CASE_MCX2(NAME, ...) \
    case Op::NAME: return invoke(t_.mcx2MF_##NAME, a);
#define TARVO_CASE_MCX4MF(NAME, ...) \
    case Op::NAME: return invoke(t_.mcx4MF_##NAME, a);
#define TARVO_CASE_MCX4H(NAME, ...) \
    case Op::NAME: return invoke(t_.mcx4H_##NAME, a);
    switch (family) {
    case Family::mcx2MF:
        switch (op) {
            TARVO_MOTION_OPS_MCX2(TARVO_CASE_MCX2)
        default: return 0;
        }
    case Family::mcx4MF:
        switch (op) {
            TARVO_MOTION_OPS_MCX4MF(TARVO_CASE_MCX4MF)
        default: return 0;
        }
    case Family::mcx4H:
        switch (op) {
            TARVO_MOTION_OPS_MCX4H(TARVO_CASE_MCX4H)
        default: return 0;
        }
    }
#undef TARVO_CASE_MCX2
#undef TARVO_CASE_MCX4MF
#undef TARVO_CASE_MCX4H
    return 0;
}

std::string installedBackend(const std::string& fileName) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the program's own path there is no folder to search from, so the answer is empty.
    if (ec) return {};
    for (const char* folder : {TARVO_BACKEND_FOLDER_FROM_PROGRAM, "backends"}) {
        const std::filesystem::path p = exe.parent_path() / folder / fileName;
        // The first folder holding the file wins. Passing ec makes a failed lookup count as not
        // found instead of throwing, and lexically_normal folds any ".." by text alone.
        if (std::filesystem::is_regular_file(p, ec)) return p.lexically_normal().string();
    }
    return {};
}

} // namespace tarvo::motion::backend

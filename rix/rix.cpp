// The rix C interface over Duktape.
//
// Sections: state and heap / guarded calls / host-function trampoline / stack and push /
// read / fields / calls and dumps / references / registration / collection pacing.
//
// Error model. Duktape is compiled as C++ with C++ exceptions as its error mechanism, so a
// script error raised inside a host function unwinds the host's frames like any exception.
// Outside a script call (depth 0) there is no catch point and an error would be fatal, so the
// entry points that can fail run through `Guarded`, which uses duk_safe_call at depth 0 and
// calls straight through otherwise (the error then belongs to the calling script).
#include "rix/rix.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <exception>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <zlib.h>

#include "duktape.h"

// Appended to Duktape's source (see CMakeLists.txt): it needs the internal object layout.
extern "C" int rix_duk_is_proxy(duk_context* ctx, duk_idx_t idx);

namespace {

// Collection pacing: a full collection after this many fixed steps, or earlier once this many
// bytes were requested from the allocator since the last one (reference counting frees most
// garbage at once; the collector is for cycles and finalizable objects).
constexpr int GC_STEP_INTERVAL = 300;
constexpr size_t GC_BYTES_THRESHOLD = 8u << 20;

// Dump header: marker, format version, payload length (LE32), CRC-32 of the payload (LE32).
constexpr unsigned char DUMP_VERSION = 1;
constexpr size_t DUMP_HEADER = 10;
constexpr unsigned char DUK_DUMP_MARKER = 0xBF;

// Magic values of host functions: index into the state's function table, or this sentinel for
// functions whose pointer lives in a hidden field (table full).
constexpr int MAGIC_IN_FIELD = -32768;
constexpr int MAX_TABLE_FUNCS = 32768; // indices 0..32767: magic is 16-bit signed
const char* const FN_FIELD = DUK_HIDDEN_SYMBOL("rixfn");
const char* const REFS_KEY = DUK_HIDDEN_SYMBOL("rixrefs");

enum class RegKind { Root, Module, Class, Enum };

struct RegFrame {
    RegKind kind;
    duk_idx_t obj;   // module object, class constructor or enumeration object
    duk_idx_t proto; // class prototype (classes only)
};

} // namespace

struct rix_state {
    duk_context* duk = nullptr;
    int depth = 0; // host-function calls and pcalls in progress

    std::vector<rix_cfunction> funcs;
    std::unordered_map<rix_cfunction, int> funcIndex;

    bool hasPending = false; // throwerr called in the current host function
    std::string pending;
    std::string lastError;

    void* refs = nullptr; // heap pointer of the reference array (kept alive by the stash)
    std::vector<int> freeRefs;
    int nextRef = 1;

    std::vector<RegFrame> reg;
    duk_idx_t regBase = -1;

    // Function objects made by `setcfin`, kept alive by an array in the stash.
    std::unordered_map<rix_cfunction, void*> finalizers;
    void* finalizerKeep = nullptr;

    // Pacing (main thread only, like the rest of the state).
    size_t allocatedSinceGc = 0;
    int stepsSinceGc = 0;

    // Texts handed to host code in standard UTF-8 where the engine's own form differs (see
    // `HostText`). Each on the heap, so that earlier texts stay put while later ones are added;
    // each host call drops what it added when it returns, a script call from host level the rest.
    std::vector<std::unique_ptr<std::string>> texts;

    // The watchdog: a script call entered from host level may run `budget` seconds (0: no
    // limit). `armed` while such a call runs; `timedOut` once its deadline passed, until the call
    // has unwound (the executor keeps raising the timeout until every catch point is passed).
    // The deadline is taken at the executor's first check in the call (a call too short to
    // reach one never reads the clock), which is at most one check interval after its start.
    double budget = 0;
    bool armed = false;
    bool deadlineSet = false;
    bool timedOut = false;
    std::chrono::steady_clock::time_point deadline;
};

namespace {

// Live contexts, for rix_update / rix_pause / rix_resume, which take no context.
std::mutex liveLock;
std::vector<rix_state*> live; // guarded by liveLock
bool paused = false;          // guarded by liveLock

// ---- heap -------------------------------------------------------------------------------

void* Alloc(void* udata, duk_size_t size)
{
    static_cast<rix_state*>(udata)->allocatedSinceGc += size;
    return std::malloc(size);
}

void* Realloc(void* udata, void* ptr, duk_size_t size)
{
    static_cast<rix_state*>(udata)->allocatedSinceGc += size;
    return std::realloc(ptr, size);
}

void Free(void*, void* ptr) { std::free(ptr); }

[[noreturn]] void Fatal(void*, const char* msg)
{
    // Only reached on an internal inconsistency: every error path is caught above this.
    std::fprintf(stderr, "rix: fatal script engine error: %s\n", msg ? msg : "(none)");
    std::fflush(stderr);
    std::abort();
}

inline rix_state* StateOf(duk_context* d)
{
    duk_memory_functions f;
    duk_get_memory_functions(d, &f);
    return static_cast<rix_state*>(f.udata);
}

// ---- text forms -------------------------------------------------------------------------
//
// Host code speaks standard UTF-8. Duktape keeps strings in its own form: characters outside the
// basic plane as two 3-byte surrogate halves (CESU-8), and strings whose first byte is 0x80-0x82
// or 0xFF are its internal keys and symbols. Every text crossing converts: towards the engine,
// 4-byte sequences become surrogate pairs and invalid UTF-8 becomes U+FFFD (so no outside text can
// name an internal key); towards the host, surrogate pairs become 4-byte sequences and anything
// that is not a character (a lone surrogate, a symbol's prefix byte) becomes U+FFFD.

constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";

inline bool AllAscii(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

// Decodes one sequence at p[0..n): the code point and its length, or -1 (length: the maximal
// invalid prefix, at least 1). Surrogate code points decode (the engine form needs them);
// overlong forms and values above U+10FFFF do not.
inline int32_t DecodeOne(const unsigned char* p, size_t n, size_t& len)
{
    unsigned char b = p[0];
    len = 1;
    if (b < 0x80)
        return b;
    int need;
    uint32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        cp = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        cp = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        if (b == 0xF4)
            hi = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k <= need; ++k) {
        if (static_cast<size_t>(k) >= n)
            return -1;
        unsigned char c = p[k];
        if (c < lo || c > hi)
            return -1;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (c & 0x3F);
        len = static_cast<size_t>(k) + 1;
    }
    return static_cast<int32_t>(cp);
}

inline void Encode(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Standard UTF-8 -> engine form. Returns false (out untouched) when the text needs no change.
bool EngineForm(const char* text, size_t n, std::string& out)
{
    if (AllAscii(text, n))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    bool changed = false;
    for (size_t i = 0; i < n;) {
        size_t len;
        int32_t cp = DecodeOne(p + i, n - i, len);
        if (cp < 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp >= 0x10000) {
            changed = true;
            break;
        }
        i += len;
    }
    if (!changed)
        return false;
    out.clear();
    out.reserve(n + 8);
    for (size_t i = 0; i < n;) {
        size_t len;
        int32_t cp = DecodeOne(p + i, n - i, len);
        if (cp < 0 || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += REPLACEMENT;
        } else if (cp >= 0x10000) {
            uint32_t v = static_cast<uint32_t>(cp) - 0x10000;
            Encode(out, 0xD800 + (v >> 10));
            Encode(out, 0xDC00 + (v & 0x3FF));
        } else {
            out.append(text + i, len);
        }
        i += len;
    }
    return true;
}

// Engine form -> standard UTF-8. Returns false (out untouched) when the text needs no change.
bool HostForm(const char* text, size_t n, std::string& out)
{
    if (AllAscii(text, n))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    bool changed = false;
    for (size_t i = 0; i < n;) {
        size_t len;
        int32_t cp = DecodeOne(p + i, n - i, len);
        if (cp < 0 || (cp >= 0xD800 && cp <= 0xDFFF)) {
            changed = true;
            break;
        }
        i += len;
    }
    if (!changed)
        return false;
    out.clear();
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        size_t len;
        int32_t cp = DecodeOne(p + i, n - i, len);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + len < n) {
            size_t len2;
            int32_t low = DecodeOne(p + i + len, n - i - len, len2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                Encode(out, 0x10000 + ((static_cast<uint32_t>(cp) - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00));
                i += len + len2;
                continue;
            }
        }
        if (cp < 0 || (cp >= 0xD800 && cp <= 0xDFFF))
            out += REPLACEMENT;
        else
            out.append(text + i, len);
        i += len;
    }
    return true;
}

// Pushes host text as an engine string.
void PushHostText(duk_context* d, const char* text, size_t n)
{
    std::string conv;
    if (EngineForm(text, n, conv))
        duk_push_lstring(d, conv.data(), conv.size());
    else
        duk_push_lstring(d, text, n);
}

// Host text for an engine string's bytes: the bytes themselves when they are standard UTF-8
// already, else a converted copy kept in the state (see `texts`).
const char* HostText(rix_state* s, const char* text, size_t n, size_t* outLen)
{
    std::string conv;
    if (text == nullptr || !HostForm(text, n, conv)) {
        if (outLen)
            *outLen = text ? n : 0;
        return text ? text : "";
    }
    s->texts.push_back(std::make_unique<std::string>(std::move(conv)));
    if (outLen)
        *outLen = s->texts.back()->size();
    return s->texts.back()->c_str();
}

// A key given by host code, in engine form (a key from outside can never name an internal one).
struct EngineKey {
    explicit EngineKey(const char* key)
    {
        if (key != nullptr && EngineForm(key, std::strlen(key), conv))
            key = conv.c_str();
        value = key;
    }
    const char* value;
    std::string conv;
};

// ---- watchdog ----------------------------------------------------------------------------

// Arms the deadline for a script call entered from host level (nested calls share it); the
// outermost one disarms it again once it has unwound.
struct Watch {
    explicit Watch(rix_state* s) : s(s), outermost(!s->armed)
    {
        if (outermost && s->budget > 0) {
            s->armed = true;
            s->deadlineSet = false;
            s->timedOut = false;
        } else {
            outermost = false;
        }
    }
    ~Watch()
    {
        if (outermost) {
            s->armed = false;
            s->timedOut = false;
        }
    }
    rix_state* s;
    bool outermost;
};

std::string BudgetText(double seconds)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "script call ran longer than its time budget of %.0f ms", seconds * 1000.0);
    return buf;
}

// After a failed call: an error raised by the watchdog gets a message naming the budget.
void NameTimeout(rix_state* s)
{
    duk_context* d = s->duk;
    if (!s->timedOut || !duk_is_error(d, -1))
        return;
    std::string text = BudgetText(s->budget);
    duk_dup_top(d);
    duk_safe_call(
        d,
        [](duk_context* c, void* u) -> duk_ret_t {
            duk_push_string(c, static_cast<const std::string*>(u)->c_str());
            duk_put_prop_string(c, -2, "message");
            return 0;
        },
        &text, 1, 1);
    duk_pop(d);
}

// ---- guarded calls ----------------------------------------------------------------------

struct DepthScope {
    explicit DepthScope(rix_state* s) : s(s) { ++s->depth; }
    ~DepthScope() { --s->depth; }
    rix_state* s;
};

// Runs f(d), which consumes `nargs` values from the top and returns how many results it
// pushed (up to `nrets`). At depth 0 it runs protected: on an error `lastError` is set and the
// results are padded with undefined, so the stack effect is always "-nargs +nrets".
template <typename F>
bool Guarded(rix_state* s, int nargs, int nrets, F&& f)
{
    duk_context* d = s->duk;
    if (s->depth > 0) {
        int n = f(d);
        for (; n < nrets; ++n)
            duk_push_undefined(d);
        return true;
    }
    auto tramp = [](duk_context* c, void* u) -> duk_ret_t { return (*static_cast<F*>(u))(c); };
    if (!duk_check_stack(d, nrets + 2)) {
        s->lastError = "value stack full";
        duk_pop_n(d, std::min<int>(nargs, duk_get_top(d)));
        return false;
    }
    int want = nrets > 0 ? nrets : 1;
    Watch watch(s); // a getter or conversion may run script code
    duk_int_t rc = duk_safe_call(d, tramp, &f, nargs, want);
    if (rc != DUK_EXEC_SUCCESS) {
        if (want == 1)
            NameTimeout(s);
        s->lastError = duk_safe_to_stacktrace(d, -want);
        std::string conv;
        if (HostForm(s->lastError.data(), s->lastError.size(), conv))
            s->lastError = std::move(conv);
        duk_push_undefined(d);
        duk_replace(d, -want - 1);
    }
    if (nrets == 0)
        duk_pop(d);
    return rc == DUK_EXEC_SUCCESS;
}

// ---- host-function trampoline ----------------------------------------------------------

duk_ret_t Trampoline(duk_context* d)
{
    rix_state* s = StateOf(d);
    int magic = duk_get_current_magic(d);
    rix_cfunction fn;
    if (magic != MAGIC_IN_FIELD) {
        fn = s->funcs[static_cast<size_t>(magic)];
    } else {
        duk_push_current_function(d);
        duk_get_prop_string(d, -1, FN_FIELD);
        fn = reinterpret_cast<rix_cfunction>(duk_get_pointer(d, -1));
        duk_pop_2(d);
        if (fn == nullptr)
            return duk_error(d, DUK_ERR_ERROR, "rix: host function lost");
    }

    // A coroutine runs on its own Duktape thread: entry points must use that one meanwhile.
    // The pending error belongs to one host call: a nested call (the host function running a
    // script that calls another host function) neither sees nor clears the outer one's.
    struct Scope {
        rix_state* s;
        duk_context* outer;
        bool outerPending;
        std::string outerMessage;
        size_t texts;
        Scope(rix_state* s, duk_context* d)
            : s(s), outer(s->duk), outerPending(s->hasPending), texts(s->texts.size())
        {
            if (outerPending)
                outerMessage = std::move(s->pending);
            s->duk = d;
            ++s->depth;
            s->hasPending = false;
        }
        ~Scope()
        {
            while (s->texts.size() > texts)
                s->texts.pop_back();
            --s->depth;
            s->duk = outer;
            s->hasPending = outerPending;
            if (outerPending)
                s->pending = std::move(outerMessage);
        }
    };
    int r;
    bool raise = false;
    std::string message;
    {
        Scope scope(s, d);
        try {
            r = fn(s);
        } catch (const std::exception& e) {
            s->pending = e.what();
            s->hasPending = true;
            r = RIX_THROW;
        }
        if (s->hasPending) {
            raise = true;
            message = std::move(s->pending);
        }
    }
    // Raised only now, with no host frame left to skip.
    if (raise) {
        std::string conv;
        if (EngineForm(message.data(), message.size(), conv))
            message = std::move(conv);
        duk_push_error_object(d, DUK_ERR_ERROR, "%s", message.c_str());
        return duk_throw(d);
    }
    return r > 0 ? 1 : 0;
}

int FuncMagic(rix_state* s, rix_cfunction fn)
{
    auto it = s->funcIndex.find(fn);
    if (it != s->funcIndex.end())
        return it->second;
    if (static_cast<int>(s->funcs.size()) >= MAX_TABLE_FUNCS)
        return MAGIC_IN_FIELD;
    int index = static_cast<int>(s->funcs.size());
    s->funcs.push_back(fn);
    int magic = index;
    s->funcIndex.emplace(fn, magic);
    return magic;
}

// Pushes a Duktape function calling `fn`. Needs one free stack slot plus one.
void PushHostFunction(rix_state* s, rix_cfunction fn, int nargs)
{
    duk_context* d = s->duk;
    duk_push_c_function(d, Trampoline, nargs < 0 ? DUK_VARARGS : nargs);
    int magic = FuncMagic(s, fn);
    duk_set_magic(d, -1, magic);
    if (magic == MAGIC_IN_FIELD) {
        duk_push_pointer(d, reinterpret_cast<void*>(fn));
        duk_put_prop_string(d, -2, FN_FIELD);
    }
}

// Inside a script call an overflow raises a RangeError in the calling script by itself; at host
// level there is no catch point, so room is checked first.
inline bool Reserve(rix_state* s, int n)
{
    if (s->depth > 0 || duk_check_stack(s->duk, n))
        return true;
    s->lastError = "value stack full";
    return false;
}

bool ValidIndex(rix_state* s, int idx) { return duk_is_valid_index(s->duk, idx) != 0; }

// Raises a script error inside a host call; at host level records it.
void Fail(rix_state* s, const char* msg)
{
    if (s->depth > 0)
        duk_error(s->duk, DUK_ERR_TYPE_ERROR, "%s", msg);
    s->lastError = msg;
}

uint32_t ReadLe32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteLe32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

duk_ret_t PrintBuiltin(duk_context* d)
{
    int n = duk_get_top(d);
    std::string line;
    for (int i = 0; i < n; ++i) {
        if (i)
            line += ' ';
        size_t n = 0;
        const char* t = duk_safe_to_lstring(d, i, &n);
        std::string conv;
        if (HostForm(t, n, conv))
            line += conv;
        else
            line.append(t, n);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return 0;
}

duk_ret_t GcBuiltin(duk_context* d)
{
    // Inside a script call the collector does not run finalizers of objects still on the
    // call stack; a second pass picks up what the first one made unreachable.
    duk_gc(d, 0);
    duk_gc(d, 0);
    return 0;
}

// The constructor of a class registered without one: `new` is refused, while a subclass's
// constructor calling it on its own object (`Base.call(this)`) passes.
duk_ret_t NoConstructor(duk_context* d)
{
    if (duk_is_constructor_call(d))
        return duk_error(d, DUK_ERR_TYPE_ERROR, "class cannot be constructed from scripts");
    return 0;
}

} // namespace

namespace {
// Pops the top value; stores it with `put` when idx is an object.
template <typename Put>
int PutField(rix_state* s, int idx, Put&& put)
{
    duk_context* d = s->duk;
    if (duk_get_top(d) < 1)
        return 0;
    if (!ValidIndex(s, idx) || !duk_is_object(d, idx) || duk_normalize_index(d, idx) == duk_get_top(d) - 1) {
        duk_pop(d);
        Fail(s, "field store: target is not an object");
        return 0;
    }
    if (!Reserve(s, 4)) {
        duk_pop(d);
        return 0;
    }
    idx = duk_normalize_index(d, idx);
    return Guarded(s, 1, 0, [&](duk_context* c) {
        put(c, idx);
        return 0;
    }) ? 1 : 0;
}
} // namespace

extern "C" {

// ---- Heap -----------------------------------------------------------------------------------

rix_state* create(void)
{
    auto* s = new (std::nothrow) rix_state;
    if (s == nullptr)
        return nullptr;
    s->duk = duk_create_heap(Alloc, Realloc, Free, s, Fatal);
    if (s->duk == nullptr) {
        delete s;
        return nullptr;
    }
    // Scripts are downloaded code: they get no handle on the engine's introspection (finalizers,
    // the call stack, internal buffers, decoding of internal forms, compaction, heap info). Of
    // the built-in `Duktape` object only the coroutines stay, in a frozen object of their own.
    // Host code keeps all of it through the C interface (the stash, finalizers set from C).
    if (duk_safe_call(
            s->duk,
            [](duk_context* d, void*) -> duk_ret_t {
                duk_push_global_object(d);
                duk_get_prop_string(d, -1, "Duktape");
                duk_push_bare_object(d);
                duk_get_prop_string(d, -2, "Thread");
                duk_put_prop_string(d, -2, "Thread");
                duk_get_prop_string(d, -2, "version");
                duk_put_prop_string(d, -2, "version");
                duk_freeze(d, -1);
                duk_push_string(d, "Duktape");
                duk_swap_top(d, -2);
                duk_def_prop(d, -4, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_CLEAR_WRITABLE | DUK_DEFPROP_CLEAR_ENUMERABLE |
                                        DUK_DEFPROP_CLEAR_CONFIGURABLE | DUK_DEFPROP_FORCE);
                duk_pop_2(d);
                return 0;
            },
            nullptr, 0, 1) != DUK_EXEC_SUCCESS) {
        duk_destroy_heap(s->duk);
        delete s;
        return nullptr;
    }
    duk_pop(s->duk);
    std::lock_guard lock(liveLock);
    live.push_back(s);
    return s;
}

void destroy(rix_state* s)
{
    if (s == nullptr)
        return;
    {
        std::lock_guard lock(liveLock);
        live.erase(std::remove(live.begin(), live.end(), s), live.end());
    }
    // Finalizers run during heap destruction and may call back into the state.
    duk_destroy_heap(s->duk);
    delete s;
}

void refsetup(rix_state* s)
{
    if (s->refs != nullptr || !Reserve(s, 3))
        return;
    duk_context* d = s->duk;
    duk_push_global_stash(d);
    duk_push_bare_array(d);
    s->refs = duk_get_heapptr(d, -1);
    duk_put_prop_string(d, -2, REFS_KEY);
    duk_pop(d);
}

void rix_register(rix_state* s)
{
    if (!Reserve(s, 4))
        return;
    Guarded(s, 0, 0, [](duk_context* d) {
        duk_push_global_object(d);
        duk_push_c_function(d, PrintBuiltin, DUK_VARARGS);
        duk_put_prop_string(d, -2, "print");
        duk_push_object(d);
        duk_push_c_function(d, GcBuiltin, 0);
        duk_put_prop_string(d, -2, "gc");
        duk_push_string(d, "rix 1 (Duktape " DUK_GIT_DESCRIBE ")");
        duk_put_prop_string(d, -2, "version");
        duk_put_prop_string(d, -2, "rix");
        duk_pop(d);
        return 0;
    });
}

void rix_gc(rix_state* s)
{
    if (s == nullptr)
        return;
    duk_gc(s->duk, 0);
    duk_gc(s->duk, 0);
    s->allocatedSinceGc = 0;
    s->stepsSinceGc = 0;
}

void rix_update(void)
{
    std::vector<rix_state*> due;
    {
        std::lock_guard lock(liveLock);
        if (paused)
            return;
        for (rix_state* s : live) {
            ++s->stepsSinceGc;
            if (s->depth == 0 &&
                (s->stepsSinceGc >= GC_STEP_INTERVAL || s->allocatedSinceGc >= GC_BYTES_THRESHOLD))
                due.push_back(s);
        }
    }
    for (rix_state* s : due) {
        duk_gc(s->duk, 0);
        s->allocatedSinceGc = 0;
        s->stepsSinceGc = 0;
    }
}

void rix_pause(void)
{
    std::vector<rix_state*> all;
    {
        std::lock_guard lock(liveLock);
        paused = true;
        all = live;
    }
    for (rix_state* s : all)
        if (s->depth == 0)
            rix_gc(s);
}

void rix_resume(void)
{
    std::lock_guard lock(liveLock);
    paused = false;
}

// ---- Stack ----------------------------------------------------------------------------------

int gettop(rix_state* s) { return duk_get_top(s->duk); }

void pop(rix_state* s) { popn(s, 1); }

void popn(rix_state* s, int n)
{
    if (n <= 0)
        return;
    if (n > duk_get_top(s->duk)) {
        Fail(s, "pop: not that many values on the stack");
        n = duk_get_top(s->duk);
    }
    duk_pop_n(s->duk, n);
}

void rix_clone(rix_state* s, int idx)
{
    if (!Reserve(s, 1))
        return;
    if (ValidIndex(s, idx))
        duk_dup(s->duk, idx);
    else
        duk_push_undefined(s->duk);
}

void uremove(rix_state* s, int idx)
{
    if (ValidIndex(s, idx))
        duk_remove(s->duk, idx);
    else
        Fail(s, "remove: invalid stack index");
}

// ---- Push -----------------------------------------------------------------------------------

void pushnull(rix_state* s)
{
    if (Reserve(s, 1))
        duk_push_null(s->duk);
}

void pushbool(rix_state* s, int b)
{
    if (Reserve(s, 1))
        duk_push_boolean(s->duk, b != 0);
}

void pushint(rix_state* s, int32_t v)
{
    if (Reserve(s, 1))
        duk_push_int(s->duk, v);
}

void pushnum(rix_state* s, double v)
{
    if (Reserve(s, 1))
        duk_push_number(s->duk, v);
}

void pushstr(rix_state* s, const char* str)
{
    if (!Reserve(s, 1))
        return;
    if (str == nullptr)
        duk_push_null(s->duk);
    else
        PushHostText(s->duk, str, std::strlen(str));
}

void pushlstr(rix_state* s, const char* str, size_t len)
{
    if (Reserve(s, 1))
        PushHostText(s->duk, str == nullptr ? "" : str, str == nullptr ? 0 : len);
}

void pushlstrd(rix_state* s, const void* p, size_t len)
{
    if (!Reserve(s, 1))
        return;
    void* dst = duk_push_fixed_buffer(s->duk, len);
    if (len > 0 && p != nullptr)
        std::memcpy(dst, p, len);
}

void pushobj(rix_state* s)
{
    if (Reserve(s, 1))
        duk_push_object(s->duk);
}

void pusharr(rix_state* s)
{
    if (Reserve(s, 1))
        duk_push_array(s->duk);
}

void pushptr(rix_state* s, void* heapPtr)
{
    if (!Reserve(s, 1))
        return;
    if (heapPtr == nullptr)
        duk_push_null(s->duk);
    else
        duk_push_heapptr(s->duk, heapPtr);
}

void pushref(rix_state* s, int ref)
{
    if (!Reserve(s, 2))
        return;
    duk_context* d = s->duk;
    if (s->refs == nullptr || ref <= 0) {
        duk_push_undefined(d);
        return;
    }
    duk_push_heapptr(d, s->refs);
    duk_get_prop_index(d, -1, static_cast<duk_uarridx_t>(ref));
    duk_remove(d, -2);
}

void pushself(rix_state* s)
{
    if (Reserve(s, 1))
        duk_push_this(s->duk);
}

void pushstash(rix_state* s)
{
    if (Reserve(s, 1))
        duk_push_global_stash(s->duk);
}

void pushglobalobj(rix_state* s)
{
    if (Reserve(s, 1))
        duk_push_global_object(s->duk);
}

void pushcfun(rix_state* s, rix_cfunction fn, int nargs)
{
    if (!Reserve(s, 2))
        return;
    if (fn == nullptr)
        duk_push_null(s->duk);
    else
        PushHostFunction(s, fn, nargs);
}

int push_type(rix_state* s, const char* path)
{
    if (path == nullptr || *path == '\0')
        return -2;
    if (!Reserve(s, 4))
        return -3;
    std::string p(path);
    bool found = false;
    Guarded(s, 0, 1, [&](duk_context* d) {
        duk_push_global_object(d);
        size_t start = 0;
        while (true) {
            size_t dot = p.find('.', start);
            std::string seg = p.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            if (seg.empty() || !duk_get_prop_lstring(d, -1, seg.data(), seg.size()) ||
                !duk_is_object(d, -1)) {
                duk_pop_2(d);
                return 0;
            }
            duk_remove(d, -2);
            if (dot == std::string::npos)
                break;
            start = dot + 1;
        }
        found = true;
        return 1;
    });
    if (!found) {
        duk_pop(s->duk);
        return -1;
    }
    return 0;
}

// ---- Read -----------------------------------------------------------------------------------

int gettype(rix_state* s, int idx) { return duk_get_type(s->duk, idx); }
int isarr(rix_state* s, int idx) { return duk_is_array(s->duk, idx); }
int isfun(rix_state* s, int idx) { return duk_is_callable(s->duk, idx); }
int isnum(rix_state* s, int idx) { return duk_is_number(s->duk, idx); }
int isobj(rix_state* s, int idx) { return duk_is_object(s->duk, idx); }
int isstr(rix_state* s, int idx) { return duk_is_string(s->duk, idx); }
int isproxy(rix_state* s, int idx) { return ValidIndex(s, idx) && rix_duk_is_proxy(s->duk, idx); }
int isnil(rix_state* s, int idx) { return duk_is_null_or_undefined(s->duk, idx) || !duk_is_valid_index(s->duk, idx); }

int reqbool(rix_state* s, int idx)
{
    if (s->depth > 0)
        return duk_require_boolean(s->duk, idx);
    if (!duk_is_boolean(s->duk, idx)) {
        Fail(s, "boolean required");
        return 0;
    }
    return duk_get_boolean(s->duk, idx);
}

int32_t reqint(rix_state* s, int idx)
{
    double v = reqnum(s, idx);
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

double reqnum(rix_state* s, int idx)
{
    if (s->depth > 0)
        return duk_require_number(s->duk, idx);
    if (!duk_is_number(s->duk, idx)) {
        Fail(s, "number required");
        return 0;
    }
    return duk_get_number(s->duk, idx);
}

const char* reqlstr(rix_state* s, int idx, size_t* len)
{
    if (len)
        *len = 0;
    duk_size_t n = 0;
    const char* text;
    if (s->depth > 0) {
        text = duk_require_lstring(s->duk, idx, &n);
    } else {
        if (!duk_is_string(s->duk, idx)) {
            Fail(s, "string required");
            return "";
        }
        text = duk_get_lstring(s->duk, idx, &n);
    }
    return HostText(s, text, n, len);
}

const char* reqstr(rix_state* s, int idx) { return reqlstr(s, idx, nullptr); }

const char* tostr(rix_state* s, int idx)
{
    duk_context* d = s->duk;
    if (!ValidIndex(s, idx))
        return "";
    duk_size_t n = 0;
    if (duk_is_string(d, idx)) {
        const char* text = duk_get_lstring(d, idx, &n);
        return HostText(s, text, n, nullptr);
    }
    if (!Reserve(s, 3))
        return "";
    idx = duk_normalize_index(d, idx);
    // Safe at any depth: a throwing toString gives the text of that error instead.
    {
        Watch watch(s); // a script toString may loop
        duk_safe_to_stacktrace(d, idx);
    }
    const char* text = duk_get_lstring(d, idx, &n);
    return HostText(s, text, n, nullptr);
}

void* tobuf(rix_state* s, int idx, size_t* len)
{
    if (len)
        *len = 0;
    if (!ValidIndex(s, idx) || !Reserve(s, 3))
        return nullptr;
    duk_context* d = s->duk;
    idx = duk_normalize_index(d, idx);
    void* data = nullptr;
    duk_size_t size = 0;
    if (duk_is_string(d, idx)) {
        // A string gives its standard UTF-8 bytes.
        duk_size_t n = 0;
        const char* text = duk_get_lstring(d, idx, &n);
        std::string conv;
        if (HostForm(text, n, conv)) {
            data = duk_push_fixed_buffer(d, conv.size());
            if (!conv.empty())
                std::memcpy(data, conv.data(), conv.size());
            duk_replace(d, idx);
            if (len)
                *len = conv.size();
            return data;
        }
    }
    if (!Guarded(s, 0, 0, [&](duk_context* c) {
            data = duk_to_buffer(c, idx, &size);
            return 0;
        }))
        return nullptr;
    if (len)
        *len = size;
    return data;
}

void* getptr(rix_state* s, int idx) { return duk_get_heapptr(s->duk, idx); }

void* toptr(rix_state* s, int idx)
{
    if (duk_is_pointer(s->duk, idx))
        return duk_get_pointer(s->duk, idx);
    return duk_get_heapptr(s->duk, idx);
}

size_t getlen(rix_state* s, int idx)
{
    duk_context* d = s->duk;
    switch (duk_get_type(d, idx)) {
    case DUK_TYPE_STRING: {
        duk_size_t n = 0;
        duk_get_lstring(d, idx, &n);
        return n;
    }
    case DUK_TYPE_BUFFER: {
        duk_size_t n = 0;
        duk_get_buffer(d, idx, &n);
        return n;
    }
    case DUK_TYPE_OBJECT:
        if (duk_is_array(d, idx))
            return duk_get_length(d, idx);
        if (duk_is_buffer_data(d, idx)) {
            duk_size_t n = 0;
            duk_get_buffer_data(d, idx, &n);
            return n;
        }
        return 0;
    default:
        return 0;
    }
}

// ---- Fields ---------------------------------------------------------------------------------

int getfieldstr(rix_state* s, int idx, const char* key)
{
    if (!Reserve(s, 4))
        return 0;
    duk_context* d = s->duk;
    if (key == nullptr || !ValidIndex(s, idx) || duk_is_null_or_undefined(d, idx)) {
        duk_push_undefined(d);
        return 0;
    }
    idx = duk_normalize_index(d, idx);
    int found = 0;
    EngineKey k(key);
    Guarded(s, 0, 1, [&](duk_context* c) {
        found = duk_get_prop_string(c, idx, k.value);
        return 1;
    });
    return found;
}

int getfieldidx(rix_state* s, int idx, int32_t i)
{
    if (!Reserve(s, 4))
        return 0;
    duk_context* d = s->duk;
    if (!ValidIndex(s, idx) || duk_is_null_or_undefined(d, idx)) {
        duk_push_undefined(d);
        return 0;
    }
    idx = duk_normalize_index(d, idx);
    int found = 0;
    Guarded(s, 0, 1, [&](duk_context* c) {
        if (i >= 0)
            found = duk_get_prop_index(c, idx, static_cast<duk_uarridx_t>(i));
        else {
            duk_push_int(c, i);
            found = duk_get_prop(c, idx);
        }
        return 1;
    });
    return found;
}


int putfieldstr(rix_state* s, int idx, const char* key)
{
    if (key == nullptr) {
        popn(s, 1);
        return 0;
    }
    EngineKey k(key);
    return PutField(s, idx, [&k](duk_context* c, duk_idx_t o) { duk_put_prop_string(c, o, k.value); });
}

int putfieldidx(rix_state* s, int idx, int32_t i)
{
    return PutField(s, idx, [i](duk_context* c, duk_idx_t o) {
        if (i >= 0)
            duk_put_prop_index(c, o, static_cast<duk_uarridx_t>(i));
        else {
            duk_push_int(c, i);
            duk_swap_top(c, -2);
            duk_put_prop(c, o);
        }
    });
}

int delfieldidx(rix_state* s, int idx, int32_t i)
{
    duk_context* d = s->duk;
    if (!ValidIndex(s, idx) || !duk_is_object(d, idx) || !Reserve(s, 4))
        return 0;
    idx = duk_normalize_index(d, idx);
    bool ok = Guarded(s, 0, 0, [&](duk_context* c) {
        duk_push_int(c, i);
        duk_del_prop(c, idx);
        return 0;
    });
    return ok ? 1 : 0;
}

int deffield(rix_state* s, int idx, const char* key, int flags)
{
    if (key == nullptr) {
        popn(s, 1);
        return 0;
    }
    duk_uint_t f = DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE | DUK_DEFPROP_HAVE_ENUMERABLE |
                   DUK_DEFPROP_HAVE_CONFIGURABLE | DUK_DEFPROP_FORCE;
    if (flags & RIX_FIELD_WRITABLE)
        f |= DUK_DEFPROP_WRITABLE;
    if (flags & RIX_FIELD_ENUMERABLE)
        f |= DUK_DEFPROP_ENUMERABLE;
    if (flags & RIX_FIELD_CONFIGURABLE)
        f |= DUK_DEFPROP_CONFIGURABLE;
    EngineKey k(key);
    return PutField(s, idx, [&k, f](duk_context* c, duk_idx_t o) {
        duk_push_string(c, k.value);
        duk_swap_top(c, -2);
        duk_def_prop(c, o, f);
    });
}

void getmeta(rix_state* s, int idx)
{
    if (!Reserve(s, 4))
        return;
    duk_context* d = s->duk;
    if (!ValidIndex(s, idx) || !duk_is_object(d, idx)) {
        duk_push_undefined(d);
        return;
    }
    idx = duk_normalize_index(d, idx);
    Guarded(s, 0, 1, [idx](duk_context* c) {
        if (duk_is_function(c, idx)) {
            duk_get_prop_string(c, idx, "prototype");
            if (duk_is_object(c, -1))
                return 1;
            duk_pop(c);
        }
        duk_get_prototype(c, idx);
        return 1;
    });
}

void setmeta(rix_state* s, int idx)
{
    duk_context* d = s->duk;
    if (duk_get_top(d) < 1)
        return;
    if (!ValidIndex(s, idx) || !duk_is_object(d, idx) ||
        !(duk_is_object(d, -1) || duk_is_null(d, -1))) {
        duk_pop(d);
        Fail(s, "setmeta: needs an object and an object or null");
        return;
    }
    idx = duk_normalize_index(d, idx);
    Guarded(s, 1, 0, [idx](duk_context* c) {
        duk_set_prototype(c, idx);
        return 0;
    });
}

void getfin(rix_state* s, int idx)
{
    if (!Reserve(s, 4))
        return;
    duk_context* d = s->duk;
    if (!ValidIndex(s, idx) || !duk_is_object(d, idx)) {
        duk_push_undefined(d);
        return;
    }
    idx = duk_normalize_index(d, idx);
    Guarded(s, 0, 1, [idx](duk_context* c) {
        duk_get_finalizer(c, idx);
        return 1;
    });
}

void setfin(rix_state* s, int idx)
{
    duk_context* d = s->duk;
    if (duk_get_top(d) < 1)
        return;
    if (!ValidIndex(s, idx) || !duk_is_object(d, idx) ||
        !(duk_is_callable(d, -1) || duk_is_undefined(d, -1))) {
        duk_pop(d);
        Fail(s, "setfin: needs an object and a function");
        return;
    }
    idx = duk_normalize_index(d, idx);
    Guarded(s, 1, 0, [idx](duk_context* c) {
        duk_set_finalizer(c, idx);
        return 0;
    });
}

void setcfin(rix_state* s, int idx, rix_cfunction fn)
{
    duk_context* d = s->duk;
    if (fn == nullptr || !ValidIndex(s, idx) || !duk_is_object(d, idx) || !Reserve(s, 4))
        return;
    idx = duk_normalize_index(d, idx);
    auto it = s->finalizers.find(fn);
    if (it == s->finalizers.end()) {
        bool ok = Guarded(s, 0, 0, [&](duk_context* c) {
            if (s->finalizerKeep == nullptr) {
                duk_push_global_stash(c);
                duk_push_bare_array(c);
                s->finalizerKeep = duk_get_heapptr(c, -1);
                duk_put_prop_string(c, -2, DUK_HIDDEN_SYMBOL("rixfins"));
                duk_pop(c);
            }
            PushHostFunction(s, fn, 2);
            void* ptr = duk_get_heapptr(c, -1);
            duk_push_heapptr(c, s->finalizerKeep);
            duk_dup(c, -2);
            duk_put_prop_index(c, -2, static_cast<duk_uarridx_t>(duk_get_length(c, -1)));
            duk_pop_2(c);
            s->finalizers.emplace(fn, ptr);
            return 0;
        });
        if (!ok)
            return;
        it = s->finalizers.find(fn);
    }
    duk_push_heapptr(d, it->second);
    Guarded(s, 1, 0, [idx](duk_context* c) {
        duk_set_finalizer(c, idx);
        return 0;
    });
}

void ustrcat(rix_state* s, int n)
{
    duk_context* d = s->duk;
    if (n < 0 || n > duk_get_top(d)) {
        Fail(s, "ustrcat: not that many values on the stack");
        return;
    }
    if (!Reserve(s, 4))
        return;
    Guarded(s, n, 1, [n](duk_context* c) {
        duk_concat(c, n);
        return 1;
    });
}

// ---- Calls and code -------------------------------------------------------------------------

int pcall(rix_state* s, int nargs)
{
    duk_context* d = s->duk;
    if (nargs < 0 || duk_get_top(d) < nargs + 1) {
        s->lastError = "pcall: not enough values on the stack";
        if (Reserve(s, 1))
            duk_push_string(d, s->lastError.c_str());
        return DUK_EXEC_ERROR;
    }
    if (s->depth == 0 && !s->texts.empty())
        s->texts.clear(); // texts read at host level last until the next script call
    DepthScope scope(s);
    Watch watch(s);
    if (duk_pcall(d, nargs) == DUK_EXEC_SUCCESS)
        return 0;
    NameTimeout(s);
    return 1;
}

int compilelstr(rix_state* s, const char* src, size_t len, int flags)
{
    duk_context* d = s->duk;
    if (duk_get_top(d) < 1) {
        if (Reserve(s, 1))
            duk_push_string(d, "compile: chunk name missing");
        return 1;
    }
    if (!duk_is_string(d, -1)) {
        duk_safe_to_string(d, -1);
    }
    // Flags 0: program code. Other values are reserved and refused.
    if (flags != 0) {
        duk_pop(d);
        duk_push_error_object(d, DUK_ERR_ERROR, "compile: unknown flags %d", flags);
        return 1;
    }
    duk_uint_t f = 0;
    std::string conv;
    if (src != nullptr && EngineForm(src, len, conv)) {
        src = conv.data();
        len = conv.size();
    }
    DepthScope scope(s); // the compiler is itself protected
    return duk_pcompile_lstring_filename(d, f, src == nullptr ? "" : src, src == nullptr ? 0 : len) == 0 ? 0 : 1;
}

int loadfun(rix_state* s)
{
    duk_context* d = s->duk;
    if (duk_get_top(d) < 1)
        return 1;
    auto refuse = [&](const char* why) {
        duk_pop(d);
        duk_push_error_object(d, DUK_ERR_ERROR, "load: %s", why);
        s->lastError = std::string("load: ") + why;
        return 1;
    };
    if (!Reserve(s, 4))
        return 1;
    duk_size_t size = 0;
    const unsigned char* p = nullptr;
    if (duk_is_buffer_data(d, -1))
        p = static_cast<const unsigned char*>(duk_get_buffer_data(d, -1, &size));
    if (p == nullptr && size == 0 && !duk_is_buffer_data(d, -1))
        return refuse("not a buffer");
    if (size < 1 || p[0] != RIX_DUMP_MARKER)
        return refuse("not a compiled dump (first byte must be 255)");
    if (size < DUMP_HEADER + 1)
        return refuse("compiled dump truncated");
    if (p[1] != DUMP_VERSION)
        return refuse("unsupported compiled dump version");
    uint32_t payload = ReadLe32(p + 2);
    if (payload != size - DUMP_HEADER)
        return refuse("compiled dump truncated or padded");
    uint32_t crc = static_cast<uint32_t>(crc32(0L, p + DUMP_HEADER, static_cast<uInt>(payload)));
    if (crc != ReadLe32(p + 6))
        return refuse("compiled dump corrupt (checksum mismatch)");
    if (p[DUMP_HEADER] != DUK_DUMP_MARKER)
        return refuse("compiled dump of another engine build");

    // Duktape loads the payload from a buffer of its own.
    void* inner = duk_push_fixed_buffer(d, payload);
    std::memcpy(inner, p + DUMP_HEADER, payload);
    duk_remove(d, -2);
    bool ok = Guarded(s, 1, 1, [](duk_context* c) {
        duk_load_function(c);
        return 1;
    });
    if (!ok) {
        duk_pop(d);
        duk_push_error_object(d, DUK_ERR_ERROR, "load: %s", s->lastError.c_str());
        return 1;
    }
    return 0;
}

int dumpfun(rix_state* s)
{
    duk_context* d = s->duk;
    if (duk_get_top(d) < 1)
        return 1;
    if (!duk_is_ecmascript_function(d, -1)) {
        duk_pop(d);
        duk_push_error_object(d, DUK_ERR_TYPE_ERROR, "dump: only script functions can be dumped");
        return 1;
    }
    if (!Reserve(s, 4))
        return 1;
    if (!Guarded(s, 1, 1, [](duk_context* c) {
            duk_dump_function(c);
            return 1;
        })) {
        duk_pop(d);
        duk_push_error_object(d, DUK_ERR_ERROR, "dump: %s", s->lastError.c_str());
        return 1;
    }
    duk_size_t size = 0;
    const void* inner = duk_get_buffer(d, -1, &size);
    auto* out = static_cast<unsigned char*>(duk_push_fixed_buffer(d, size + DUMP_HEADER));
    out[0] = RIX_DUMP_MARKER;
    out[1] = DUMP_VERSION;
    WriteLe32(out + 2, static_cast<uint32_t>(size));
    WriteLe32(out + 6, static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(inner), static_cast<uInt>(size))));
    std::memcpy(out + DUMP_HEADER, inner, size);
    duk_remove(d, -2);
    return 0;
}

// ---- References -----------------------------------------------------------------------------

int refobj(rix_state* s)
{
    duk_context* d = s->duk;
    if (duk_get_top(d) < 1)
        return 0;
    if (s->refs == nullptr)
        refsetup(s);
    if (s->refs == nullptr || !Reserve(s, 2)) {
        duk_pop(d);
        return 0;
    }
    int ref;
    if (!s->freeRefs.empty()) {
        ref = s->freeRefs.back();
        s->freeRefs.pop_back();
    } else {
        ref = s->nextRef++;
    }
    duk_push_heapptr(d, s->refs);
    duk_swap_top(d, -2);
    duk_put_prop_index(d, -2, static_cast<duk_uarridx_t>(ref));
    duk_pop(d);
    return ref;
}

void unref(rix_state* s, int ref)
{
    if (s->refs == nullptr || ref <= 0 || ref >= s->nextRef || !Reserve(s, 2))
        return;
    duk_context* d = s->duk;
    duk_push_heapptr(d, s->refs);
    if (!duk_has_prop_index(d, -1, static_cast<duk_uarridx_t>(ref))) {
        duk_pop(d); // already free: never put a reference on the free list twice
        return;
    }
    duk_del_prop_index(d, -1, static_cast<duk_uarridx_t>(ref));
    duk_pop(d);
    s->freeRefs.push_back(ref);
}

// ---- Errors ---------------------------------------------------------------------------------

int throwerr(rix_state* s, const char* msg)
{
    s->hasPending = true;
    s->pending = msg ? msg : "error";
    return RIX_THROW;
}

const char* rix_lasterror(rix_state* s) { return s->lastError.c_str(); }

// ---- Watchdog -------------------------------------------------------------------------------

void rix_setbudget(rix_state* s, double seconds)
{
    if (s != nullptr)
        s->budget = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

double rix_getbudget(rix_state* s) { return s != nullptr ? s->budget : 0; }

// Called by the bytecode executor every few thousand instructions (heap user data: the state).
int rix_exec_timeout_check(void* udata)
{
    auto* s = static_cast<rix_state*>(udata);
    if (s == nullptr || !s->armed)
        return 0;
    if (s->timedOut)
        return 1;
    const auto now = std::chrono::steady_clock::now();
    if (!s->deadlineSet) {
        s->deadline = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(s->budget));
        s->deadlineSet = true;
        return 0;
    }
    if (now < s->deadline)
        return 0;
    s->timedOut = true;
    return 1;
}

// ---- Registration ---------------------------------------------------------------------------

void reg_start(rix_state* s)
{
    if (!Reserve(s, 1))
        return;
    s->reg.clear();
    s->regBase = duk_get_top(s->duk);
    duk_push_global_object(s->duk);
    s->reg.push_back({RegKind::Root, duk_get_top(s->duk) - 1, -1});
}

void reg_end(rix_state* s)
{
    if (s->regBase >= 0 && duk_get_top(s->duk) >= s->regBase)
        duk_set_top(s->duk, s->regBase);
    s->reg.clear();
    s->regBase = -1;
}

namespace {

// The object new members go into: the class constructor, module or root object.
bool CurrentContainer(rix_state* s, duk_idx_t& out)
{
    for (auto it = s->reg.rbegin(); it != s->reg.rend(); ++it)
        if (it->kind != RegKind::Enum) {
            out = it->obj;
            return true;
        }
    return false;
}

// Copies own enumerable fields of the object at `from` into the object at `to`.
void MergeInto(duk_context* c, duk_idx_t from, duk_idx_t to)
{
    duk_enum(c, from, DUK_ENUM_OWN_PROPERTIES_ONLY);
    while (duk_next(c, -1, 1)) {
        duk_put_prop(c, to);
    }
    duk_pop(c);
}

} // namespace

void reg_mod_start(rix_state* s, const char* name)
{
    duk_idx_t parent;
    if (name == nullptr || !CurrentContainer(s, parent) || !Reserve(s, 4)) {
        s->lastError = "reg_mod_start: no open module";
        return;
    }
    Guarded(s, 0, 1, [&](duk_context* c) {
        if (duk_get_prop_string(c, parent, name) && duk_is_object(c, -1))
            return 1;
        duk_pop(c);
        duk_push_object(c);
        duk_dup_top(c);
        duk_put_prop_string(c, parent, name);
        return 1;
    });
    s->reg.push_back({RegKind::Module, duk_get_top(s->duk) - 1, -1});
}

void reg_mod_end(rix_state* s)
{
    if (s->reg.empty() || s->reg.back().kind != RegKind::Module)
        return;
    duk_set_top(s->duk, s->reg.back().obj);
    s->reg.pop_back();
}

int reg_class_start(rix_state* s, const char* name, const char* base, rix_cfunction ctor,
                    rix_cfunction finalizer, int nargs)
{
    duk_idx_t parent;
    if (name == nullptr || !CurrentContainer(s, parent))
        return -2;
    if (!Reserve(s, 8))
        return -3;
    duk_context* d = s->duk;
    duk_idx_t top = duk_get_top(d);

    // The base: a dotted path from the global object, else a name visible from the open modules.
    if (base != nullptr && *base != '\0') {
        bool found = push_type(s, base) == 0;
        for (auto it = s->reg.rbegin(); !found && it != s->reg.rend(); ++it) {
            if (it->kind == RegKind::Enum)
                continue;
            duk_idx_t where = it->obj;
            Guarded(s, 0, 1, [&](duk_context* c) {
                duk_get_prop_string(c, where, base);
                return 1;
            });
            found = duk_is_function(d, -1);
            if (!found)
                duk_pop(d);
        }
        if (!found)
            return -1;
    } else {
        duk_push_undefined(d);
    }
    duk_idx_t baseIdx = duk_get_top(d) - 1;

    if (ctor != nullptr)
        PushHostFunction(s, ctor, nargs);
    else
        duk_push_c_function(d, NoConstructor, DUK_VARARGS);
    duk_idx_t ctorIdx = duk_get_top(d) - 1;
    duk_push_object(d);
    duk_idx_t protoIdx = duk_get_top(d) - 1;
    if (finalizer != nullptr)
        PushHostFunction(s, finalizer, 2);
    else
        duk_push_undefined(d);
    duk_idx_t finIdx = duk_get_top(d) - 1;

    std::string className(name);
    bool ok = Guarded(s, 0, 0, [&](duk_context* c) {
        if (duk_is_function(c, baseIdx)) {
            duk_get_prop_string(c, baseIdx, "prototype");
            if (duk_is_object(c, -1))
                duk_set_prototype(c, protoIdx);
            else
                duk_pop(c);
            duk_dup(c, baseIdx);
            duk_set_prototype(c, ctorIdx); // static members are inherited too
        }
        duk_push_string(c, "prototype");
        duk_dup(c, protoIdx);
        duk_def_prop(c, ctorIdx, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE | DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_HAVE_CONFIGURABLE | DUK_DEFPROP_FORCE);
        duk_push_string(c, "constructor");
        duk_dup(c, ctorIdx);
        duk_def_prop(c, protoIdx, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_CLEAR_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE);
        duk_push_string(c, "name");
        duk_push_string(c, className.c_str());
        duk_def_prop(c, ctorIdx, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_CLEAR_WRITABLE | DUK_DEFPROP_CLEAR_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE | DUK_DEFPROP_FORCE);
        if (!duk_is_undefined(c, finIdx)) {
            duk_dup(c, finIdx);
            duk_set_finalizer(c, protoIdx);
        }
        // A module of that name opened earlier merges into the class.
        if (duk_get_prop_string(c, parent, className.c_str()) && duk_is_object(c, -1) &&
            !duk_is_function(c, -1))
            MergeInto(c, duk_get_top(c) - 1, ctorIdx);
        duk_pop(c);
        duk_dup(c, ctorIdx);
        duk_put_prop_string(c, parent, className.c_str());
        return 0;
    });
    if (!ok) {
        duk_set_top(d, top);
        return -4;
    }
    // Keep [ctor proto] as the open class frame.
    duk_pop(d); // finalizer
    duk_remove(d, baseIdx);
    s->reg.push_back({RegKind::Class, duk_get_top(d) - 2, duk_get_top(d) - 1});
    return 0;
}

namespace {

void PutFunction(rix_state* s, duk_idx_t target, const char* name, rix_cfunction fn, int nargs)
{
    if (name == nullptr || fn == nullptr || !Reserve(s, 4))
        return;
    PushHostFunction(s, fn, nargs);
    Guarded(s, 1, 0, [&](duk_context* c) {
        duk_put_prop_string(c, target, name);
        return 0;
    });
}

} // namespace

void reg_function(rix_state* s, const char* name, rix_cfunction fn, int nargs)
{
    if (s->reg.empty())
        return;
    const RegFrame& f = s->reg.back();
    if (f.kind == RegKind::Class)
        PutFunction(s, f.proto, name, fn, nargs);
    else if (f.kind != RegKind::Enum)
        PutFunction(s, f.obj, name, fn, nargs);
}

void reg_static_function(rix_state* s, const char* name, rix_cfunction fn, int nargs)
{
    if (s->reg.empty() || s->reg.back().kind == RegKind::Enum)
        return;
    PutFunction(s, s->reg.back().obj, name, fn, nargs);
}

void reg_getter_setter(rix_state* s, const char* name, rix_cfunction getter, rix_cfunction setter)
{
    if (s->reg.empty() || s->reg.back().kind != RegKind::Class || name == nullptr ||
        (getter == nullptr && setter == nullptr) || !Reserve(s, 8))
        return;
    const RegFrame f = s->reg.back();
    auto define = [&](duk_idx_t target) {
        duk_context* d = s->duk;
        duk_push_string(d, name);
        duk_uint_t flags = DUK_DEFPROP_SET_CONFIGURABLE | DUK_DEFPROP_CLEAR_ENUMERABLE;
        if (getter) {
            PushHostFunction(s, getter, 0);
            flags |= DUK_DEFPROP_HAVE_GETTER;
        }
        if (setter) {
            PushHostFunction(s, setter, 1);
            flags |= DUK_DEFPROP_HAVE_SETTER;
        }
        int n = 1 + (getter ? 1 : 0) + (setter ? 1 : 0);
        Guarded(s, n, 0, [&](duk_context* c) {
            duk_def_prop(c, target, flags);
            return 0;
        });
    };
    define(f.proto);
    // Static members are reached through the class; the class's own fixed fields stay.
    if (std::strcmp(name, "prototype") != 0 && std::strcmp(name, "length") != 0)
        define(f.obj);
}

void reg_class_end(rix_state* s)
{
    if (s->reg.empty() || s->reg.back().kind != RegKind::Class)
        return;
    duk_set_top(s->duk, s->reg.back().obj);
    s->reg.pop_back();
}

void reg_enum_start(rix_state* s, const char* name)
{
    duk_idx_t parent;
    if (name == nullptr || !CurrentContainer(s, parent) || !Reserve(s, 4))
        return;
    Guarded(s, 0, 1, [&](duk_context* c) {
        if (duk_get_prop_string(c, parent, name) && duk_is_object(c, -1))
            return 1; // reopened: add to it
        duk_pop(c);
        duk_push_object(c);
        duk_dup_top(c);
        duk_put_prop_string(c, parent, name);
        return 1;
    });
    s->reg.push_back({RegKind::Enum, duk_get_top(s->duk) - 1, -1});
}

void reg_enum_field(rix_state* s, const char* name, int32_t value)
{
    if (s->reg.empty() || s->reg.back().kind != RegKind::Enum || name == nullptr || !Reserve(s, 2))
        return;
    duk_idx_t obj = s->reg.back().obj;
    duk_push_int(s->duk, value);
    Guarded(s, 1, 0, [&](duk_context* c) {
        duk_put_prop_string(c, obj, name);
        return 0;
    });
}

void reg_enum_end(rix_state* s)
{
    if (s->reg.empty() || s->reg.back().kind != RegKind::Enum)
        return;
    duk_set_top(s->duk, s->reg.back().obj);
    s->reg.pop_back();
}

} // extern "C"

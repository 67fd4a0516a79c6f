#pragma once
// rix: the garbage-collected script engine library with a value stack, built on Duktape.
//
// Conventions
// - A context (`rix_state*`) is opaque; zero means failure. Every entry point except `create`,
//   `rix_update`, `rix_pause` and `rix_resume` takes the context first.
// - Stack index i >= 0 counts from the bottom of the current frame (inside a host function,
//   argument i); negative indices count from the top, -1 being the top.
// - Objects are known by heap pointer (`getptr`, `pushptr`); a durable reference is a positive
//   integer (`refobj`, `pushref`, `unref`).
// - Strings cross as standard UTF-8 (NUL-terminated, or with a length); bytes as pointer plus
//   length. The library converts every string at the crossing between UTF-8 and the engine's own
//   form (characters outside the basic plane as surrogate pairs): invalid UTF-8 from the host
//   becomes U+FFFD, so no host text ever becomes one of the engine's internal keys; a text read
//   back that held a surrogate pair or a non-character comes as a converted copy, valid until the
//   current host function returns (at host level: until the next script call from host level).
// - Watchdog: a script call entered from host level (pcall, or a getter or conversion run by an
//   entry point) may run for the context's time budget (`rix_setbudget`); past it, the script is
//   interrupted with a RangeError naming the budget, which no catch in the script can stop.
// - A host function (`rix_cfunction`) takes the context and returns how many results (0 or 1)
//   it left on top. An argument count of -1 (`RIX_VARARGS`) means any number.
// - Errors never escape to the host as crashes: inside a host function a failing entry point
//   (for instance `reqstr` on a number) raises a script error in the calling script; called from
//   plain host code (outside any script call) it is caught, the call leaves the documented stack
//   effect with neutral values (nil pushed, 0/NULL returned) and `rix_lasterror` tells why.
// - Host functions may throw C++ exceptions; the library turns them into script errors carrying
//   the exception's text. `throwerr` is the cheap way of doing the same.
// - Not thread-safe: one context is used from one thread (the main thread).
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct rix_state rix_state;
typedef int (*rix_cfunction)(rix_state* ctx);

// Value kinds returned by `gettype`.
enum {
    RIX_TYPE_NONE = 0,   // no value at that index
    RIX_TYPE_NIL = 1,    // undefined
    RIX_TYPE_NULL = 2,   // null
    RIX_TYPE_BOOL = 3,
    RIX_TYPE_NUMBER = 4,
    RIX_TYPE_ING = 5,    // string
    RIX_TYPE_OBJ = 6,    // object, array or function
    RIX_TYPE_BUF = 7,    // plain byte buffer
    RIX_TYPE_PTR = 8,    // raw pointer value
    RIX_TYPE_LFUNC = 9   // light function
};

#define RIX_VARARGS (-1)
// Value a host function may return after `throwerr` (the error is raised either way).
#define RIX_THROW (-1)
// First byte of every compiled dump.
#define RIX_DUMP_MARKER 255

// ---- Heap -----------------------------------------------------------------------------------
rix_state* create(void);               // new context, or zero when the heap cannot be made
void destroy(rix_state* ctx);          // runs pending finalizers, frees everything; zero is ignored
void refsetup(rix_state* ctx);         // prepares the reference table behind refobj/pushref/unref
void rix_register(rix_state* ctx);     // the library's built-ins: global `print` and object `rix`
                                       // (`rix.gc()`, `rix.version`)
void rix_update(void);                 // each fixed step: paces garbage collection of live contexts
void rix_pause(void);                  // application paused: one full collection, pacing stops
void rix_resume(void);                 // pacing restarts
void rix_gc(rix_state* ctx);           // full collection now (finalizers of garbage run)

// ---- Stack ----------------------------------------------------------------------------------
int gettop(rix_state* ctx);                 // number of values in the frame (argument count)
void pop(rix_state* ctx);                   // [.. v] -> [..]
void popn(rix_state* ctx, int n);           // pops n values
void rix_clone(rix_state* ctx, int idx);    // pushes a copy of the value at idx (see `clone`)
void uremove(rix_state* ctx, int idx);      // removes the value at idx, shifting the ones above

// ---- Push (each pushes exactly one value) ---------------------------------------------------
void pushnull(rix_state* ctx);
void pushbool(rix_state* ctx, int b);
void pushint(rix_state* ctx, int32_t v);
void pushnum(rix_state* ctx, double v);
void pushstr(rix_state* ctx, const char* s);                  // NULL pushes null
void pushlstr(rix_state* ctx, const char* s, size_t len);     // UTF-8 text of that many bytes
void pushlstrd(rix_state* ctx, const void* p, size_t len);    // bytes as a buffer (copied)
void pushobj(rix_state* ctx);                                 // new empty object
void pusharr(rix_state* ctx);                                 // new empty array
void pushptr(rix_state* ctx, void* heapPtr);                  // object by heap pointer; NULL pushes null
void pushref(rix_state* ctx, int ref);                        // referenced value, nil if unknown
void pushself(rix_state* ctx);                                // `this` of the current host call
void pushstash(rix_state* ctx);                               // hidden object scripts cannot reach
void pushglobalobj(rix_state* ctx);
void pushcfun(rix_state* ctx, rix_cfunction fn, int nargs);   // host function (nargs -1: any)
// Pushes the class (constructor) or module at a dotted path from the global object, e.g.
// "Game.Timer". Returns 0 and pushes it; returns a negative value and pushes nothing when a
// segment is missing (-1) or the path is empty (-2).
int push_type(rix_state* ctx, const char* path);

// ---- Read (the value stays in place unless said otherwise) -----------------------------------
int gettype(rix_state* ctx, int idx);       // RIX_TYPE_*
int isarr(rix_state* ctx, int idx);
int isfun(rix_state* ctx, int idx);         // any callable
int isnum(rix_state* ctx, int idx);
int isobj(rix_state* ctx, int idx);         // object, array or function
int isstr(rix_state* ctx, int idx);
int isnil(rix_state* ctx, int idx);         // undefined, null, or no value
int isproxy(rix_state* ctx, int idx);       // a Proxy object (its finalizer would never run)
int reqbool(rix_state* ctx, int idx);       // script error on a wrong kind
int32_t reqint(rix_state* ctx, int idx);    // number truncated toward zero, saturating
double reqnum(rix_state* ctx, int idx);
const char* reqstr(rix_state* ctx, int idx);
// The same with its length in bytes (*len; embedded NULs kept).
const char* reqlstr(rix_state* ctx, int idx, size_t* len);
// Replaces the value at idx by its text and returns it (valid while the value is on the stack).
// An error object gives its stack trace (which starts with "Name: message"); never fails.
const char* tostr(rix_state* ctx, int idx);
// Replaces the value at idx by a buffer holding its bytes (a string gives its UTF-8 bytes) and
// returns the data; *len (when given) receives the length.
void* tobuf(rix_state* ctx, int idx, size_t* len);
void* getptr(rix_state* ctx, int idx);      // heap pointer of an object/string/buffer, else NULL
void* toptr(rix_state* ctx, int idx);       // like getptr; a pointer value gives its pointer
size_t getlen(rix_state* ctx, int idx);     // string bytes (engine form), buffer bytes, array length

// ---- Fields ---------------------------------------------------------------------------------
// getfield* push obj[key] (nil when missing or when idx holds no object); return 1 if found.
int getfieldstr(rix_state* ctx, int idx, const char* key);
int getfieldidx(rix_state* ctx, int idx, int32_t i);
// putfield* pop the top and store it in obj[key]; return 1 on success.
int putfieldstr(rix_state* ctx, int idx, const char* key);
int putfieldidx(rix_state* ctx, int idx, int32_t i);
int delfieldidx(rix_state* ctx, int idx, int32_t i);          // delete obj[i]; 1 on success
// Pops the top and defines it as an own data property obj[key] (replacing accessors and
// inherited read-only fields), with the RIX_FIELD_* attribute flags.
#define RIX_FIELD_WRITABLE 1
#define RIX_FIELD_ENUMERABLE 2
#define RIX_FIELD_CONFIGURABLE 4
int deffield(rix_state* ctx, int idx, const char* key, int flags);
// Pushes the prototype of the value at idx; for a class (a function with an object `prototype`
// field) that is the prototype its instances get. Nil when there is none.
void getmeta(rix_state* ctx, int idx);
void setmeta(rix_state* ctx, int idx);      // pops an object (or null) and makes it idx's prototype
void getfin(rix_state* ctx, int idx);       // pushes the finalizer (own or inherited) or nil
void setfin(rix_state* ctx, int idx);       // pops a function and makes it idx's finalizer; it is
                                            // called with the dying object at index 0
// Makes the host function `fn` the object at idx's own finalizer (one function object per `fn` and
// context, made on first use and kept by the context); it is called with the dying object at
// index 0. No-op on a non-object.
void setcfin(rix_state* ctx, int idx, rix_cfunction fn);
void ustrcat(rix_state* ctx, int n);        // replaces the top n values by their joined text

// ---- Calls and code -------------------------------------------------------------------------
// [.. f a1 .. an] -> [.. result] or [.. error]; 0 = success. `this` is undefined.
int pcall(rix_state* ctx, int nargs);
// [.. chunkName] -> [.. function] or [.. error]; flags must be 0 (program code); 0 = success.
int compilelstr(rix_state* ctx, const char* src, size_t len, int flags);
// [.. buffer] -> [.. function] or [.. error]; the buffer must hold a dump made by `dumpfun`
// (first byte 255, then a checked header). 0 = success.
int loadfun(rix_state* ctx);
// [.. function] -> [.. buffer] or [.. error]: a dump `loadfun` accepts. 0 = success.
int dumpfun(rix_state* ctx);

// ---- References -----------------------------------------------------------------------------
int refobj(rix_state* ctx);                 // pops the top, returns its reference (> 0; 0 = failure)
void unref(rix_state* ctx, int ref);        // releases it; unknown references are ignored

// ---- Errors ---------------------------------------------------------------------------------
// Raises `msg` as an Error in the calling script once the current host function returns.
// Returns RIX_THROW; `return throwerr(ctx, "...")` reads naturally.
int throwerr(rix_state* ctx, const char* msg);
// Message of the last error caught at host level (see Conventions); "" if none.
const char* rix_lasterror(rix_state* ctx);

// ---- Watchdog -------------------------------------------------------------------------------
// Seconds a script call entered from host level may run (nested calls share its deadline);
// 0, a negative or a non-finite value means no limit (the default).
void rix_setbudget(rix_state* ctx, double seconds);
double rix_getbudget(rix_state* ctx);

// ---- Registration ---------------------------------------------------------------------------
// reg_start opens the global object as the current module; reg_mod_start opens (or reopens)
// a nested module of that name; a module named like a class of the current module merges into
// that class (its fields land on the constructor).
void reg_start(rix_state* ctx);
void reg_end(rix_state* ctx);
void reg_mod_start(rix_state* ctx, const char* name);
void reg_mod_end(rix_state* ctx);
// Opens a class in the current module. `base` (NULL or "" for none) is a dotted path from the
// global object or a class name visible from the current module chain. `ctor` may be NULL (the
// class then refuses `new`, though subclasses may call it on their own object); `finalizer`
// (may be NULL) is inherited by its instances.
// Returns 0, or a negative value when the base is unknown (-1) or no module is open (-2).
int reg_class_start(rix_state* ctx, const char* name, const char* base, rix_cfunction ctor,
                    rix_cfunction finalizer, int nargs);
// Inside a class: an instance method; outside: a function of the current module.
void reg_function(rix_state* ctx, const char* name, rix_cfunction fn, int nargs);
// A function on the class itself (outside a class: same as reg_function).
void reg_static_function(rix_state* ctx, const char* name, rix_cfunction fn, int nargs);
// An accessor property on instances and on the class; either side may be NULL.
void reg_getter_setter(rix_state* ctx, const char* name, rix_cfunction getter,
                       rix_cfunction setter);
void reg_class_end(rix_state* ctx);
// An enumeration object in the current module: name -> 32-bit value.
void reg_enum_start(rix_state* ctx, const char* name);
void reg_enum_field(rix_state* ctx, const char* name, int32_t value);
void reg_enum_end(rix_state* ctx);

#ifdef __cplusplus
} // extern "C"

// `clone` is also the name of a C library call (<sched.h>), so the C symbol is `rix_clone`;
// C++ callers use this overload under the interface's own name.
inline void clone(rix_state* ctx, int idx) { rix_clone(ctx, idx); }
#endif

// Linked into every test executable.
//
// ThreadSanitizer: the loopback HTTP servers of the tests run on the distribution's cpp-httplib,
// a shared library built without ThreadSanitizer: its own locking is invisible to the sanitizer,
// which then reports races between httplib's worker threads in the memory functions httplib
// calls. Those calls (made by the library itself) are left out; every access of ours, request
// handlers included, stays checked.
//
// LeakSanitizer: the window tests open a real X11 window through SDL, which keeps a D-Bus
// connection and loads the X server's drivers as plugins for the whole process; their one-time
// allocations are process lifetime, not leaks of ours. Only allocations made inside those
// libraries are left out.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libcpp-httplib.so\n";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libSDL2-2.0.so\n";
}

// Linked into every test executable. The loopback HTTP servers of the tests run on the
// distribution's cpp-httplib, a shared library built without ThreadSanitizer: its own locking is
// invisible to the sanitizer, which then reports races between httplib's worker threads in the
// memory functions httplib calls. Those calls (made by the library itself) are left out; every
// access of ours, request handlers included, stays checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libcpp-httplib.so\n";
}

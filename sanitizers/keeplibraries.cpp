// LeakSanitizer looks for leaks when the process ends, after the libraries
// that were opened and closed again while it ran are gone: a leak of such a
// library (Mesa's GL driver, which it unloads when the last display closes)
// then names no library and cannot be told from ours. So sanitizer builds keep
// every library loaded to the end, and each report names where it came from.

extern "C" int dlclose(void *)
{
    return 0;
}

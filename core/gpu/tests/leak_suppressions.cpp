// Mesa's software rasterizer keeps allocations of its screen until the process ends; those are
// not ours to free. Everything else is still checked for leaks. (The sanitizer runtime looks the
// functions up by name, so they must stay visible.)
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}

// The sanitizer's tracking of dynamic thread-local blocks misreads the blocks this C library
// hands out for the graphics driver's thread-locals (it takes the word before an aligned block
// for a size), and the leak check then reads an unmapped range and dies after every test has
// passed, in whichever GPU test program the memory layout happens to expose. Our code has no
// dynamic thread-locals, so nothing of ours goes unchecked without it.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

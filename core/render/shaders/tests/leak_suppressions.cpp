// Mesa's software rasterizer keeps allocations of its screen until the process ends; those are
// not ours to free. Everything else is still checked for leaks. (The sanitizer runtime looks the
// function up by name, so it must stay visible.)
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}

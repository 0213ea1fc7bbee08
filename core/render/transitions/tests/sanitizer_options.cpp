// The sanitizer's tracking of dynamic thread-local blocks misreads the blocks this C library
// hands out for the graphics driver's thread-locals (it takes the word before an aligned block
// for a size), and the leak check then reads an unmapped range and dies after every test has
// passed. Our code has no dynamic thread-locals, so nothing of ours goes unchecked without it.
// (The runtime looks the function up by name, so it must stay visible.)
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

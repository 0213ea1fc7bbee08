// Lets libFuzzer drive code that g++ instrumented with -fsanitize-coverage=trace-pc,trace-cmp:
// each instrumented edge bumps an inline 8-bit counter chosen by a hash of its return address.
#include <cstddef>
#include <cstdint>
extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t* start, uint8_t* stop);
static uint8_t counters[1 << 18];
__attribute__((constructor, no_sanitize_coverage)) static void register_counters() {
    __sanitizer_cov_8bit_counters_init(counters, counters + sizeof counters);
}
extern "C" __attribute__((no_sanitize("address", "undefined"), no_sanitize_coverage)) void
__sanitizer_cov_trace_pc() {
    const auto pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    counters[(pc ^ (pc >> 18)) & (sizeof counters - 1)]++;
}
extern "C" void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" void __sanitizer_cov_trace_cmpd(double, double) {}

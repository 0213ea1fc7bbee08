// A stand-in for the CUDA driver library: what each entry point answers is set by the test
// through FAKE_CUDA_* variables, so the probe's every path runs without an NVIDIA card.
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int number(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}
}  // namespace

extern "C" {
__attribute__((visibility("default"))) int cuInit(unsigned int) {
    return number("FAKE_CUDA_INIT", 0);
}
__attribute__((visibility("default"))) int cuDeviceGetCount(int* count) {
    *count = number("FAKE_CUDA_COUNT", 2);
    return number("FAKE_CUDA_COUNT_STATUS", 0);
}
__attribute__((visibility("default"))) int cuDeviceGet(int* device, int ordinal) {
    *device = ordinal;
    return ordinal == number("FAKE_CUDA_MISSING_ORDINAL", -1) ? 101 : 0;
}
__attribute__((visibility("default"))) int cuDeviceGetName(char* name, int length, int device) {
    // A full buffer with no NUL for device 1: the probe must stop at the buffer's end.
    if (device == 1) {
        std::memset(name, 'x', static_cast<size_t>(length));
        name[0] = static_cast<char>(0xFF);
        return 0;
    }
    std::strncpy(name, "NVIDIA GeForce RTX 4070", static_cast<size_t>(length));
    return 0;
}
__attribute__((visibility("default"))) int cuDeviceGetPCIBusId(char* text, int length, int device) {
    const std::string slot = device == 0 ? "0000:01:00.0" : "0000:02:00.0";
    std::strncpy(text, slot.c_str(), static_cast<size_t>(length));
    return 0;
}
__attribute__((visibility("default"))) int cuDeviceTotalMem_v2(size_t* bytes, int device) {
    *bytes = device == 0 ? size_t{12} << 30 : 0;
    return device == 0 ? 0 : 1;
}
__attribute__((visibility("default"))) int cuDeviceGetAttribute(int* value, int attribute,
                                                                int device) {
    *value = attribute == 75 ? 8 - 8 * device : 9;
    return 0;
}
__attribute__((visibility("default"))) int cuDriverGetVersion(int* version) {
    *version = number("FAKE_CUDA_VERSION", 12040);
    return 0;
}
}

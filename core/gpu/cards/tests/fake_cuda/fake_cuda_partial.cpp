// A CUDA driver stand-in without its device-name entry point.
extern "C" {
__attribute__((visibility("default"))) int cuInit(unsigned int) {
    return 0;
}
__attribute__((visibility("default"))) int cuDeviceGetCount(int* count) {
    *count = 0;
    return 0;
}
__attribute__((visibility("default"))) int cuDeviceGet(int* device, int ordinal) {
    *device = ordinal;
    return 0;
}
}

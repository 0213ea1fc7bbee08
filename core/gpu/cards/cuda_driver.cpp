#include "gpu/cards/cuda_driver.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "base/unicode.h"
#include "gpu/cards/adapter_id.h"

namespace tandra::gpu {
namespace {

// The driver's entry points take and return plain ints; 0 is success.
using Init = int (*)(unsigned int);
using GetCount = int (*)(int*);
using Get = int (*)(int*, int);
using GetName = int (*)(char*, int, int);
using GetPciBusId = int (*)(char*, int, int);
using TotalMem = int (*)(size_t*, int);
using GetAttribute = int (*)(int*, int, int);
using DriverVersion = int (*)(int*);

// Text from the driver with every ill-formed sequence as U+FFFD.
std::string valid_utf8_or_replaced(std::string_view text) {
    if (is_valid_utf8(text)) {
        return std::string(text);
    }
    std::string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

constexpr int capability_major = 75;
constexpr int capability_minor = 76;

// A driver's text up to its first NUL, never past the buffer, invalid UTF-8 replaced.
template <size_t N>
std::string driver_text(const std::array<char, N>& buffer) {
    const size_t length = strnlen(buffer.data(), N);
    return valid_utf8_or_replaced(std::string_view(buffer.data(), length));
}

}  // namespace

std::string_view cuda_error_name(int status) {
    switch (status) {
        case 3:
            return "CUDA_ERROR_NOT_INITIALIZED";
        case 34:
            return "CUDA_ERROR_STUB_LIBRARY";
        case 35:
            return "CUDA_ERROR_INSUFFICIENT_DRIVER";
        case 46:
            return "CUDA_ERROR_DEVICES_UNAVAILABLE";
        case 100:
            return "CUDA_ERROR_NO_DEVICE";
        case 101:
            return "CUDA_ERROR_INVALID_DEVICE";
        case 304:
            return "CUDA_ERROR_OPERATING_SYSTEM";
        case 999:
            return "CUDA_ERROR_UNKNOWN";
        default:
            return {};
    }
}

std::optional<std::string> cuda_visible_devices() {
    const char* value = std::getenv("CUDA_VISIBLE_DEVICES");
    if (!value) {
        return std::nullopt;
    }
    return valid_utf8_or_replaced(value);
}

std::string cuda_visible_devices_note(const std::optional<std::string>& value) {
    return value ? "; CUDA_VISIBLE_DEVICES is set to \"" + *value + "\"" : std::string();
}

std::string cuda_status_text(std::string_view what, int status, std::string_view note) {
    const std::string_view name = cuda_error_name(status);
    return fmt::format("{} (error {}{}{}){}", what, status, name.empty() ? "" : ", ", name, note);
}

CudaDriverInventory probe_cuda_devices(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return std::unexpected(std::string("NVIDIA's CUDA driver isn't installed"));
    }
    auto fail_with = [&](std::string text) -> CudaDriverInventory {
        dlclose(library);
        return std::unexpected(std::move(text));
    };
    void* required[5] = {};
    const char* const names[5] = {"cuInit", "cuDeviceGetCount", "cuDeviceGet", "cuDeviceGetName",
                                  "cuDeviceGetPCIBusId"};
    for (int i = 0; i < 5; ++i) {
        dlerror();
        required[i] = dlsym(library, names[i]);
        if (!required[i]) {
            const char* why = dlerror();
            return fail_with(std::string("CUDA driver: ") +
                             (why ? why : std::string(names[i]) + " is missing"));
        }
    }
    auto init = reinterpret_cast<Init>(required[0]);
    auto get_count = reinterpret_cast<GetCount>(required[1]);
    auto get = reinterpret_cast<Get>(required[2]);
    auto get_name = reinterpret_cast<GetName>(required[3]);
    auto bus_id = reinterpret_cast<GetPciBusId>(required[4]);
    auto total_mem = reinterpret_cast<TotalMem>(dlsym(library, "cuDeviceTotalMem_v2"));
    auto attribute = reinterpret_cast<GetAttribute>(dlsym(library, "cuDeviceGetAttribute"));

    const std::string note = cuda_visible_devices_note(cuda_visible_devices());
    if (int status = init(0); status != 0) {
        return fail_with(cuda_status_text("CUDA didn't start", status, note));
    }
    int count = 0;
    if (int status = get_count(&count); status != 0) {
        return fail_with(cuda_status_text("CUDA couldn't count its devices", status, note));
    }
    std::vector<CudaDriverDevice> devices;
    for (int ordinal = 0; ordinal < count; ++ordinal) {
        int handle = 0;
        if (get(&handle, ordinal) != 0) {
            continue;
        }
        CudaDriverDevice device;
        device.device.ordinal = static_cast<uint32_t>(ordinal);
        std::array<char, 128> name{};
        if (get_name(name.data(), static_cast<int>(name.size()), handle) == 0) {
            device.name = driver_text(name);
        }
        std::array<char, 32> slot{};
        if (bus_id(slot.data(), static_cast<int>(slot.size()), handle) == 0) {
            device.device.pci = normalize_pci_slot(driver_text(slot));
        }
        size_t bytes = 0;
        if (total_mem && total_mem(&bytes, handle) == 0) {
            device.total_memory = bytes;
        }
        int major = 0, minor = 0;
        if (attribute && attribute(&major, capability_major, handle) == 0 &&
            attribute(&minor, capability_minor, handle) == 0 && major >= 1) {
            device.compute_capability = std::pair{major, minor};
        }
        // Linux has no LUIDs: the device is matched to its card by PCI slot.
        devices.push_back(std::move(device));
    }
    return devices;  // the library stays loaded: the encoder opens its devices through it
}

CudaInventory probe_cuda(const std::string& path) {
    CudaDriverInventory found = probe_cuda_devices(path);
    if (!found) {
        return std::unexpected(std::move(found.error()));
    }
    std::vector<CudaDevice> devices;
    for (CudaDriverDevice& device : *found) {
        devices.push_back(std::move(device.device));
    }
    return devices;
}

std::optional<std::pair<int32_t, int32_t>> probe_cuda_driver_version(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return std::nullopt;
    }
    auto version = reinterpret_cast<DriverVersion>(dlsym(library, "cuDriverGetVersion"));
    if (!version) {
        dlclose(library);
        return std::nullopt;
    }
    int value = 0;
    if (version(&value) != 0 || value <= 0) {
        return std::nullopt;
    }
    return std::pair{value / 1000, (value % 1000) / 10};
}

std::optional<std::pair<int32_t, int32_t>> cuda_driver_version() {
    static const auto version = probe_cuda_driver_version();
    return version;
}

}  // namespace tandra::gpu

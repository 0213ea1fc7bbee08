#pragma once
// A GPU library instance and the adapters it offers: the request (back end, power preference,
// fallback, feature level), the adapter's identity and its limits.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "gpu/library.h"
#include "gpu/owned.h"

namespace tandra::gpu {

enum class Backend : uint32_t {
    Undefined = WGPUBackendType_Undefined,
    Null = WGPUBackendType_Null,
    WebGpu = WGPUBackendType_WebGPU,
    D3D11 = WGPUBackendType_D3D11,
    D3D12 = WGPUBackendType_D3D12,
    Metal = WGPUBackendType_Metal,
    Vulkan = WGPUBackendType_Vulkan,
    OpenGl = WGPUBackendType_OpenGL,
    OpenGlEs = WGPUBackendType_OpenGLES,
};

enum class PowerPreference : uint32_t {
    Undefined = WGPUPowerPreference_Undefined,
    LowPower = WGPUPowerPreference_LowPower,
    HighPerformance = WGPUPowerPreference_HighPerformance,
};

enum class FeatureLevel : uint32_t {
    Undefined = WGPUFeatureLevel_Undefined,
    Compatibility = WGPUFeatureLevel_Compatibility,
    Core = WGPUFeatureLevel_Core,
};

enum class AdapterType : uint32_t {
    DiscreteGpu = WGPUAdapterType_DiscreteGPU,
    IntegratedGpu = WGPUAdapterType_IntegratedGPU,
    Cpu = WGPUAdapterType_CPU,
    Unknown = WGPUAdapterType_Unknown,
};

// The back end's name as messages show it ("OpenGL ES").
std::string_view backend_name(Backend backend);

// What to ask the library for. Without a card, Mesa's llvmpipe is reached only through the
// OpenGL ES back end at the compatibility feature level: that is the default.
struct AdapterRequest {
    Backend backend = Backend::OpenGlEs;
    PowerPreference power = PowerPreference::HighPerformance;
    bool force_fallback = false;
    FeatureLevel level = FeatureLevel::Compatibility;
};

struct AdapterInfo {
    std::string vendor;
    std::string architecture;
    std::string device;
    std::string description;
    Backend backend = Backend::Undefined;
    AdapterType type = AdapterType::Unknown;
    uint32_t vendor_id = 0;
    uint32_t device_id = 0;
};

// The adapter's limits, with the per-stage storage limits that compatibility mode keeps apart.
struct AdapterLimits {
    WGPULimits limits{};
    WGPUCompatibilityModeLimits compatibility{};
};

class Adapter;

// Blocking waits on the library's futures need its timed wait, which is asked for here.
class Instance : public std::enable_shared_from_this<Instance> {
  public:
    static Result<std::shared_ptr<Instance>> create(const Library& library);

    // The adapter the library offers for `request`. Fails when it offers none, when it offers a
    // back end other than the one asked for, or its Null back end (which draws nothing) when
    // that was not asked for.
    Result<Adapter> request_adapter(const AdapterRequest& request);

    // Waits for one future; `what` begins the error text.
    Result<void> wait(WGPUFuture future, std::chrono::milliseconds timeout, std::string_view what);
    void process_events();

    const Procs& procs() const { return *procs_; }
    WGPUInstance raw() const { return instance_.get(); }

  private:
    Instance(const Procs& procs, Owned<WGPUInstance> instance)
        : procs_(&procs), instance_(std::move(instance)) {}

    const Procs* procs_;
    Owned<WGPUInstance> instance_;
};

class Device;
struct DeviceOptions;

class Adapter {
  public:
    AdapterInfo info() const;
    AdapterLimits limits() const;

    // A device on this adapter; see device.h.
    Result<Device> request_device(const DeviceOptions& options);

    const std::shared_ptr<Instance>& instance() const { return instance_; }
    WGPUAdapter raw() const { return adapter_.get(); }

  private:
    friend class Instance;
    Adapter(std::shared_ptr<Instance> instance, Owned<WGPUAdapter> adapter)
        : instance_(std::move(instance)), adapter_(std::move(adapter)) {}

    std::shared_ptr<Instance> instance_;
    Owned<WGPUAdapter> adapter_;
};

inline constexpr std::chrono::milliseconds default_gpu_timeout{10'000};

}  // namespace tandra::gpu

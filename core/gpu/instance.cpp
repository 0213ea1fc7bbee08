#include "gpu/instance.h"

#include <fmt/format.h>

#include "gpu/text.h"

namespace tandra::gpu {

std::string_view backend_name(Backend backend) {
    switch (backend) {
        case Backend::Undefined: return "undefined";
        case Backend::Null: return "Null";
        case Backend::WebGpu: return "WebGPU";
        case Backend::D3D11: return "Direct3D 11";
        case Backend::D3D12: return "Direct3D 12";
        case Backend::Metal: return "Metal";
        case Backend::Vulkan: return "Vulkan";
        case Backend::OpenGl: return "OpenGL";
        case Backend::OpenGlEs: return "OpenGL ES";
    }
    return "unknown";
}

Result<std::shared_ptr<Instance>> Instance::create(const Library& library) {
    const Procs& procs = library.procs();
    WGPUInstanceDescriptor descriptor{};
    descriptor.capabilities.timedWaitAnyEnable = 1;
    descriptor.capabilities.timedWaitAnyMaxCount = 1;
    WGPUInstance raw = procs.CreateInstance(&descriptor);
    if (!raw) {
        return fail("the graphics library could not start (no instance)");
    }
    return std::shared_ptr<Instance>(new Instance(procs, Owned(raw, procs.InstanceRelease)));
}

Result<void> Instance::wait(WGPUFuture future, std::chrono::milliseconds timeout,
                            std::string_view what) {
    WGPUFutureWaitInfo info{future, 0};
    uint64_t nanoseconds = static_cast<uint64_t>(timeout.count()) * 1'000'000u;
    uint32_t status = procs_->InstanceWaitAny(instance_.get(), 1, &info, nanoseconds);
    if (status == WGPUWaitStatus_Success && info.completed) {
        return {};
    }
    if (status == WGPUWaitStatus_TimedOut) {
        return fail(fmt::format("{}: the graphics card did not answer within {} ms", what,
                                timeout.count()));
    }
    return fail(fmt::format("{}: waiting for the graphics card failed (status {})", what, status));
}

void Instance::process_events() { procs_->InstanceProcessEvents(instance_.get()); }

namespace {

struct AdapterAnswer {
    bool called = false;
    uint32_t status = 0;
    WGPUAdapter adapter = nullptr;
    std::string message;
};

}  // namespace

Result<Adapter> Instance::request_adapter(const AdapterRequest& request) {
    WGPURequestAdapterOptions options{};
    options.featureLevel = static_cast<uint32_t>(request.level);
    options.powerPreference = static_cast<uint32_t>(request.power);
    options.forceFallbackAdapter = request.force_fallback ? 1 : 0;
    options.backendType = static_cast<uint32_t>(request.backend);

    AdapterAnswer answer;
    WGPURequestAdapterCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](uint32_t status, WGPUAdapter adapter, WGPUStringView message,
                           void* userdata, void*) {
        auto* out = static_cast<AdapterAnswer*>(userdata);
        out->called = true;
        out->status = status;
        out->adapter = adapter;
        out->message = text_of(message);
    };
    callback.userdata1 = &answer;
    TRY(wait(procs_->InstanceRequestAdapter(instance_.get(), &options, callback),
             default_gpu_timeout, "no graphics adapter"));
    if (answer.status != WGPURequestAdapterStatus_Success || !answer.adapter) {
        return fail(fmt::format("no graphics adapter ({})",
                                answer.message.empty() ? "none offered" : answer.message));
    }
    Adapter adapter(shared_from_this(), Owned(answer.adapter, procs_->AdapterRelease));
    Backend given = adapter.info().backend;
    if (request.backend != Backend::Undefined && given != request.backend) {
        return fail(fmt::format("no graphics adapter (asked for the {} back end, was offered {})",
                                backend_name(request.backend), backend_name(given)));
    }
    if (given == Backend::Null && request.backend != Backend::Null) {
        return fail("no graphics adapter (only the Null back end, which draws nothing)");
    }
    return adapter;
}

AdapterInfo Adapter::info() const {
    const Procs& procs = instance_->procs();
    // Room past the declared end, so that a build whose record is longer can't write over ours.
    struct {
        WGPUAdapterInfo info;
        unsigned char spare[64];
    } raw{};
    AdapterInfo out;
    if (procs.AdapterGetInfo(adapter_.get(), &raw.info) != WGPUStatus_Success) {
        return out;
    }
    out.vendor = text_of(raw.info.vendor);
    out.architecture = text_of(raw.info.architecture);
    out.device = text_of(raw.info.device);
    out.description = text_of(raw.info.description);
    out.backend = static_cast<Backend>(raw.info.backendType);
    out.type = static_cast<AdapterType>(raw.info.adapterType);
    out.vendor_id = raw.info.vendorID;
    out.device_id = raw.info.deviceID;
    procs.AdapterInfoFreeMembers(raw.info);
    return out;
}

AdapterLimits Adapter::limits() const {
    struct {
        WGPULimits limits;
        unsigned char spare[64];
    } raw{};
    AdapterLimits out;
    out.compatibility.chain.sType = WGPUSType_CompatibilityModeLimits;
    raw.limits.nextInChain = &out.compatibility.chain;
    instance_->procs().AdapterGetLimits(adapter_.get(), &raw.limits);
    out.limits = raw.limits;
    out.limits.nextInChain = nullptr;
    out.compatibility.chain.next = nullptr;
    return out;
}

}  // namespace tandra::gpu

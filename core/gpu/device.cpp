#include "gpu/device.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "gpu/text.h"

namespace tandra::gpu {

// Where the library's callbacks land. It lives on the heap so that its address stays fixed
// while the Device that owns it moves, and it outlives the library's device.
struct Device::Events {
    mutable std::mutex mutex;
    std::optional<DeviceLoss> loss;
    std::vector<GpuError> uncaptured;
    std::function<void(const DeviceLoss&)> on_lost;
    std::function<void(const GpuError&)> on_error;
};

namespace {

void device_lost(const WGPUDevice*, uint32_t reason, WGPUStringView message, void* userdata,
                 void*) {
    auto* events = static_cast<Device::Events*>(userdata);
    DeviceLoss loss{static_cast<LossReason>(reason), text_of(message)};
    {
        std::lock_guard lock(events->mutex);
        events->loss = loss;
    }
    if (events->on_lost) {
        events->on_lost(loss);
    }
}

void uncaptured_error(const WGPUDevice*, uint32_t type, WGPUStringView message, void* userdata,
                      void*) {
    auto* events = static_cast<Device::Events*>(userdata);
    GpuError error{static_cast<ErrorKind>(type), text_of(message)};
    {
        std::lock_guard lock(events->mutex);
        events->uncaptured.push_back(error);
    }
    if (events->on_error) {
        events->on_error(error);
    }
}

struct DeviceAnswer {
    uint32_t status = 0;
    WGPUDevice device = nullptr;
    std::string message;
};

struct ScopeAnswer {
    bool called = false;
    uint32_t status = 0;
    uint32_t type = 0;
    std::string message;
};

struct StatusAnswer {
    bool called = false;
    uint32_t status = 0;
    std::string message;
};

}  // namespace

Result<Device> Adapter::request_device(const DeviceOptions& options) {
    const Procs& procs = instance_->procs();
    Device device;
    device.instance_ = instance_;
    device.timeout_ = options.timeout;
    device.thread_ = std::this_thread::get_id();
    device.events_ = std::make_unique<Device::Events>();
    device.events_->on_lost = options.on_lost;
    device.events_->on_error = options.on_error;

    AdapterLimits wanted = limits();
    wanted.limits.nextInChain = &wanted.compatibility.chain;

    WGPUDeviceDescriptor descriptor{};
    descriptor.label = view_of(options.label);
    descriptor.requiredLimits = options.adapter_limits ? &wanted.limits : nullptr;
    // Every limit left at the library's "undefined" (all bits set) takes its default.
    WGPULimits texture_2d;
    std::memset(&texture_2d, 0xFF, sizeof(texture_2d));
    texture_2d.nextInChain = nullptr;
    texture_2d.maxTextureDimension2D = wanted.limits.maxTextureDimension2D;
    if (!options.adapter_limits && options.adapter_texture_2d) {
        descriptor.requiredLimits = &texture_2d;
    }
    // Spontaneous: the loss is recorded even when nobody is waiting on this device.
    descriptor.deviceLostCallbackInfo.mode = WGPUCallbackMode_AllowSpontaneous;
    descriptor.deviceLostCallbackInfo.callback = &device_lost;
    descriptor.deviceLostCallbackInfo.userdata1 = device.events_.get();
    descriptor.uncapturedErrorCallbackInfo.callback = &uncaptured_error;
    descriptor.uncapturedErrorCallbackInfo.userdata1 = device.events_.get();

    DeviceAnswer answer;
    WGPURequestDeviceCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](uint32_t status, WGPUDevice made, WGPUStringView message,
                           void* userdata, void*) {
        auto* out = static_cast<DeviceAnswer*>(userdata);
        out->status = status;
        out->device = made;
        out->message = text_of(message);
    };
    callback.userdata1 = &answer;
    TRY(instance_->wait(procs.AdapterRequestDevice(adapter_.get(), &descriptor, callback),
                        options.timeout, "no graphics device"));
    if (answer.status != WGPURequestDeviceStatus_Success || !answer.device) {
        return fail(fmt::format("no graphics device ({})", answer.message));
    }
    device.device_ = Owned(answer.device, procs.DeviceRelease);
    device.queue_ = Owned(procs.DeviceGetQueue(answer.device), procs.QueueRelease);
    struct {
        WGPULimits limits;
        unsigned char spare[64];
    } got{};
    procs.DeviceGetLimits(answer.device, &got.limits);
    device.limits_ = got.limits;
    return device;
}

Device::Device(Device&&) noexcept = default;

Device::~Device() { release(); }

Device& Device::operator=(Device&& other) noexcept {
    if (this != &other) {
        release();
        queue_ = std::move(other.queue_);
        device_ = std::move(other.device_);
        events_ = std::move(other.events_);
        instance_ = std::move(other.instance_);
        limits_ = other.limits_;
        timeout_ = other.timeout_;
        thread_ = other.thread_;
    }
    return *this;
}

void Device::release() {
    if (!device_) {
        return;
    }
    queue_.reset();
    device_.reset();
    // The library reports the end of the device through the loss callback; let it land while
    // the events are still here.
    instance_->process_events();
}

std::optional<DeviceLoss> Device::loss() const {
    std::lock_guard lock(events_->mutex);
    return events_->loss;
}

std::vector<GpuError> Device::take_uncaptured_errors() {
    std::lock_guard lock(events_->mutex);
    return std::exchange(events_->uncaptured, {});
}

void Device::push_error_scope(ErrorFilter filter) {
    procs().DevicePushErrorScope(device_.get(), static_cast<uint32_t>(filter));
}

Result<void> Device::pop_error_scope(std::string_view what) {
    TRY(check_thread(what));
    ScopeAnswer answer;
    // A lost device answers every scope with no error: its work was dropped, not done.
    auto lost_failure = [&]() -> Result<void> {
        if (auto lost = loss()) {
            return fail(fmt::format("{}: the graphics device was lost ({})", what, lost->message));
        }
        return {};
    };
    WGPUPopErrorScopeCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](uint32_t status, uint32_t type, WGPUStringView message, void* userdata,
                           void*) {
        auto* out = static_cast<ScopeAnswer*>(userdata);
        out->called = true;
        out->status = status;
        out->type = type;
        out->message = text_of(message);
    };
    callback.userdata1 = &answer;
    TRY(wait(procs().DevicePopErrorScope(device_.get(), callback), what));
    if (answer.status != WGPUPopErrorScopeStatus_Success) {
        TRY(lost_failure());
        return fail(fmt::format("{}: {}", what, answer.message));
    }
    if (answer.type == WGPUErrorType_NoError) {
        return lost_failure();
    }
    if (answer.type == WGPUErrorType_OutOfMemory && answer.message.empty()) {
        return fail(fmt::format("{}: out of graphics memory", what));
    }
    return fail(fmt::format("{}: {}", what, answer.message));
}

Result<void> Device::check_thread(std::string_view what) const {
    if (std::this_thread::get_id() != thread_) {
        return fail(fmt::format("{}: the graphics device belongs to another thread", what));
    }
    return {};
}

Result<void> Device::wait(WGPUFuture future, std::string_view what) {
    TRY(check_thread(what));
    return instance_->wait(future, timeout_, what);
}

Device::WaitEnd Device::wait_for(WGPUFuture future, std::chrono::milliseconds timeout) {
    if (!check_thread("a wait")) {
        return WaitEnd::Refused;
    }
    WGPUFutureWaitInfo info{future, 0};
    const uint64_t nanoseconds = static_cast<uint64_t>(std::max<int64_t>(timeout.count(), 0)) * 1'000'000u;
    const uint32_t status = procs().InstanceWaitAny(instance_->raw(), 1, &info, nanoseconds);
    if (status == WGPUWaitStatus_Success && info.completed) {
        return WaitEnd::Done;
    }
    return status == WGPUWaitStatus_TimedOut ? WaitEnd::TimedOut : WaitEnd::Refused;
}

void Device::poll() {
    if (check_thread("a poll")) {
        instance_->process_events();
    }
}

Result<void> Device::submit(std::span<const WGPUCommandBuffer> commands) {
    TRY(check_thread("the queue"));
    procs().QueueSubmit(queue_.get(), commands.size(), commands.data());
    return wait_until_idle();
}

Result<void> Device::wait_until_idle() {
    TRY(check_thread("the queue"));
    StatusAnswer answer;
    WGPUQueueWorkDoneCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](uint32_t status, WGPUStringView message, void* userdata, void*) {
        auto* out = static_cast<StatusAnswer*>(userdata);
        out->called = true;
        out->status = status;
        out->message = text_of(message);
    };
    callback.userdata1 = &answer;
    TRY(wait(procs().QueueOnSubmittedWorkDone(queue_.get(), callback), "the queue"));
    if (auto lost = loss()) {
        return fail(fmt::format("the queue: the graphics device was lost ({})", lost->message));
    }
    if (answer.status != WGPUQueueWorkDoneStatus_Success) {
        return fail(fmt::format("the queue: {}", answer.message));
    }
    return {};
}

}  // namespace tandra::gpu

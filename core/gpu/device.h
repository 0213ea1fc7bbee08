#pragma once
// A device and its queue: made on an adapter with the limits it needs, reporting its loss and
// the errors no scope caught, and turning error scopes and queue waits into Results.
//
// A device belongs to the thread that made it: on the OpenGL ES back end its context is bound
// to that thread, and a device used from another thread is lost. One GPU thread owns each
// device and makes every call on it (see gpu_thread.h).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/error.h"
#include "gpu/instance.h"
#include "gpu/owned.h"

namespace tandra::gpu {

enum class ErrorKind : uint32_t {
    Validation = WGPUErrorType_Validation,
    OutOfMemory = WGPUErrorType_OutOfMemory,
    Internal = WGPUErrorType_Internal,
    Unknown = WGPUErrorType_Unknown,
};

enum class ErrorFilter : uint32_t {
    Validation = WGPUErrorFilter_Validation,
    OutOfMemory = WGPUErrorFilter_OutOfMemory,
    Internal = WGPUErrorFilter_Internal,
};

enum class LossReason : uint32_t {
    Unknown = WGPUDeviceLostReason_Unknown,
    Destroyed = WGPUDeviceLostReason_Destroyed,
    CallbackCancelled = WGPUDeviceLostReason_CallbackCancelled,
    FailedCreation = WGPUDeviceLostReason_FailedCreation,
};

struct GpuError {
    ErrorKind kind = ErrorKind::Unknown;
    std::string message;
};

struct DeviceLoss {
    LossReason reason = LossReason::Unknown;
    std::string message;
};

struct DeviceOptions {
    std::string label = "tandra";
    // Without this a device gets the library's defaults (4096-pixel textures on llvmpipe) rather
    // than what the adapter can do (16384).
    bool adapter_limits = true;
    // With adapter_limits off: the library's defaults, except the largest 2-D texture, which is
    // the adapter's (a renderer must hold the pictures the card can).
    bool adapter_texture_2d = false;
    std::chrono::milliseconds timeout = default_gpu_timeout;
    // Called on the device's thread, or on the library's during the device's release.
    std::function<void(const DeviceLoss&)> on_lost;
    std::function<void(const GpuError&)> on_error;
};

class Device {
  public:
    Device(Device&&) noexcept;
    // Releases this device before taking the other's (its callbacks must not outlive it).
    Device& operator=(Device&& other) noexcept;
    ~Device();

    // The loss, once the device is lost.
    std::optional<DeviceLoss> loss() const;
    // The errors that happened outside every error scope, oldest first; taking empties the list.
    std::vector<GpuError> take_uncaptured_errors();

    void push_error_scope(ErrorFilter filter);
    // Pops the innermost scope: its error as "`what`: the library's text", or success.
    Result<void> pop_error_scope(std::string_view what);

    // Runs `make` inside a validation and an out-of-memory scope: the first error they caught
    // becomes the result's error.
    template <typename F>
    auto scoped(std::string_view what, F&& make) -> Result<decltype(make())>;

    // Submits the command buffers and waits until the queue has done them.
    Result<void> submit(std::span<const WGPUCommandBuffer> commands);
    Result<void> wait_until_idle();
    // Waits for a future of this device's instance, with this device's time-out.
    Result<void> wait(WGPUFuture future, std::string_view what);
    // The same with a time-out of the caller's; a time-out is told apart from a refusal.
    enum class WaitEnd { Done, TimedOut, Refused };
    WaitEnd wait_for(WGPUFuture future, std::chrono::milliseconds timeout);
    // Runs the callbacks that are due (those that allow event processing) without waiting.
    void poll();

    const Procs& procs() const { return instance_->procs(); }
    WGPUDevice raw() const { return device_.get(); }
    WGPUQueue queue() const { return queue_.get(); }
    const WGPULimits& limits() const { return limits_; }
    std::chrono::milliseconds timeout() const { return timeout_; }
    std::thread::id thread() const { return thread_; }
    // The calling thread takes the device over from the one that made it, once that thread has
    // let go of its context (thread_context.h) and this one has taken it.
    void move_to_this_thread() { thread_ = std::this_thread::get_id(); }
    // Fails with "`what`: the graphics device belongs to another thread" off its thread: such
    // a call would lose the device on the OpenGL ES back end.
    Result<void> check_thread(std::string_view what) const;

    struct Events;

  private:
    friend class Adapter;
    Device() = default;
    void release();

    std::shared_ptr<Instance> instance_;
    std::unique_ptr<Events> events_;
    Owned<WGPUDevice> device_;
    Owned<WGPUQueue> queue_;
    WGPULimits limits_{};
    std::chrono::milliseconds timeout_ = default_gpu_timeout;
    std::thread::id thread_;
};

template <typename F>
auto Device::scoped(std::string_view what, F&& make) -> Result<decltype(make())> {
    TRY(check_thread(what));
    push_error_scope(ErrorFilter::OutOfMemory);
    push_error_scope(ErrorFilter::Validation);
    if constexpr (std::is_void_v<decltype(make())>) {
        make();
        auto validation = pop_error_scope(what);
        auto memory = pop_error_scope(what);
        TRY(validation);
        TRY(memory);
        return {};
    } else {
        auto made = make();
        auto validation = pop_error_scope(what);
        auto memory = pop_error_scope(what);
        TRY(validation);
        TRY(memory);
        return made;
    }
}

}  // namespace tandra::gpu

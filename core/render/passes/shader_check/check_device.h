#pragma once
// A device of its own for compiling users' shaders, on a GPU thread of its own: a shader that
// loses or stalls this device costs the check, never the renderer's device. A lost device is
// dropped and the next check makes a new one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gpu/device.h"
#include "gpu/gpu_thread.h"

namespace tandra::render {

struct WgslVerdict {
    enum class Outcome { Compiled, Refused, Unavailable };
    Outcome outcome = Outcome::Compiled;
    // Refused: the compiler's first error; line and column count from 1, 0 when it gave none.
    uint64_t line = 0;
    uint64_t column = 0;
    std::string text;  // the error, or why the check could not run
};

class ShaderCheckDevice {
  public:
    ShaderCheckDevice();
    ~ShaderCheckDevice();
    ShaderCheckDevice(const ShaderCheckDevice&) = delete;
    ShaderCheckDevice& operator=(const ShaderCheckDevice&) = delete;

    // Compiles the complete WGSL source (one at a time).
    WgslVerdict compile(std::string_view source);

    // A test's way to lose the device as a driver would (the next compile is Unavailable).
    void lose_for_test();

  private:
    WgslVerdict compile_on_thread(std::string_view source);

    gpu::GpuThread thread_{"tandra-shader-check"};
    std::optional<gpu::Device> device_;  // touched only on thread_
    bool lose_next_ = false;
};

// The process's checking device, made on first use.
ShaderCheckDevice& shader_check_device();

}  // namespace tandra::render

#include "render/passes/shader_check/check_device.h"

#include <charconv>

#include <fmt/format.h>

#include "gpu/instance.h"
#include "gpu/library.h"
#include "gpu/shader.h"

namespace tandra::render {
namespace {

constexpr std::string_view label = "shader check";

Result<gpu::Device> new_check_device() {
    gpu::prepare_headless_environment();
    const gpu::Library* library = TRY(gpu::gpu_library());
    auto instance = TRY(gpu::Instance::create(*library));
    gpu::Adapter adapter = TRY(instance->request_adapter(gpu::AdapterRequest{}));
    gpu::DeviceOptions options;
    options.label = "tandra shader check";
    options.adapter_limits = false;
    return adapter.request_device(options);
}

std::optional<uint64_t> number(std::string_view& text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end == text.data()) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

// The first error of compile_wgsl's text ("label:line:column: text", one per line).
WgslVerdict refusal_of(std::string_view errors) {
    WgslVerdict verdict{WgslVerdict::Outcome::Refused, 0, 0, {}};
    std::string_view first = errors.substr(0, errors.find('\n'));
    const std::string prefix = fmt::format("{}:", label);
    if (first.starts_with(prefix)) {
        std::string_view rest = first.substr(prefix.size());
        const auto line = number(rest);
        if (line && rest.starts_with(':')) {
            rest.remove_prefix(1);
            const auto column = number(rest);
            if (column && rest.starts_with(": ")) {
                verdict.line = *line;
                verdict.column = *column;
                verdict.text = std::string(rest.substr(2));
                return verdict;
            }
        }
    }
    verdict.text = std::string(first);
    return verdict;
}

}  // namespace

ShaderCheckDevice::ShaderCheckDevice() = default;

ShaderCheckDevice::~ShaderCheckDevice() {
    thread_.call([this] { device_.reset(); });
}

WgslVerdict ShaderCheckDevice::compile(std::string_view source) {
    return thread_.call([this, source] { return compile_on_thread(source); });
}

void ShaderCheckDevice::lose_for_test() {
    thread_.call([this] { lose_next_ = true; });
}

WgslVerdict ShaderCheckDevice::compile_on_thread(std::string_view source) {
    if (!device_) {
        auto made = new_check_device();
        if (!made) {
            return {WgslVerdict::Outcome::Unavailable, 0, 0,
                    fmt::format("shaders can't be checked: {}", made.error().message)};
        }
        device_.emplace(std::move(*made));
    }
    auto compiled = gpu::compile_wgsl(*device_, label, source);
    std::optional<gpu::DeviceLoss> loss = device_->loss();
    if (lose_next_) {
        lose_next_ = false;
        loss = gpu::DeviceLoss{gpu::LossReason::Unknown, "lost for a test"};
    }
    if (loss) {
        device_.reset();
        return {WgslVerdict::Outcome::Unavailable, 0, 0,
                fmt::format("the shader check's graphics device was lost ({})", loss->message)};
    }
    if (!compiled) {
        return refusal_of(compiled.error().message);
    }
    return {};
}

ShaderCheckDevice& shader_check_device() {
    // The library is opened (and its digest checked) here first, so the digest's per-thread
    // state belongs to this thread and is released before the checking thread outlives it.
    static const bool opened = gpu::gpu_library().has_value();
    (void)opened;
    static ShaderCheckDevice device;
    return device;
}

}  // namespace tandra::render

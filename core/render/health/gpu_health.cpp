#include "render/health/gpu_health.h"

#include <cstdio>

#include <fmt/format.h>

namespace tandra::render {

GpuHealth::GpuHealth(std::function<void(std::string_view)> print,
                     std::function<Clock::time_point()> now)
    : print_(std::move(print)), now_(std::move(now)) {
    if (!print_) {
        print_ = [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); };
    }
}

void GpuHealth::note_gpu_error(const gpu::GpuError& error) {
    switch (error.kind) {
        case gpu::ErrorKind::OutOfMemory:
            ++out_of_memory_;
            ++frames_dropped_;
            report_gpu_message(fmt::format(
                "the graphics card is out of memory ({}); this frame isn't sent and the last one "
                "stays up",
                error.message));
            return;
        case gpu::ErrorKind::Internal:
            ++errors_;
            report_gpu_message(fmt::format("GPU internal error: {}", error.message));
            return;
        default:
            ++errors_;
            report_gpu_message(fmt::format("GPU error: {}", error.message));
            return;
    }
}

void GpuHealth::note_device_lost(const gpu::DeviceLoss& loss) {
    std::string text = loss.reason == gpu::LossReason::Destroyed
                           ? fmt::format("the device was closed ({})", loss.message)
                           : fmt::format("the graphics driver lost the device ({})", loss.message);
    {
        std::lock_guard lock(lost_mutex_);
        if (!lost_) {
            print_(
                fmt::format("graphics: DEVICE LOST: {}; nothing can be drawn on it again\n", text));
            lost_ = text;
        }
    }
    std::lock_guard lock(log_mutex_);
    last_ = std::move(text);
}

void GpuHealth::report_gpu_message(std::string text) {
    std::lock_guard lock(log_mutex_);
    Clock::time_point now = now_();
    if (last_print_ && (now < *last_print_ || now - *last_print_ < std::chrono::seconds(10))) {
        ++held_back_;
        last_ = std::move(text);
        return;
    }
    if (held_back_ == 0) {
        print_(fmt::format("\ngraphics: {}\n", text));
    } else {
        print_(fmt::format("\ngraphics: {} ({} more GPU messages in the last 10 s)\n", text,
                           held_back_));
    }
    held_back_ = 0;
    last_print_ = now;
    last_ = std::move(text);
}

void GpuHealth::post_gpu_notice(std::string text) {
    {
        std::lock_guard lock(log_mutex_);
        notices_.push_back(text);
        if (notices_.size() > 64) {
            notices_.pop_front();
        }
    }
    report_gpu_message(std::move(text));
}

std::vector<std::string> GpuHealth::notices() const {
    std::lock_guard lock(log_mutex_);
    return {notices_.begin(), notices_.end()};
}

std::string GpuHealth::report_gpu_hang(std::string_view subject, int seconds) {
    std::string text =
        fmt::format("the GPU didn't finish {} in {} s (the graphics driver hung)", subject, seconds);
    {
        std::lock_guard lock(lost_mutex_);
        if (!hung_) {
            hung_ = text;
        }
    }
    print_(fmt::format("graphics: DEVICE HUNG: {}; nothing more is drawn on it\n", text));
    return text;
}

std::optional<std::string> GpuHealth::hang_reason() const {
    std::lock_guard lock(lost_mutex_);
    return hung_;
}

std::optional<std::string> GpuHealth::loss_reason() const {
    std::lock_guard lock(lost_mutex_);
    return lost_;
}

std::string GpuHealth::last_gpu_message() const {
    std::lock_guard lock(log_mutex_);
    return last_;
}

}  // namespace tandra::render

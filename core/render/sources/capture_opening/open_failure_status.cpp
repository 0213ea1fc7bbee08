#include "render/sources/capture_opening/open_failure_status.h"

#include <type_traits>

namespace tandra::render {

CaptureOpenFailure open_failure_reading(const MediaOpenError& failure) {
    return std::visit(
        [](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            CaptureOpenFailure read;
            if constexpr (std::is_same_v<F, open_failures::TimedOut>) {
                read.kind = CaptureOpenFailure::Kind::NoPicture;
                read.waited_s = f.seconds;
            } else if constexpr (std::is_same_v<F, open_failures::Cancelled>) {
                read.kind = CaptureOpenFailure::Kind::CalledOff;
            } else if constexpr (std::is_same_v<F, open_failures::Busy>) {
                read.kind = CaptureOpenFailure::Kind::Busy;
                read.text = f.message;
            } else {
                read.kind = CaptureOpenFailure::Kind::Other;
                read.text = f.message;
            }
            return read;
        },
        failure);
}

CaptureOpenStatus open_failure_status(const MediaOpenError& failure) {
    return std::visit(
        [&](const auto& f) {
            return status_from_open_failure(open_failure_reading(failure), f.device);
        },
        failure);
}

}  // namespace tandra::render

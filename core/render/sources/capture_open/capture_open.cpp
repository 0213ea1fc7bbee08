#include "render/sources/capture_open/capture_open.h"

#include <fmt/format.h>

namespace tandra::render {

CaptureOpenStatus status_from_open_failure(const CaptureOpenFailure& failure,
                                           std::string_view device_name) {
    CaptureOpenStatus status;
    switch (failure.kind) {
        case CaptureOpenFailure::Kind::NoPicture:
            status.message = fmt::format(
                "{} isn't sending a picture. If it's a virtual camera, check that the app feeding "
                "it is running and its camera output is on.",
                device_name);
            status.detail =
                fmt::format("didn't open: \"{}\" opened but sent no picture in {:.0f} s",
                            device_name, failure.waited_s);
            break;
        case CaptureOpenFailure::Kind::CalledOff:
            status.called_off = true;
            break;
        case CaptureOpenFailure::Kind::Busy:
            status.message = fmt::format(
                "{} is in use by another app. Studio opens it as soon as that app lets go of it.",
                device_name);
            status.detail = fmt::format("is busy (in use by another app: {})", failure.text);
            status.busy = true;
            break;
        case CaptureOpenFailure::Kind::Other:
            status.message = failure.text;
            status.detail = fmt::format("didn't open ({})", failure.text);
            break;
    }
    return status;
}

CaptureOpenStatus shared_device_status(const OtherCaptureSource& other) {
    CaptureOpenStatus status;
    status.message = fmt::format("Shares \"{}\"'s device; waiting for its picture", other.name);
    status.detail = fmt::format("uses the device \"{}\" opens; showing its picture", other.name);
    status.shared = true;
    status.shared_with = other.id;
    return status;
}

std::string waiting_for_device_text(std::string_view device_name, const OtherCaptureSource& other) {
    std::string text =
        fmt::format("Waiting for {}; it's in use by \"{}\"", device_name, other.name);
    if (other.scene) {
        text += fmt::format(" in scene \"{}\"", *other.scene);
    }
    return text;
}

bool names_present_device(DeviceMatch match, bool kind_only_counts) {
    switch (match) {
        case DeviceMatch::Exact:
        case DeviceMatch::Moved:
        case DeviceMatch::FromMemory:
            return true;
        case DeviceMatch::KindOnly:
            return kind_only_counts;
        case DeviceMatch::Ambiguous:
        case DeviceMatch::Missing:
        case DeviceMatch::InUse:
            return false;
    }
    return false;
}

}  // namespace tandra::render

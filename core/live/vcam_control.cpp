#include "live/vcam_control.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/test_hooks.h"
#include "model/state/model_queries.h"
#include "output/output_replies.h"
#include "output/virtual_camera/loopback_camera.h"

namespace tandra::live {

namespace {

using output::error_reply;

constexpr const char* not_available_text =
    "The virtual camera is not available on this system: it needs the v4l2loopback kernel module "
    "(install v4l2loopback-dkms and load the module with exclusive_caps=1).";
constexpr const char* video_devices = "/dev";

// A plain file standing in for the device, only while the test hooks are on.
std::optional<std::filesystem::path> test_camera_file() {
    const char* file = std::getenv("TANDRA_TEST_VCAM_FILE");
    if (!test_hooks_enabled() || file == nullptr || *file == 0) {
        return std::nullopt;
    }
    return std::filesystem::path(file);
}

// Whether a video device answers that its driver is v4l2loopback; asking changes nothing.
bool loopback_present() {
    if (test_camera_file()) {
        return true;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(video_devices, error)) {
        if (!entry.path().filename().string().starts_with("video")) {
            continue;
        }
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        v4l2_capability caps{};
        const bool loopback =
            ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0 &&
            std::string_view(reinterpret_cast<const char*>(caps.driver)) == vcam::loopback_driver;
        ::close(fd);
        if (loopback) {
            return true;
        }
    }
    return false;
}

json::Value fault(std::string sentence) {
    return json::Value(json::Object{{"error", json::Value(std::move(sentence))},
                                    {"needs_setup", json::Value(false)}});
}

vcam::LoopbackCamera* camera_of(const clock::VcamSlot& slot) {
    return dynamic_cast<vcam::LoopbackCamera*>(slot.control.get());
}

json::Value error_of(const clock::VcamSlot& slot) {
    if (slot.control && slot.control->failed()) {
        return json::Value("the camera device stopped taking pictures");
    }
    return json::Value(nullptr);
}

}  // namespace

VcamSize vcam_size(uint32_t width, uint32_t height) {
    const vcam::CameraForm form = vcam::camera_form(width, height, 1, 1);
    return VcamSize{form.width, form.height};
}

json::Value vcam_ready() {
    if (!loopback_present()) {
        return fault(not_available_text);
    }
    return json::Value(json::Object{{"ready", json::Value(true)}});
}

json::Value vcam_setup() {
    if (!loopback_present()) {
        return fault(not_available_text);
    }
    return json::Value(json::Object{{"ok", json::Value(true)}});
}

json::Value vcam_start(clock::ClockShared& shared, const ModelState& model) {
    if (shared.vcam.strict()->on) {
        return error_reply("the virtual camera is already on");
    }
    const Canvas* canvas = main_canvas(model);
    if (canvas == nullptr) {
        return error_reply("no canvas");
    }
    const vcam::CameraForm size = vcam::camera_form(
        canvas->resolution.width, canvas->resolution.height, canvas->fps.num, canvas->fps.den);
    const std::optional<std::filesystem::path> test_file = test_camera_file();
    auto camera = test_file
                      ? vcam::open_camera_file(*test_file, size.width, size.height,
                                               size.rate_numerator, size.rate_denominator)
                      : vcam::open_loopback_camera(video_devices, size.width, size.height,
                                                   size.rate_numerator, size.rate_denominator);
    if (!camera) {
        if (camera.error().message == vcam::not_available) {
            return fault(not_available_text);
        }
        return fault("The virtual camera couldn't start: " + camera.error().message);
    }
    const std::string device = (*camera)->device();
    // Frames at the camera's rate from here on: black until the program's first picture.
    (*camera)->start_pacing();
    std::shared_ptr<clock::VcamControl> control = std::move(*camera);
    {
        auto slot = shared.vcam.strict();
        // Another start filled the slot meanwhile: that camera goes.
        *slot = clock::VcamSlot{};
        slot->on = true;
        slot->control = std::move(control);
        slot->width = size.width;
        slot->height = size.height;
    }
    return json::Value(json::Object{{"device", json::Value(device)},
                                    {"height", json::Value(uint64_t{size.height})},
                                    {"ok", json::Value(true)},
                                    {"width", json::Value(uint64_t{size.width})}});
}

json::Value vcam_status(clock::ClockShared& shared) {
    auto slot = shared.vcam.strict();
    if (!slot->on) {
        return json::Value(nullptr);
    }
    const vcam::LoopbackCamera* camera = camera_of(*slot);
    return json::Value(json::Object{
        {"device", json::Value(camera != nullptr ? camera->device() : std::string())},
        {"dropped", json::Value(uint64_t{0})},
        {"error", error_of(*slot)},
        {"frames", json::Value(camera != nullptr ? camera->frames_written() : uint64_t{0})},
        {"height", json::Value(uint64_t{slot->height})},
        {"width", json::Value(uint64_t{slot->width})},
    });
}

json::Value vcam_stop(clock::ClockShared& shared) {
    clock::VcamSlot taken;
    {
        auto slot = shared.vcam.strict();
        taken = std::move(*slot);
        *slot = clock::VcamSlot{};
    }
    if (!taken.on) {
        return error_reply("the virtual camera is off");
    }
    vcam::LoopbackCamera* camera = camera_of(taken);
    if (camera != nullptr) {
        // No frame goes out after the count below.
        camera->stop_pacing();
    }
    return json::Value(json::Object{
        {"device", json::Value(camera != nullptr ? camera->device() : std::string())},
        {"dropped", json::Value(uint64_t{0})},
        {"error", error_of(taken)},
        {"frames", json::Value(camera != nullptr ? camera->frames_written() : uint64_t{0})},
    });
}

}  // namespace tandra::live

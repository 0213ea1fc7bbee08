#include "media/camera/open_camera.h"

#include <algorithm>
#include <utility>

#include "media/camera/camera_sound_open.h"
#include "media/capture/capture_open.h"
#include "media/mode_cache/device_modes.h"

namespace tandra {

GateServices camera_gate_services(const CaptureDevice& device, const WantedMode& request,
                                  const CameraCanvas& canvas, std::filesystem::path root) {
    const std::string path = device.path;
    GateServices services;
    services.still_listed = [device, root] {
        const auto listed = list_capture_devices(root);
        return std::any_of(listed.begin(), listed.end(), [&](const CaptureDevice& now) {
            return now.path == device.path && now.name == device.name &&
                   now.facts.vendor_id == device.facts.vendor_id &&
                   now.facts.product_id == device.facts.product_id &&
                   now.facts.serial == device.facts.serial &&
                   now.facts.location == device.facts.location;
        });
    };
    services.is_virtual = [device] {
        return capture_device_kind(device).label == "virtual camera";
    };
    services.modes = [path](const CancelFlag& stop) { return modes_for_device(path, stop); };
    services.forget_modes = [path] { forget_device_modes(path); };
    services.order = [request, canvas](const std::vector<CaptureMode>& modes) {
        return order_mode_attempts(modes, request, canvas.rate, canvas.width, canvas.height);
    };
    services.open = [path](const CaptureRequest& capture, const CancelFlag& stop) {
        return open_capture(path, capture, stop);
    };
    return services;
}

GateResult open_camera(std::string_view label, const CaptureDevice& device,
                       const WantedMode& request, const CameraCanvas& canvas,
                       const CancelFlag& stop, bool with_sound) {
    GateRequest wanted;
    wanted.rate = request.rate;
    if (request.size) {
        wanted.size = CaptureRequestSize{request.size->width, request.size->height};
    }
    GateResult result = open_through_gate(label, device.path, wanted, stop,
                                          camera_gate_services(device, request, canvas));
    if (result && with_sound) {
        open_camera_sound(label, *result->handle, device);
    }
    return result;
}

}  // namespace tandra

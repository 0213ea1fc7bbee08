#include "render/capture_requests/capture_requests.h"

#include "model/devices/device_identity_property.h"
#include "model/devices/device_status.h"
#include "model/records/property_bag.h"

namespace tandra::render {

std::optional<CaptureOpenRequest> capture_open_request(const Source& source) {
    Result<std::optional<DeviceIdentity>> stored = source_device_identity(source);
    if (!stored)
        return std::nullopt;
    const std::optional<std::string_view> device = text_property(source.props, "device");
    if (!device || device->empty())
        return std::nullopt;
    CaptureOpenRequest request;
    request.source_name = std::string(source.name.text());
    request.device_name = std::string(*device);
    if (const std::optional<std::string_view> path = text_property(source.props, "device_path");
        path && !path->empty())
        request.device_alt_name = std::string(*path);
    request.stored_identity = std::move(*stored);
    request.session_key = source.id;
    return request;
}

std::vector<CaptureOpenRequest> capture_open_requests(const ModelState& state) {
    std::vector<CaptureOpenRequest> requests;
    std::vector<OtherCaptureSource> others;
    for (const auto& [id, source] : state.sources) {
        if (source == nullptr)
            continue;
        std::optional<CaptureOpenRequest> request = capture_open_request(*source);
        if (!request)
            continue;
        OtherCaptureSource other;
        other.name = request->source_name;
        if (request->stored_identity) {
            other.identity = *request->stored_identity;
        } else {
            other.identity.name = request->device_name;
        }
        other.id = request->session_key;
        other.scene = scene_showing_source(state, request->session_key);
        others.push_back(std::move(other));
        requests.push_back(std::move(*request));
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        for (size_t j = 0; j < others.size(); ++j) {
            if (j != i)
                requests[i].other_sources.push_back(others[j]);
        }
    }
    return requests;
}

}  // namespace tandra::render

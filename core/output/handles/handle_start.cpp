#include "output/handles/handle_start.h"

#include <optional>
#include <utility>

#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"

namespace tandra::output {

namespace {

std::expected<uint64_t, OutputError> add_file(EncodeShared& shared, const FileTarget& target) {
    return add_output(shared, target, std::nullopt, std::nullopt, std::chrono::nanoseconds{0},
                      std::nullopt);
}

}  // namespace

std::expected<OutputHandle, OutputError> start_encode_handle(const EncodeSettings& settings,
                                                             const EncodeParts& parts) {
    auto encode = start_encode(settings, parts);
    if (!encode) {
        return std::unexpected(std::move(encode).error());
    }
    OutputHandle handle;
    handle.encode = std::move(*encode);
    handle.file_flag = true;
    handle.size = {settings.width, settings.height};
    return handle;
}

std::expected<OutputHandle, OutputError> start_recording(const RecordingRequest& request,
                                                         const EncodeParts& parts) {
    auto handle = start_encode_handle(encode_settings_from_request(request.encode), parts);
    if (!handle) {
        return handle;
    }
    auto added = add_file(*handle->encode.shared, FileTarget{request.path, request.flag});
    if (!added) {
        stop_encode(handle->encode);
        return std::unexpected(std::move(added).error());
    }
    handle->output = *added;
    handle->file = request.path;
    handle->file_flag = request.flag;
    return handle;
}

std::expected<void, OutputError> record_into(OutputHandle& handle, const FileTarget& target) {
    if (handle.output) {
        return std::unexpected(CantWrite{target.path, "already recording"});
    }
    auto added = add_file(*handle.encode.shared, target);
    if (!added) {
        return std::unexpected(std::move(added).error());
    }
    handle.output = *added;
    handle.file = target.path;
    handle.file_flag = target.option;
    return {};
}

std::expected<bool, OutputError> pause_handle_output(const OutputHandle& handle, bool paused) {
    if (!handle.output) {
        return std::unexpected(OutputError(Other{"not recording"}));
    }
    return set_output_paused(*handle.encode.shared, *handle.output, paused);
}

}  // namespace tandra::output

#include "output/ndi/ndi_send_calls.h"

#include <vector>

#include "render/sources/ndi_runtime/ndi_runtime_probe.h"

namespace tandra::ndi {

std::expected<std::shared_ptr<const NdiSendCalls>, std::string> load_ndi_send_calls(
    const std::string& path) {
    auto loaded = render::load_ndi_runtime(std::vector<std::string>{path});
    if (!loaded) {
        return std::unexpected(loaded.error().installed ? loaded.error().details
                                                        : path + ": the file isn't there");
    }
    return std::make_shared<const NdiSendCalls>(std::move(*loaded));
}

std::expected<std::shared_ptr<const NdiSendCalls>, std::string> ndi_send_runtime() {
    const render::NdiRuntimeProbe& probe = render::ndi_runtime_probe();
    if (probe.found != render::NdiRuntimeFound::loaded) {
        return std::unexpected(render::ndi_runtime_missing_text(probe));
    }
    const auto runtime = render::ndi_runtime();
    if (!runtime) {
        return std::unexpected(runtime.error());
    }
    // The record lives for the rest of the process: shared without being owned.
    return std::shared_ptr<const NdiSendCalls>(*runtime, [](const NdiSendCalls*) {});
}

}  // namespace tandra::ndi

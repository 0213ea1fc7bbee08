#include "render/sources/source_probes/spout_step.h"

#include "render/sources/source_probes/camera_sharing.h"

namespace tandra::render {

std::string spout_open_failure_status(std::string_view reason) {
    return "can't open a Spout receiver: " + std::string(reason);
}

void spout_step_without_receiver(std::optional<std::string>& last, std::string_view name,
                                 const std::function<void(std::string_view)>& print) {
    set_spout_status(last, name, spout_open_failure_status(spout_unavailable_reason), print);
}

}  // namespace tandra::render

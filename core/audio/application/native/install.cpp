#include "audio/application/native/install.h"

#include "audio/application/native/pipewire_graph.h"
#include "audio/application/native/pipewire_process_capture.h"
#include "audio/application_audio.h"
#include "audio/proc_process_list.h"

namespace tandra::audio {

std::expected<void, Error> install_pipewire_application_capture() {
    std::shared_ptr<PipewireGraph> graph = TRY(PipewireGraph::connect());
    ApplicationCaptureSystem system;
    system.processes = std::make_shared<ProcProcessList>();
    system.make_starter = [graph](std::shared_ptr<RingRegistry> rings) {
        return std::make_unique<PipewireCaptureStarter>(graph, std::move(rings));
    };
    set_application_capture_system(std::move(system));
    return {};
}

}  // namespace tandra::audio

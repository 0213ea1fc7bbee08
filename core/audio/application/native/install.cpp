#include "audio/application/native/install.h"

#include <cstddef>
#include <mutex>

#include "audio/application/native/pipewire_graph.h"
#include "audio/application/native/pipewire_process_capture.h"
#include "audio/application/application_audio.h"
#include "audio/application/processes/proc_process_list.h"

namespace tandra::audio {
namespace {

ApplicationCaptureSystem pipewire_system(std::shared_ptr<PipewireGraph> graph) {
    ApplicationCaptureSystem system;
    system.processes = std::make_shared<ProcProcessList>();
    // A playback stream carries the program that plays it and the name it gives itself, which
    // for a program under Wine is the product name Wine gives its sound.
    system.sound_names = [graph] {
        std::vector<SoundNamePair> sounds;
        for (const GraphNode& node : graph->nodes()) {
            if (node.media_class == "Stream/Output/Audio") {
                sounds.push_back(SoundNamePair{node.binary, node.application});
            }
        }
        return sounds;
    };
    system.make_starter = [graph = std::move(graph)](std::shared_ptr<RingRegistry> rings) {
        return std::make_unique<PipewireCaptureStarter>(graph, std::move(rings));
    };
    return system;
}

// The holds alive, and whether the first of them filled the slot; both under the mutex, so a
// hold taken while the last one is let go finds the slot either still held or emptied.
struct Holds {
    std::mutex mutex;
    std::size_t count = 0;
    bool filled = false;
};

Holds& holds() {
    static Holds shared;
    return shared;
}

void release_hold() {
    Holds& shared = holds();
    std::lock_guard lock(shared.mutex);
    if (--shared.count == 0 && shared.filled) {
        shared.filled = false;
        clear_application_capture_system();
    }
}

}  // namespace

std::expected<void, Error> install_pipewire_application_capture() {
    std::shared_ptr<PipewireGraph> graph = TRY(PipewireGraph::connect());
    set_application_capture_system(pipewire_system(std::move(graph)));
    return {};
}

std::expected<std::shared_ptr<void>, Error> hold_pipewire_application_capture() {
    Holds& shared = holds();
    std::lock_guard lock(shared.mutex);
    if (shared.count == 0) {
        std::shared_ptr<PipewireGraph> graph = TRY(PipewireGraph::connect());
        shared.filled = set_application_capture_system(pipewire_system(std::move(graph)));
    }
    ++shared.count;
    return std::shared_ptr<void>(static_cast<void*>(&shared), [](void*) { release_hold(); });
}

}  // namespace tandra::audio

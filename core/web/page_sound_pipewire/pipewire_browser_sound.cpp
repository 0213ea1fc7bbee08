#include "web/page_sound_pipewire/pipewire_browser_sound.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/application/native/pipewire_process_capture.h"
#include "audio/application/processes/proc_process_list.h"
#include "audio/engine/audio_shared.h"

namespace tandra::web {
namespace {

using namespace std::chrono_literals;

constexpr auto processes_every = 1s;
constexpr auto sound_look = 5ms;

// The process and every process below it, as keys the capture takes.
std::vector<uint64_t> process_tree(uint32_t root) {
    std::vector<uint64_t> keys{audio::process_identity_key(0, root)};
    auto listed = audio::ProcProcessList().list_processes(false);
    if (!listed) {
        return keys;
    }
    std::set<uint32_t> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const audio::ProcessEntry& entry : *listed) {
            if (tree.contains(entry.parent_pid) && tree.insert(entry.pid).second) {
                keys.push_back(audio::process_identity_key(0, entry.pid));
                grew = true;
            }
        }
    }
    return keys;
}

class PipewireBrowserCapture final : public BrowserSoundCapture {
  public:
    PipewireBrowserCapture(std::unique_ptr<audio::ProcessCapture> capture, audio::RingReader reader,
                           uint32_t process_id)
        : capture_(std::move(capture)), reader_(std::move(reader)), process_id_(process_id) {
        follow_processes();
    }

    std::vector<BrowserSoundPacket> wait_packets(std::chrono::milliseconds limit) override {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        uint64_t held = reader_.readable();
        while (held == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(sound_look);
            held = reader_.readable();
        }
        // The graph's changes relink the capture; the process tree is looked up now and then.
        (void)capture_->has_stopped();
        if (std::chrono::steady_clock::now() - looked_ >= processes_every) {
            follow_processes();
        }
        held -= held % 2;  // whole stereo frames
        if (held == 0) {
            return {};
        }
        BrowserSoundPacket packet;
        packet.samples.resize(held);
        reader_.copy(0, packet.samples);
        reader_.consume(held);
        return {std::move(packet)};
    }

  private:
    void follow_processes() {
        looked_ = std::chrono::steady_clock::now();
        std::vector<uint64_t> keys = process_tree(process_id_);
        std::sort(keys.begin(), keys.end());
        if (keys != keys_) {
            keys_ = std::move(keys);
            capture_->set_processes(keys_);
        }
    }

    std::unique_ptr<audio::ProcessCapture> capture_;
    audio::RingReader reader_;
    uint32_t process_id_;
    std::vector<uint64_t> keys_;
    std::chrono::steady_clock::time_point looked_{};
};

}  // namespace

BrowserSoundCapturer pipewire_browser_sound_capturer(std::shared_ptr<audio::PipewireGraph> graph) {
    return [graph](int32_t process_id)
               -> std::expected<std::unique_ptr<BrowserSoundCapture>, std::string> {
        if (process_id <= 0) {
            return std::unexpected("there is no browser process " + std::to_string(process_id));
        }
        auto rings = std::make_shared<audio::RingRegistry>();
        const std::string id = "browser process " + std::to_string(process_id);
        {
            std::lock_guard lock(rings->mutex);
            audio::set_wanted_inputs(*rings, {{id, 1}});
        }
        audio::PipewireCaptureStarter starter(graph, rings);
        auto started = starter.start({id, 1});
        if (!started) {
            return std::unexpected(started.error().message);
        }
        audio::RingReader reader;
        {
            std::lock_guard lock(rings->mutex);
            auto found = rings->attachments.find(id);
            if (found == rings->attachments.end()) {
                return std::unexpected(std::string("the browser process's sound has no ring"));
            }
            reader = std::move(found->second.second.reader);
        }
        return std::make_unique<PipewireBrowserCapture>(std::move(started->capture),
                                                        std::move(reader),
                                                        static_cast<uint32_t>(process_id));
    };
}

std::expected<void, Error> install_pipewire_browser_sound() {
    std::shared_ptr<audio::PipewireGraph> graph = TRY(audio::PipewireGraph::connect());
    install_browser_sound_capturer(pipewire_browser_sound_capturer(std::move(graph)));
    return {};
}

}  // namespace tandra::web

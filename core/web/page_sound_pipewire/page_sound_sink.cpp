#include "web/page_sound_pipewire/page_sound_sink.h"

#include <pipewire/pipewire.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "audio/application/native/pipewire_graph.h"
#include "audio/devices/device_host.h"
#include "audio/devices/pipewire_host.h"
#include "base/thread.h"

namespace tandra::web {
namespace {

using namespace std::chrono_literals;

// Only a daemon that hangs takes this long to list a node it has made.
constexpr auto sink_listed_within = 10s;
// How often the sink's watch looks at its capture, and tries again to make it while the sound
// server is away.
constexpr auto sink_watch_period = 250ms;

}  // namespace

// One making of the sink on one connection to the sound server.
struct SinkOnServer {
    std::string name;
    std::shared_ptr<audio::PipewireGraph> graph;  // holds the sink while its proxy lives
    pw_proxy* node = nullptr;
    std::shared_ptr<audio::DeviceHost> host;
    std::shared_ptr<audio::InputSink> input;
    std::unique_ptr<audio::InputStream> stream;
    audio::RingReader reader;
    uint64_t taken = 0;  // samples

    ~SinkOnServer() {
        stream.reset();
        host.reset();
        if (graph && node) {
            graph->lock();
            pw_proxy_destroy(node);
            graph->unlock();
            graph->sync();
        }
    }
};

namespace {

std::expected<std::unique_ptr<SinkOnServer>, Error> make_on_server(const std::string& name) {
    auto state = std::make_unique<SinkOnServer>();
    state->name = name;
    state->graph = TRY(audio::PipewireGraph::connect());
    state->graph->lock();
    pw_properties* properties = pw_properties_new(
        "factory.name", "support.null-audio-sink", PW_KEY_NODE_NAME, name.c_str(),
        PW_KEY_NODE_DESCRIPTION, "Tandra Studio browser page", PW_KEY_MEDIA_CLASS, "Audio/Sink",
        "audio.position", "[ FL FR ]", "audio.rate", "48000",
        // Below every other sink, so never the session's default: only the page's helper plays here.
        PW_KEY_PRIORITY_SESSION, "-1", PW_KEY_OBJECT_LINGER, "false", nullptr);
    state->node = static_cast<pw_proxy*>(pw_core_create_object(
        state->graph->core(), "adapter", PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, &properties->dict, 0));
    pw_properties_free(properties);
    state->graph->unlock();
    if (!state->node) {
        return fail("PipeWire couldn't make the page's sink");
    }
    state->graph->sync();

    state->host = TRY(audio::make_pipewire_host());
    const std::string monitor = "pipewire:" + name + ".monitor";
    std::optional<audio::AudioDevice> device;
    const auto deadline = std::chrono::steady_clock::now() + sink_listed_within;
    while (!device) {
        for (audio::AudioDevice& listed : state->host->list_devices()) {
            if (listed.id == monitor) {
                device = std::move(listed);
                break;
            }
        }
        if (!device) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return fail("PipeWire didn't list the page's sink");
            }
            std::this_thread::sleep_for(10ms);
        }
    }
    audio::RingEnds ring = audio::make_sample_ring(page_sink_ring_samples);
    state->input = std::make_shared<audio::InputSink>();
    state->input->writer = std::move(ring.writer);
    state->input->channels = 2;
    state->input->format = audio::SampleFormat::F32;
    state->reader = std::move(ring.reader);
    audio::DeviceFormat format;
    format.rate = 48000;
    format.channels = 2;
    format.latency_frames = 480;
    format.sample_format = audio::SampleFormat::F32;
    state->stream = TRY(state->host->open_input(*device, format, state->input));
    return state;
}

uint64_t dropped_on(SinkOnServer& made) {
    const uint64_t received = made.input->activity.load(std::memory_order_relaxed);
    const uint64_t kept = made.taken + made.reader.readable();
    return received > kept ? (received - kept) / 2 : 0;
}

}  // namespace

// The sink as its page sees it, and its watch: when the sound server goes away (its capture
// breaks), the watch lets the old making go and makes the sink again, under the same name, as
// soon as a server answers, so a page whose sound server restarted is heard again on its own.
struct PageSoundSink::State {
    std::string name;
    mutable std::mutex lock;  // everything below
    std::condition_variable wake;
    bool stopping = false;
    std::unique_ptr<SinkOnServer> live;  // none while it is being made again
    uint64_t dropped_before = 0;         // frames the earlier makings dropped
    uint64_t remade = 0;
    std::thread watch;

    void run_watch() {
        set_current_thread_name("tandra-web-sink");
        std::unique_lock hold(lock);
        for (;;) {
            wake.wait_for(hold, sink_watch_period, [&] { return stopping; });
            if (stopping) {
                return;
            }
            if (live && !live->input->failed.load(std::memory_order_acquire)) {
                continue;
            }
            // Let the broken one go and try again, outside the lock: both may wait on the server.
            std::unique_ptr<SinkOnServer> broken = std::move(live);
            if (broken) {
                dropped_before += dropped_on(*broken);
            }
            hold.unlock();
            broken.reset();
            auto made = make_on_server(name);
            hold.lock();
            if (made) {
                live = std::move(*made);
                ++remade;
            }
        }
    }
};

PageSoundSink::PageSoundSink(std::unique_ptr<State> state) : state_(std::move(state)) {}

PageSoundSink::~PageSoundSink() {
    {
        const std::lock_guard hold(state_->lock);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    state_->watch.join();
}

std::expected<std::unique_ptr<PageSoundSink>, Error> PageSoundSink::make(const std::string& name) {
    auto state = std::make_unique<State>();
    state->name = name;
    state->live = TRY(make_on_server(name));
    State& watched = *state;
    std::unique_ptr<PageSoundSink> sink(new PageSoundSink(std::move(state)));
    watched.watch = std::thread([&watched] { watched.run_watch(); });
    return sink;
}

const std::string& PageSoundSink::name() const {
    return state_->name;
}

std::vector<float> PageSoundSink::take() {
    const std::lock_guard hold(state_->lock);
    if (!state_->live) {
        return {};
    }
    SinkOnServer& live = *state_->live;
    uint64_t held = live.reader.readable();
    held -= held % 2;
    std::vector<float> samples(held);
    if (held > 0) {
        live.reader.copy(0, samples);
        live.reader.consume(held);
        live.taken += held;
    }
    return samples;
}

bool PageSoundSink::failed() const {
    const std::lock_guard hold(state_->lock);
    return !state_->live || state_->live->input->failed.load(std::memory_order_acquire);
}

uint64_t PageSoundSink::remade() const {
    const std::lock_guard hold(state_->lock);
    return state_->remade;
}

uint64_t PageSoundSink::dropped_frames() const {
    const std::lock_guard hold(state_->lock);
    return state_->dropped_before + (state_->live ? dropped_on(*state_->live) : 0);
}

std::optional<std::string> sound_drop_text(uint64_t dropped, uint64_t& logged) {
    constexpr uint64_t tenth_of_a_second = 4800;
    if (dropped <= logged + tenth_of_a_second) {
        return std::nullopt;
    }
    const uint64_t ms = (dropped - logged) * 1000 / 48000;
    logged = dropped;
    return std::to_string(ms) + " ms of its sound was dropped (Studio didn't take it in time)";
}

std::string page_sound_sink_name(uint64_t page_number) {
    return "tandra-page-sound-" + std::to_string(::getpid()) + "-" + std::to_string(page_number);
}

}  // namespace tandra::web

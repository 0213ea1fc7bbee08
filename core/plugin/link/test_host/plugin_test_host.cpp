// A stand-in for the plug-in host program in the link's and the manager's tests: it speaks the
// protocol on the descriptor its command line names, answers the opening exchange, writes the
// sound rings and frame slots it is handed, and misbehaves on command (a pressed button's key
// says how). A library path "info:<JSON>" is loaded as a plug-in with that info; new values
// "raw:<hex>" are written to the studio as they are (frames the tests encode); what else it is
// told it logs, so the tests see what reached it.

#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "plugin/link/announce.h"
#include "plugin/link/frames.h"
#include "plugin/link/host_process.h"
#include "plugin/protocol/messages.h"
#include "plugin/ring/ring.h"

namespace {

using namespace tandra::plugin;
using namespace tandra::plugin::protocol;

int socket_fd = -1;

void send(const PluginMessage& message, std::span<const int> descriptors = {}) {
    if (!link::write_message(socket_fd, message, descriptors)) {
        _exit(4);
    }
}

void log(uint64_t instance, std::string text) {
    send(Log{3, instance, std::move(text)});
}

void set_frames_written(ring::RingWriter& ring, uint64_t value) {
    std::memcpy(ring.memory.data() + ring::offset::frames_written, &value, 8);
}

struct Host {
    std::optional<ring::RingWriter> ring;
    std::optional<ring::RingReader> feed;
    std::optional<tandra::plugin::SharedMemory> slot_memory;
    FrameSlots slots;
    std::map<uint64_t, std::string> types;  // of each instance created

    void press(uint64_t instance, const std::string& key) {
        if (key == "stall") {
            while (true) {
                pause();  // reads nothing more until it is killed
            }
        } else if (key == "garbage") {
            const uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0x7F, 0x71, 0, 0, 0, 1, 2, 3};
            (void)::write(socket_fd, bytes, sizeof(bytes));
        } else if (key == "unknown") {
            send(Stop{});  // a studio-to-host message, well formed: the studio's to refuse
            const uint8_t bytes[] = {0, 0, 0, 0, 0x14, 0, 0, 0};
            (void)::write(socket_fd, bytes, sizeof(bytes));
        } else if (key == "spoil" && ring) {  // not a number, infinite, huge and in range
            const float nan = std::numeric_limits<float>::quiet_NaN();
            const float inf = std::numeric_limits<float>::infinity();
            const std::vector<float> stereo = {nan, -inf, inf, 1e30f, -1e30f, 2.0f, 0.5f, -0.25f};
            ring::write_ring(*ring, stereo, ring::monotonic_ns());
            log(instance, "spoilt");
        } else if (key == "lie-high" && ring) {
            set_frames_written(*ring, std::numeric_limits<uint64_t>::max());
            log(instance, "lied");
        } else if (key == "lie-back" && ring) {
            set_frames_written(*ring, 5);
            log(instance, "lied");
        } else if (key == "descriptor") {
            const int fd = memfd_create("host-block", MFD_CLOEXEC);
            if (fd < 0 || ftruncate(fd, 4096) != 0) {
                _exit(5);
            }
            const int descriptors[] = {fd};
            send(Log{3, instance, "here is memory"}, descriptors);
            ftruncate(fd, 0);  // were it mapped, the studio's next read would fault
            close(fd);
        } else if (key == "foreign") {
            const pid_t child = fork();
            if (child == 0) {
                send(Log{3, instance, "from another process"});
                _exit(0);
            }
            waitpid(child, nullptr, 0);
        } else if (key.starts_with("busy:")) {  // a heartbeat telling of a call this long
            send(Heartbeat{1, static_cast<uint32_t>(std::stoul(key.substr(5)))});
        } else if (key == "violate") {
            send(Stop{});  // well formed, but a studio-to-host message
        } else if (key == "flood") {
            for (uint64_t i = 1; i <= 1000; ++i) {
                send(Heartbeat{i, 0});
            }
        } else {
            log(instance, "pressed " + key);
        }
    }

    // A filter's input copied into its output at half the level, as much as has come.
    std::optional<ring::RingReader> filter_input;
    std::optional<ring::RingWriter> filter_output;
    void run_filter() {
        if (!filter_input || !filter_output) {
            return;
        }
        std::vector<float> left(filter_input->capacity), right(filter_input->capacity);
        const std::vector<std::span<float>> both = {left, right};
        const ring::RingRead read = ring::read_ring(*filter_input, both);
        std::vector<float> stereo;
        for (uint64_t i = 0; i < read.frames; ++i) {
            stereo.push_back(left[i] * 0.5f);
            stereo.push_back(right[i] * 0.5f);
        }
        if (read.frames > 0) {
            ring::write_ring(*filter_output, stereo, read.time_ns);
        }
    }

    void take(link::ReceivedMessage& received) {
        PluginMessage& message = received.message;
        if (auto* hello = std::get_if<Hello>(&message)) {
            std::string refusal;
            if (hello->protocol != protocol_version) {
                refusal = fmt::format("protocol {} asked, this host speaks {}", hello->protocol,
                                      protocol_version);
            } else if (hello->abi_major != abi_major) {
                refusal = fmt::format("plugin ABI {} asked, this host runs {}", hello->abi_major,
                                      abi_major);
            }
            send(HostHello{protocol_version, abi_major, abi_minor, static_cast<uint32_t>(getpid()),
                           hello->transports & transport_bit_shared_memory, refusal});
        } else if (auto* load = std::get_if<LoadPlugin>(&message)) {
            if (load->library_path == "unloadable") {
                send(PluginFailed{load->plugin_id, "the library has no plugin entry"});
                return;
            }
            if (load->library_path.starts_with("info:")) {
                send(PluginInfo{load->plugin_id, load->library_path.substr(5)});
                return;
            }
            send(PluginInfo{load->plugin_id,
                            fmt::format(R"({{"id":"{}","name":"Test"}})", load->plugin_id)});
            if (load->library_path == "crashing") {  // a plug-in that brings its host down
                _exit(7);
            }
        } else if (auto* create = std::get_if<CreateInstance>(&message)) {
            types[create->instance] = create->type_id;
            log(create->instance, fmt::format("created {} {}", create->type_id, create->values));
            send(InstanceCreated{create->instance, 64, 32});
        } else if (auto* update = std::get_if<UpdateInstance>(&message)) {
            if (update->values.starts_with("raw:")) {
                std::vector<uint8_t> bytes;
                for (size_t i = 4; i + 1 < update->values.size(); i += 2) {
                    bytes.push_back(
                        static_cast<uint8_t>(std::stoul(update->values.substr(i, 2), nullptr, 16)));
                }
                if (::write(socket_fd, bytes.data(), bytes.size()) !=
                    static_cast<ssize_t>(bytes.size())) {
                    _exit(4);
                }
                return;
            }
            log(update->instance, "updated " + update->values);
        } else if (auto* active = std::get_if<SetActive>(&message)) {
            log(active->instance, fmt::format("shown {}", active->active));
        } else if (auto* reply = std::get_if<SecretReply>(&message)) {
            log(0, fmt::format("secret {} {} \"{}\"", reply->request, reply->found, reply->value));
        } else if (auto* event = std::get_if<WindowEvent>(&message)) {
            log(event->instance,
                fmt::format("window {} {} kind {} at {} {} buttons {}", event->window,
                            event->element, event->kind, event->x, event->y, event->buttons));
        } else if (auto* values = std::get_if<WindowValues>(&message)) {
            log(values->instance,
                fmt::format("window {} values {}", values->window, values->values));
        } else if (auto* preview = std::get_if<OpenPreview>(&message)) {
            log(preview->instance, fmt::format("preview {} of {} {}", preview->preview,
                                               preview->window, preview->element));
        } else if (auto* destroy = std::get_if<DestroyInstance>(&message)) {
            log(0, fmt::format("destroyed {}", destroy->instance));
        } else if (auto* detach = std::get_if<DetachFeed>(&message)) {
            log(detach->instance, "detached " + detach->key);
        } else if (auto* announced = std::get_if<AudioRing>(&message)) {
            auto opened = link::open_announced_ring(received, *announced);
            if (!opened) {
                send(InstanceError{announced->instance, opened.error().message});
                return;
            }
            if (announced->capacity == ring::filter_capacity) {  // a filter's output
                filter_output = std::move(*opened);
                log(announced->instance,
                    fmt::format("filter output of {} channels", announced->channels));
                send(FilterLayout{announced->instance, 0, 0});  // live, no latency
                return;
            }
            ring = std::move(*opened);
            std::vector<float> stereo;  // frame i: i / 512 and its negative, all within full scale
            for (int i = 0; i < 480; ++i) {
                stereo.push_back(static_cast<float>(i) / 512);
                stereo.push_back(-static_cast<float>(i) / 512);
            }
            ring::write_ring(*ring, stereo, ring::monotonic_ns());
            log(announced->instance, "wrote 480 frames");
        } else if (auto* attached = std::get_if<AttachFeed>(&message)) {
            auto opened = link::open_announced_feed(received, *attached);
            if (!opened) {
                send(InstanceError{attached->instance, opened.error().message});
                return;
            }
            if (attached->key.empty()) {  // a filter's input
                filter_input = std::move(*opened);
                log(attached->instance, "filter input");
                return;
            }
            feed = std::move(*opened);
            std::vector<float> left(feed->capacity), right(feed->capacity);
            const std::vector<std::span<float>> both = {left, right};
            const ring::RingRead read = ring::read_ring(*feed, both);
            log(attached->instance, fmt::format("read {} frames from \"{}\", the first {} {}",
                                                read.frames, attached->key, left[0], right[0]));
        } else if (auto* given = std::get_if<FrameSlots>(&message)) {
            auto mapped = link::map_handed_memory(received, given->handle,
                                                  uint64_t{given->width} * 4 * given->height * 3);
            if (!mapped) {
                send(InstanceError{given->instance, mapped.error().message});
                return;
            }
            slot_memory = std::move(*mapped);
            slots = *given;
        } else if (auto* render = std::get_if<RenderFrame>(&message)) {
            if (render->request >= 1'000'000) {
                return;  // a frame it never answers
            }
            if (!slot_memory || render->slot >= slots.slots.size()) {
                send(FrameFailed{render->instance, render->request, render->slot,
                                 render->generation, "no such slot"});
                return;
            }
            const FrameSlot& slot = slots.slots[render->slot];
            if (types[render->instance] == "red") {  // opaque red, RGBA
                for (uint64_t i = 0; i < slot.b * slots.height; i += 4) {
                    const uint8_t red[] = {255, 0, 0, 255};
                    std::memcpy(slot_memory->data() + slot.a + i, red, 4);
                }
            } else {  // every byte the request's number
                std::memset(slot_memory->data() + slot.a, static_cast<int>(render->request & 0xFF),
                            slot.b * slots.height);
            }
            send(FrameDone{render->instance, render->request, render->slot, render->generation, 0,
                           1, false});
        } else if (auto* press = std::get_if<PressButton>(&message)) {
            this->press(press->instance, press->key);
        } else if (std::holds_alternative<Stop>(message)) {
            _exit(0);
        } else {
            send(Log{2, 0,
                     fmt::format("the host ignored a message it doesn't take (type {})",
                                 message_code(message))});
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Gone with the studio's thread that started it, which is the studio's spawner thread.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    auto socket = link::host_socket_from_arguments(arguments);
    if (!socket) {
        fmt::print(stderr, "{}\n", socket.error().message);
        return 2;
    }
    socket_fd = socket->release();
    for (size_t i = 0; i < arguments.size(); ++i) {
        const bool plugin = i > 0 && arguments[i - 1] == "--plugin";
        if (arguments[i] == "--mute" || (plugin && arguments[i] == "mute")) {
            while (true) {  // connected, but never reads or answers
                pause();
            }
        }
        if (plugin && arguments[i] == "silent") {  // reads the opening message, never answers
            (void)link::read_message(socket_fd);
            while (true) {
                pause();
            }
        }
    }
    Host host;
    while (true) {
        pollfd readable{socket_fd, POLLIN, 0};
        if (::poll(&readable, 1, 5) == 0) {
            host.run_filter();
            continue;
        }
        auto received = link::read_message(socket_fd);
        if (!received) {
            return 3;
        }
        host.take(*received);
    }
}

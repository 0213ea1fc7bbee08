#include "main/host_main.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "audio/audio_thread.h"
#include "base/thread.h"
#include "instance/control.h"
#include "instance/instances.h"
#include "load/status.h"
#include "main/outgoing.h"
#include "plugin/link/announce.h"
#include "plugin/link/frames.h"
#include "plugin/schema_checks.h"
#include "plugin/shared/shared_memory.h"
#include "render/render_thread.h"
#include "services/secrets/secrets.h"
#include "windows/windows.h"

namespace tandra::plugin_host {

using namespace plugin::protocol;

CommandLine read_command_line(std::span<const std::string_view> arguments) {
    CommandLine line;
    if (arguments.empty()) {
        return line;
    }
    std::optional<std::string> address;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--connect") {
            if (i + 1 < arguments.size()) {
                address = std::string(arguments[i + 1]);
            } else {
                address.reset();
            }
            ++i;
        } else if (argument == "--plugin") {
            ++i;
        } else if (argument == "--version") {
            line.action = CommandLine::Action::version;
            return line;
        } else {
            return line;
        }
    }
    if (!address) {
        return line;
    }
    line.action = CommandLine::Action::run;
    line.address = std::move(*address);
    return line;
}

std::string version_banner() {
    return fmt::format("tandra-plugin-host {} (plugin ABI {}.{}, protocol {})", host_version,
                       abi_major, abi_minor, protocol_version);
}

Result<int> connect_address(std::string_view address) {
    if (!address.starts_with("fd:")) {
        return fail("only a descriptor this host was given (fd:N) is taken");
    }
    int fd = -1;
    const char* end = address.data() + address.size();
    auto [at, error] = std::from_chars(address.data() + 3, end, fd);
    if (error != std::errc() || at != end || fd < 0) {
        return fail("only a descriptor this host was given (fd:N) is taken");
    }
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
        return fail(system_error_text(errno));
    }
    return fd;
}

std::optional<std::string> hello_refusal(const Hello& hello) {
    if (hello.protocol != protocol_version) {
        return fmt::format("protocol {} asked, this host speaks {}", hello.protocol,
                           protocol_version);
    }
    if (hello.abi_major != abi_major) {
        return fmt::format("plugin ABI {} asked, this host runs {}", hello.abi_major, abi_major);
    }
    return std::nullopt;
}

namespace {

[[noreturn]] void leave(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

template <typename Body>
void start_thread(const char* name, const char* label, Body body) {
    try {
        std::thread([name, body = std::move(body)]() mutable {
            set_current_thread_name(name);
            body();
        }).detach();
    } catch (const std::system_error& error) {
        fmt::print(stderr, "tandra-plugin-host: the {} couldn't start: {}\n", label,
                   error.what());
        leave(101);
    }
}

void writer_loop(Receiver<PluginMessage> queue, int socket) {
    while (true) {
        auto message = queue.recv();
        if (!message) {
            return;
        }
        const bool written = plugin::link::write_message(socket, *message).has_value();
        count_written();
        if (!written) {
            return;  // the queue goes with this thread: every later send fails
        }
    }
}

void heartbeat_loop(Outgoing outgoing) {
    for (uint64_t sequence = 1;; ++sequence) {
        if (!outgoing.send(Heartbeat{sequence, busy_ms(monotonic_ns())})) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

bool is_preview_property(const plugin::Window& window, std::string_view key) {
    const plugin::Prop* prop = plugin::find_prop(window.schema, key);
    return prop != nullptr && std::holds_alternative<plugin::Preview>(prop->kind);
}

control::MappedRing mapped_ring(plugin::link::ReceivedMessage& received, uint64_t instance,
                                std::string key, bool own, uint32_t channels, uint32_t capacity,
                                uint64_t size, uint64_t handle) {
    Result<plugin::SharedMemory> memory = plugin::link::map_handed_memory(received, handle, size);
    return control::MappedRing{instance, std::move(key), own, channels, capacity,
                               std::move(memory)};
}

}  // namespace

int host_main(int argc, char** argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // the studio's spawner thread is the parent
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const CommandLine line = read_command_line(arguments);
    if (line.action == CommandLine::Action::version) {
        fmt::print("{}\n", version_banner());
        return 0;
    }
    if (line.action == CommandLine::Action::usage) {
        fmt::print(stderr, "{}\n", usage_text);
        return 2;
    }
    auto connected = connect_address(line.address);
    if (!connected) {
        fmt::print(stderr, "tandra-plugin-host: can't reach Studio at {}: {}\n", line.address,
                   connected.error().message);
        return 3;
    }
    const int socket = *connected;
    auto first = plugin::link::read_message(socket);
    if (!first) {
        fmt::print(stderr, "tandra-plugin-host: no hello: {}\n", first.error().message);
        return 3;
    }
    const auto* hello = std::get_if<Hello>(&first->message);
    if (hello == nullptr) {
        fmt::print(stderr, "tandra-plugin-host: the first message wasn't hello\n");
        return 3;
    }
    const std::optional<std::string> refusal = hello_refusal(*hello);
    const HostHello reply{protocol_version, abi_major, abi_minor,
                          static_cast<uint32_t>(::getpid()), transport_bit_shared_memory,
                          refusal.value_or("")};
    if (!plugin::link::write_message(socket, reply) || refusal) {
        return 4;
    }

    auto [outgoing_sender, outgoing_queue] = make_channel<PluginMessage>(outgoing_capacity);
    Outgoing outgoing(std::move(outgoing_sender));
    install_outgoing(outgoing);
    if ((hello->transports & transport_bit_shared_texture) != 0) {
        // Asked for shared textures, which no GPU device of this host can open on this system.
        (void)send_outgoing(Log{2, 0,
                                "frames go through shared memory: this host opens no shared GPU "
                                "textures on this system"});
    }
    auto [control, control_queue] = make_channel<ControlRequest>(control_capacity);
    auto [render, render_queue] = make_channel<RenderRequest>(render_capacity);
    start_thread("writer", "writer thread",
                 [queue = std::move(outgoing_queue), socket]() mutable {
                     writer_loop(std::move(queue), socket);
                 });
    (void)instances();
    start_thread("control", "control thread",
                 [queue = std::move(control_queue), outgoing, render]() mutable {
                     control_loop(std::move(queue), outgoing, render);
                 });
    start_thread("render", "render thread",
                 [queue = std::move(render_queue), outgoing]() mutable {
                     render_thread(std::move(queue), outgoing);
                 });
    start_thread("audio", "audio thread", [] { audio_thread(); });
    start_thread("heartbeat", "heartbeat thread", [outgoing] { heartbeat_loop(outgoing); });
    outgoing = Outgoing();

    while (true) {
        auto received = plugin::link::read_message(socket);
        if (!received) {
            break;
        }
        PluginMessage& message = received->message;
        if (std::holds_alternative<Stop>(message)) {
            break;
        }
        if (auto* ring = std::get_if<AudioRing>(&message)) {
            (void)control.send(mapped_ring(*received, ring->instance, "", true, ring->channels,
                                           ring->capacity, ring->size, ring->handle));
        } else if (auto* feed = std::get_if<AttachFeed>(&message)) {
            (void)control.send(mapped_ring(*received, feed->instance, feed->key, false,
                                           feed->channels, feed->capacity, feed->size,
                                           feed->handle));
        } else if (auto* slots = std::get_if<FrameSlots>(&message)) {
            plugin::UniqueFd fd = plugin::link::take_descriptor(*received, slots->handle);
            (void)render.send(render::Slots{std::move(*slots), std::move(fd)});
        } else if (auto* frame = std::get_if<RenderFrame>(&message)) {
            (void)render.send(render::Frame{*frame});
        } else if (auto* destroy = std::get_if<DestroyInstance>(&message)) {
            (void)render.send(render::Forget{destroy->instance});
            (void)control.send(PluginMessage(*destroy));
        } else if (auto* secret = std::get_if<SecretReply>(&message)) {
            deliver_secret(secret->request, secret->found, std::move(secret->value));
        } else if (auto* preview = std::get_if<OpenPreview>(&message)) {
            auto window = find_open_window(preview->instance, preview->window);
            if (window && is_preview_property(*window, preview->element) &&
                instances().find(preview->instance) && preview->preview != preview->instance) {
                (void)render.send(render::Preview{preview->preview, preview->instance,
                                                  preview->window, preview->element});
            }
        } else if (is_studio_message(message) && !std::holds_alternative<Hello>(message)) {
            (void)control.send(std::move(message));
        } else {
            (void)send_outgoing(Log{2, 0,
                                    fmt::format("the host ignored a message it doesn't take "
                                                "(type {})",
                                                message_code(message))});
        }
    }

    auto [acknowledge, acknowledged] = make_channel<bool>(1);
    (void)control.send(control::Stop{std::move(acknowledge)});
    if (acknowledged.recv_timeout(std::chrono::seconds(2))) {
        wait_written(std::chrono::seconds(1));  // what the stop told the studio goes out first
    }
    leave(0);
}

}  // namespace tandra::plugin_host

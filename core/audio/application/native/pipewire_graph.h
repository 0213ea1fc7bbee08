#pragma once
// A PipeWire client that watches the graph the way an application-audio capture needs it: the
// playback streams of applications (with the process that owns each), the sinks, every port and
// link, and each stream's own volume. It makes links from an application's ports to a capture
// stream and sets a stream's channel volumes and mute.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

struct pw_core;
struct pw_proxy;

namespace tandra::audio {

struct GraphNode {
    uint32_t id = 0;
    std::string media_class;  // "Stream/Output/Audio" for an application's playback
    std::string name;
    std::string description;
    std::optional<uint32_t> pid;  // the owning process, for a client's stream
    std::string binary;           // the owning program's executable name
    std::string application;      // the application's own name for itself
    bool running = false;
    std::vector<float> volumes;  // the stream's own channel volumes, linear
    bool muted = false;
};

struct GraphPort {
    uint32_t id = 0;
    uint32_t node = 0;
    bool output = false;
    std::string channel;  // "FL", "FR", "MONO", ...
    bool monitor = false;
    std::string name;  // the port's own name within its node
};

struct GraphLink {
    uint32_t id = 0;
    uint32_t output_node = 0;
    uint32_t input_node = 0;
};

class PipewireGraph {
  public:
    // Connects to the user's PipeWire daemon and reads the graph once before returning.
    static std::expected<std::shared_ptr<PipewireGraph>, Error> connect();
    PipewireGraph(const PipewireGraph&) = delete;
    PipewireGraph& operator=(const PipewireGraph&) = delete;
    ~PipewireGraph();

    std::vector<GraphNode> nodes();
    std::vector<GraphPort> ports();
    std::vector<GraphLink> links();
    // Grows with every change of the graph.
    uint64_t changes();
    // Waits until the daemon has handled every request sent so far and its answers are in.
    void sync();

    // With the loop locked: streams and links are made and destroyed under it.
    void lock();
    void unlock();
    void wait(int seconds);
    void signal();
    pw_core* core();
    // A link that lives as long as its proxy (loop locked); none when the daemon refused.
    pw_proxy* create_link(uint32_t output_node, uint32_t output_port, uint32_t input_node,
                          uint32_t input_port);
    void destroy_link(pw_proxy* link);

    // Sets a stream's volume on every channel and/or its mute; false when the node is unknown.
    bool set_volume(uint32_t node, std::optional<float> volume, std::optional<bool> mute);

    struct State;

  private:
    PipewireGraph() = default;
    std::unique_ptr<State> state_;
};

}  // namespace tandra::audio

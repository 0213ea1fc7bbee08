#include "audio/application/native/pipewire_sessions.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "audio/application/processes/proc_process_list.h"

namespace tandra::audio {

namespace {

bool is_playback(const GraphNode& node) {
    return node.media_class == "Stream/Output/Audio" && node.pid &&
           *node.pid != static_cast<uint32_t>(getpid());
}

bool shows(const GraphNode& node, std::optional<float> volume, std::optional<bool> mute) {
    const bool volume_shown =
        !volume || (!node.volumes.empty() &&
                    std::all_of(node.volumes.begin(), node.volumes.end(),
                                [&](float v) { return std::abs(v - *volume) < 1e-6f; }));
    return volume_shown && (!mute || node.muted == *mute);
}

}  // namespace

std::expected<std::vector<AudioSessionInfo>, Error> PipewireSessions::list_sessions() {
    graph_->sync();
    const std::vector<GraphNode> nodes = graph_->nodes();
    std::map<uint32_t, const GraphNode*> by_id;
    for (const GraphNode& node : nodes) {
        by_id.emplace(node.id, &node);
    }
    const std::vector<GraphLink> links = graph_->links();
    // A session's program is named as the process list names it, so that a session and its
    // process always agree.
    std::map<uint32_t, std::string> process_names;
    ProcProcessList processes;
    if (auto listed = processes.list_processes(false)) {
        for (ProcessEntry& entry : *listed) {
            process_names.insert_or_assign(entry.pid, std::move(entry.name));
        }
    }
    std::vector<AudioSessionInfo> sessions;
    for (const GraphNode& node : nodes) {
        if (!is_playback(node)) {
            continue;
        }
        AudioSessionInfo session;
        if (auto name = process_names.find(*node.pid); name != process_names.end()) {
            session.executable = name->second;
        } else {
            session.executable = node.binary.empty() ? node.application : node.binary;
        }
        session.process_id = *node.pid;
        session.volume = node.volumes.empty() ? 1.0f : node.volumes.front();
        session.muted = node.muted;
        session.active = node.running;
        for (const GraphLink& link : links) {
            auto sink = by_id.find(link.input_node);
            if (link.output_node == node.id && sink != by_id.end() &&
                sink->second->media_class == "Audio/Sink") {
                session.output = sink->second->description.empty() ? sink->second->name
                                                                   : sink->second->description;
                session.on_default_output = true;  // the session manager linked it there
                break;
            }
        }
        sessions.push_back(std::move(session));
    }
    return sessions;
}

std::vector<std::string> PipewireSessions::list_process_names() {
    std::vector<std::string> names;
    ProcProcessList processes;
    if (auto listed = processes.list_processes(false)) {
        for (const ProcessEntry& entry : *listed) {
            names.push_back(entry.name);
        }
    }
    return names;
}

std::expected<uint32_t, Error> PipewireSessions::set_session_volume(
    const std::vector<uint32_t>& pids, std::optional<float> volume, std::optional<bool> mute) {
    if (pids.empty()) {
        return fail("no application to set");
    }
    const float level = volume ? std::clamp(*volume, 0.0f, 1.0f) : 1.0f;
    std::optional<float> wanted = volume ? std::optional<float>(level) : std::nullopt;
    std::vector<uint32_t> changed;
    for (const GraphNode& node : graph_->nodes()) {
        if (is_playback(node) && std::binary_search(pids.begin(), pids.end(), *node.pid) &&
            graph_->set_volume(node.id, wanted, mute)) {
            changed.push_back(node.id);
        }
    }
    if (changed.empty()) {
        return fail("PipeWire didn't take the application's volume");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        graph_->sync();
        bool all = true;
        for (const GraphNode& node : graph_->nodes()) {
            if (std::find(changed.begin(), changed.end(), node.id) != changed.end()) {
                all &= shows(node, wanted, mute);
            }
        }
        if (all || std::chrono::steady_clock::now() > deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return static_cast<uint32_t>(changed.size());
}

}  // namespace tandra::audio

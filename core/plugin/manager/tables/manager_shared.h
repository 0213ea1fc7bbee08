#pragma once
// The manager's state behind its handle, shared by its operations and its message handling.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "plugin/host/supervision.h"
#include "plugin/link/connection.h"
#include "plugin/manager/tables/manager.h"

namespace tandra::plugin::manager {

using Hosts = std::map<std::string, HostRecord>;

struct Manager::Shared {
    ManagerSettings settings;
    Tables tables;  // under the hosts' "plugins" lock
    std::atomic<uint64_t> next_instance_id{1};
    std::mutex transports_lock;  // "transports"
    uint32_t transports = 1;     // the studio's numbering
    std::vector<uint8_t> adapter;
    std::mutex log_lock;  // "log"
    LogSink log_sink;
    std::mutex secrets_lock;  // "secrets"
    SecretStore secret_store;
    std::mutex captions_lock;  // "captions"
    CaptionSink caption_sink;
    std::mutex listener_lock;  // "listener"
    std::function<void()> listener;
    std::unique_ptr<host::PluginHosts> hosts;  // last: its threads use everything above

    host::PluginHosts::Locked lock() const { return hosts->lock(); }
    // The plug-in's live link, or null.
    static host::HostLink* link_of(Hosts& hosts, const std::string& plugin_id);
    InstanceRecord* instance(uint64_t id);

    // Binding: rings made when missing, the creation message, shown, every ring announced, the
    // feeds brought in line. True when the feeds changed.
    bool bind_instance(host::HostLink& link, uint64_t id, InstanceRecord& record,
                       const std::optional<json::Value>& info);
    bool sync_audio_feeds(host::HostLink* link, uint64_t id, InstanceRecord& record,
                          const std::optional<json::Value>& info);
    void close_preview_instance(Hosts& hosts, uint64_t id);
    void drop_plugin_windows(Hosts& hosts, const std::string& plugin_id);
    bool close_window(Hosts& hosts, uint64_t id, const std::string& window);
    // The run of the plug-in ended: its windows and previews go, its instances wait unready.
    void end_run(Hosts& hosts, const std::string& plugin_id);
    // The feeds of every instance, as the audio cycle reads them.
    void publish_feeds();
    void notify_layout_listener();
    void log_line(std::string_view plugin_id, uint8_t level, std::string_view line);

    host::MessageHandled handle_host_message(std::string_view plugin_id, Hosts& hosts,
                                             HostRecord& record, link::ReceivedMessage& received);
};

std::optional<json::Value> parse_info(const std::optional<std::string>& info);
// Whether the window's schema declares `key` as a property of that kind.
bool prop_is_preview(const Window& window, std::string_view key);
bool prop_is_secret(const Window& window, std::string_view key);

}  // namespace tandra::plugin::manager

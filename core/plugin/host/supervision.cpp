#include "plugin/host/supervision.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <thread>
#include <tuple>

#include <fmt/format.h>

namespace tandra::plugin::host {

using namespace std::chrono_literals;
using protocol::PluginMessage;

struct HostsShared {
    HostSettings settings;
    mutable std::mutex plugins;  // "plugins"
    std::map<std::string, HostRecord> hosts;
    uint64_t next_token = 0;  // under "plugins": tokens are never given twice
    std::mutex threads_mutex;
    std::map<std::string, NamedThread> threads;
    std::vector<NamedThread> retired;  // supervisions told to stop, joined at the end
};

namespace {
// The record a supervision serves: the one under its plug-in id that shares its stop flag (a
// record made anew for the id after this one was retired belongs to another supervision).
HostRecord* own_record(HostsShared& shared, const std::string& id, const std::atomic<bool>& stop) {
    auto found = shared.hosts.find(id);
    return found != shared.hosts.end() && found->second.stop.get() == &stop ? &found->second
                                                                            : nullptr;
}
}  // namespace

std::string_view plugin_trust_text(PluginTrust trust) {
    switch (trust) {
        case PluginTrust::FirstParty:
            return "FirstParty";
        case PluginTrust::Verified:
            return "Verified";
        case PluginTrust::Community:
            return "Community";
        case PluginTrust::Blocked:
            return "Blocked";
    }
    return "Community";
}

size_t count_failure(std::deque<std::chrono::nanoseconds>& recent, std::chrono::nanoseconds now) {
    recent.push_back(now);
    while (!recent.empty() && now - recent.front() > failure_window) {
        recent.pop_front();
    }
    return recent.size();
}

std::chrono::milliseconds restart_backoff(size_t failures) {
    switch (failures) {
        case 0:
        case 1:
            return 500ms;
        case 2:
            return 1000ms;
        case 3:
            return 2000ms;
        default:
            return 4000ms;
    }
}

void log_plugin_line(HostsShared& shared, std::string_view plugin_id, uint8_t level,
                     std::string_view line) {
    if (shared.settings.log_sink) {
        shared.settings.log_sink(plugin_id, level, line);
        return;
    }
    std::fputs(fmt::format("[plugin {}] {}\n", plugin_id, line).c_str(), stderr);
}

namespace {

// Whether the host has taken everything written to it so far (or is gone).
bool socket_drained(int socket) {
    int queued = 0;
    return ::ioctl(socket, SIOCOUTQ, &queued) != 0 || queued == 0;
}

// Why the host is over its memory limit; none while it is within (or without a limit).
std::optional<std::string> over_memory_limit(pid_t host, uint64_t limit) {
    const std::optional<uint64_t> used = limit != 0 ? host_private_memory(host) : std::nullopt;
    if (!used || *used <= limit) {
        return std::nullopt;
    }
    return fmt::format("it took {} MiB, the limit is {} MiB", *used >> 20, limit >> 20);
}

// Cuts the socket unless done() comes before the deadline on the hosts' clock, when the
// supervision is told to stop, or when the host goes over its memory limit while its plug-in
// loads (over_memory() then says so).
class HandshakeGuard {
  public:
    HandshakeGuard(int socket, std::shared_ptr<HostClock> clock, std::chrono::nanoseconds deadline,
                   std::atomic<bool>& stop, pid_t host, uint64_t memory_limit)
        : thread_("tandra-plugin-handshake",
                  [this, socket, clock, deadline, &stop, host, memory_limit] {
                      std::unique_lock lock(mutex_);
                      while (!done_) {
                          over_ = over_memory_limit(host, memory_limit);
                          if (clock->monotonic() >= deadline || stop.load() || over_) {
                              ::shutdown(socket, SHUT_RDWR);
                              return;
                          }
                          changed_.wait_for(lock, 20ms);
                      }
                  }) {}
    ~HandshakeGuard() { done(); }
    void done() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
    }
    std::optional<std::string> over_memory() {
        std::lock_guard lock(mutex_);
        return over_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::optional<std::string> over_;
    NamedThread thread_;  // last: it reads the members above
};

HostRunOutcome failed(std::string why) {
    return outcome::Failed{std::move(why)};
}
HostRunOutcome disable(std::string why) {
    return outcome::Disable{std::move(why)};
}
HostRunOutcome over_limit(HostsShared& shared, const std::string& id, HostProcess& process,
                          const std::string& reason) {
    kill_host(process);
    log_plugin_line(shared, id, 1, fmt::format("over its memory limit: {}; killed", reason));
    return failed("it went over its memory limit: " + reason);
}

// The run's windows and previews are forgotten; the instances are bound again once the next host
// is live.
void end_run(HostsShared& shared, const std::string& id) {
    if (shared.settings.run_ended) {
        shared.settings.run_ended(id, shared.hosts);
    }
}

bool handle_host_message(const std::shared_ptr<HostsShared>& shared, const std::string& id,
                         uint64_t token, link::ReceivedMessage& received);

HostRunOutcome watch_host(HostsShared& shared, const std::string& id, HostProcess& process,
                          const std::shared_ptr<HostLink>& link, std::atomic<bool>& stop,
                          std::atomic<bool>& reload) {
    auto& clock = *shared.settings.clock;
    auto broken = [&](HostRunOutcome result) {
        link->connection->send_close();
        link->connection->cut(
            link::LinkError{link::LinkErrorKind::UnexpectedEnd, link::closed_text});
        return result;
    };
    auto orderly = [&](HostRunOutcome result) {
        link->send(protocol::Stop{});
        bool ended = false;
        for (int i = 0; i < 20 && !ended; ++i) {
            ended = wait_host_exit(process, 50ms).has_value();
        }
        if (!ended) {
            kill_host(process);
        }
        link->connection->send_close();
        return result;
    };
    auto disabled_text = [&]() -> std::optional<std::string> {
        std::lock_guard lock(shared.plugins);
        if (HostRecord* record = own_record(shared, id, stop)) {
            ++record->watch_ticks;
            if (auto* off = std::get_if<state::Disabled>(&record->state)) {
                return off->why;
            }
        }
        return std::nullopt;
    };
    // The link's reason when it cut the host off for what the host did (a host so cut off
    // exits soon after, as its end of the socket closes: the reason is what it ended for).
    auto cut_off = [&]() -> std::optional<HostRunOutcome> {
        const std::optional<link::LinkError> reason = link->connection->end_reason();
        if (!reason || !link::ended_by_host(*reason)) {
            return std::nullopt;
        }
        kill_host(process);
        log_plugin_line(shared, id, 1, fmt::format("cut off: {}; killed", reason->message));
        return broken(failed("it was cut off: " + reason->message));
    };
    while (true) {
        if (auto disabled = disabled_text()) {
            kill_host(process);
            return broken(outcome::Disable{*disabled});
        }
        if (auto cut = cut_off()) {
            return std::move(*cut);
        }
        if (auto status = wait_host_exit(process, 100ms)) {
            // A host whose plug-in was disabled meanwhile went because its link was cut.
            if (auto disabled = disabled_text()) {
                return broken(outcome::Disable{*disabled});
            }
            if (auto cut = cut_off()) {
                return std::move(*cut);
            }
            return broken(failed(fmt::format("it exited ({})", exit_status_text(*status))));
        }
        const bool reloading = reload.exchange(false);
        if (stop.load()) {
            return orderly(reloading ? HostRunOutcome(outcome::Restart{})
                                     : HostRunOutcome(outcome::Stopped{}));
        }
        if (reloading) {
            return orderly(outcome::Restart{});
        }
        if (auto over = over_memory_limit(process.pid, shared.settings.memory_limit)) {
            return broken(over_limit(shared, id, process, *over));
        }
        std::chrono::nanoseconds silent{};
        uint32_t longest = 0;
        {
            std::lock_guard lock(shared.plugins);
            if (HostRecord* record = own_record(shared, id, stop)) {
                silent = clock.monotonic() - record->last_heartbeat;
                longest = record->longest_call_ms;
            }
        }
        if (longest < 2000 && silent <= 2s) {
            continue;
        }
        kill_host(process);
        const std::string reason =
            longest >= 2000
                ? fmt::format("a plugin call ran {} ms without returning", longest)
                : fmt::format(
                      "no heartbeat for {} ms",
                      std::chrono::duration_cast<std::chrono::milliseconds>(silent).count());
        log_plugin_line(shared, id, 1, fmt::format("hung: {}; killed", reason));
        return broken(failed("it hung: " + reason));
    }
}

HostRunOutcome start_plugin_host(const std::shared_ptr<HostsShared>& shared, const std::string& id,
                                 std::atomic<bool>& stop, std::atomic<bool>& reload) {
    const HostSettings& settings = shared->settings;
    auto& clock = *settings.clock;
    auto installation = settings.installed ? settings.installed(id)
                                           : Result<PluginInstallation>(fail("it isn't installed"));
    if (!installation) {
        return outcome::Missing{installation.error().message};
    }
    if (installation->trust == PluginTrust::Blocked) {
        return disable("it's on the revocation list");
    }
    if (!settings.host_program) {
        return disable("tandra-plugin-host isn't installed with this Studio");
    }
    uint64_t token = 0;
    {
        std::lock_guard lock(shared->plugins);
        HostRecord* record = own_record(*shared, id, stop);
        if (record == nullptr) {
            return outcome::Stopped{};
        }
        token = record->host_token = ++shared->next_token;
    }
    auto started =
        spawn_host(settings.host_program->string(), {"--plugin", id},
                   {fmt::format("TANDRA_PLUGIN_TRUST={}", plugin_trust_text(installation->trust))});
    if (!started) {
        if (started.error().socket) {
            return failed("its socket couldn't be made: " + started.error().message);
        }
        return disable("tandra-plugin-host couldn't start: " + started.error().message);
    }
    HostProcess process = std::move(started->process);
    UniqueFd socket = std::move(started->socket);
    auto kill_and = [&](HostRunOutcome result) {
        kill_host(process);
        return result;
    };

    // The host is connected once it has read the opening message.
    protocol::Hello hello;
    hello.studio_pid = static_cast<uint32_t>(::getpid());
    hello.transports = settings.transports;
    hello.adapter = settings.adapter;
    if (settings.offer) {
        std::tie(hello.transports, hello.adapter) = settings.offer();
        hello.transports |= protocol::transport_bit_shared_memory;
    }
    auto written = link::write_message(socket.get(), hello);
    const auto connect_start = clock.monotonic();
    auto publish = [&](bool connected) {  // after the limit's start is taken
        std::lock_guard lock(shared->plugins);
        if (HostRecord* record = own_record(*shared, id, stop)) {
            record->host_pid = process.pid;
            record->connected = connected;
        }
    };
    publish(false);
    while (written && !socket_drained(socket.get())) {
        if (stop.load()) {
            return kill_and(outcome::Stopped{});
        }
        if (clock.monotonic() - connect_start >= settings.connect_limit) {
            return kill_and(failed("it didn't connect: the plugin host didn't connect"));
        }
        wait_host_exit(process, 20ms);
    }
    HandshakeGuard guard(socket.get(), settings.clock, clock.monotonic() + settings.handshake_limit,
                         stop, process.pid, settings.memory_limit);
    publish(true);
    auto answer = written
                      ? link::read_message(socket.get())
                      : link::LinkResult<link::ReceivedMessage>(std::unexpected(written.error()));
    if (!answer && stop.load()) {
        return kill_and(outcome::Stopped{});
    }
    if (!answer && guard.over_memory()) {
        return over_limit(*shared, id, process, *guard.over_memory());
    }
    if (!answer) {
        std::optional<int> status = process.status;
        if (!status) {
            status = wait_host_exit(process, 100ms);
        }
        kill_host(process);
        std::string why = "the handshake failed: " + answer.error().message;
        if (status) {
            why += fmt::format("; it exited ({})", exit_status_text(*status));
        }
        return failed(why);
    }
    auto* host_hello = std::get_if<protocol::HostHello>(&answer->message);
    if (!host_hello) {
        guard.done();
        return kill_and(failed(fmt::format("it answered the handshake with message {}",
                                           protocol::message_code(answer->message))));
    }
    if (!host_hello->refusal.empty()) {
        guard.done();
        return kill_and(disable("its host refused: " + host_hello->refusal));
    }
    if (host_hello->protocol != protocol::protocol_version || host_hello->abi_major != 1) {
        guard.done();
        return kill_and(
            disable(fmt::format("its host speaks protocol {}, ABI {}; this Studio speaks 2, 1",
                                host_hello->protocol, host_hello->abi_major)));
    }
    const uint32_t transports = host_hello->transports & hello.transports;
    if (!link::write_message(
            socket.get(), protocol::LoadPlugin{id, installation->library, installation->sha256})) {
        return kill_and(failed("it closed before loading"));
    }
    std::string info;
    while (true) {
        auto message = link::read_message(socket.get());
        if (!message && stop.load()) {
            return kill_and(outcome::Stopped{});
        }
        if (!message && guard.over_memory()) {
            return over_limit(*shared, id, process, *guard.over_memory());
        }
        if (!message) {
            return kill_and(
                failed("it closed while loading the plugin: " + message.error().message));
        }
        if (auto* line = std::get_if<protocol::Log>(&message->message)) {
            log_plugin_line(*shared, id, line->level, line->text);
        } else if (auto* refused = std::get_if<protocol::PluginFailed>(&message->message)) {
            guard.done();
            (void)link::write_message(socket.get(), protocol::Stop{});
            return kill_and(disable("it couldn't be loaded: " + refused->reason));
        } else if (auto* loaded = std::get_if<protocol::PluginInfo>(&message->message)) {
            info = loaded->info;
            break;
        }
    }
    guard.done();

    auto link = std::make_shared<HostLink>();
    link->pid = process.pid;
    link->transports = transports;
    std::weak_ptr<HostsShared> weak = shared;
    link->connection = link::HostConnection::start(
        std::move(socket), link::LinkOptions{.expected_pid = process.pid},
        link::LinkHandlers{.message =
                               [weak, id, token](link::ReceivedMessage& received) {
                                   auto alive = weak.lock();
                                   return alive && handle_host_message(alive, id, token, received);
                               },
                           .ended = {}});
    std::shared_ptr<HostLink> replaced;
    {
        std::lock_guard lock(shared->plugins);
        if (HostRecord* own = own_record(*shared, id, stop)) {
            HostRecord& record = *own;
            replaced = std::exchange(record.link, link);
            record.state = state::Running{};
            record.last_heartbeat = clock.monotonic();
            record.longest_call_ms = 0;
            record.info = info.empty() || (info.front() != '{' && info.front() != '[')
                              ? std::nullopt
                              : std::optional<std::string>(info);
            record.loaded = installation->version;
            if (settings.bind_instances) {
                settings.bind_instances(id, *link, record.info);
            }
        }
    }
    if (!link->connection) {
        return kill_and(failed("the handshake failed: the connection couldn't be kept"));
    }
    {
        std::unique_lock lock(shared->plugins);
        if (own_record(*shared, id, stop) == nullptr) {
            lock.unlock();
            kill_host(process);
            link->connection->close();
            return outcome::Stopped{};
        }
    }
    replaced.reset();  // an earlier run's link, released outside the lock
    return watch_host(*shared, id, process, link, stop, reload);
}

bool handle_host_message(const std::shared_ptr<HostsShared>& shared, const std::string& id,
                         uint64_t token, link::ReceivedMessage& received) {
    const PluginMessage& message = received.message;
    std::optional<std::string> violation;
    std::optional<protocol::Log> line;
    std::function<void()> after;
    {
        std::lock_guard lock(shared->plugins);
        auto found = shared->hosts.find(id);
        if (found == shared->hosts.end() || found->second.host_token != token ||
            std::holds_alternative<state::Disabled>(found->second.state)) {
            return false;
        }
        HostRecord& record = found->second;
        if (protocol::is_studio_message(message) ||
            std::holds_alternative<protocol::HostHello>(message) ||
            std::holds_alternative<protocol::PluginFailed>(message)) {
            violation = "unexpected host message";
        } else if (auto* beat = std::get_if<protocol::Heartbeat>(&message)) {
            record.last_heartbeat = shared->settings.clock->monotonic();
            record.longest_call_ms = beat->busy_ms;
        } else if (shared->settings.handle) {
            MessageHandled handled = shared->settings.handle(id, shared->hosts, record, received);
            violation = std::move(handled.violation);
            after = std::move(handled.after);
        } else if (auto* log = std::get_if<protocol::Log>(&message)) {
            line = *log;
        }
        if (violation) {
            if (++record.violations < 3) {
                return true;
            }
            record.state = state::Disabled{"repeated protocol violations: " + *violation};
            end_run(*shared, id);
            return false;
        }
    }
    if (after) {
        after();
    }
    if (line) {
        log_plugin_line(*shared, id, line->level, line->text);
    }
    if (shared->settings.message) {
        shared->settings.message(id, message);
    }
    return true;
}

void set_host_state(HostsShared& shared, const std::string& id, const std::atomic<bool>& stop,
                    HostState state) {
    std::lock_guard lock(shared.plugins);
    if (HostRecord* record = own_record(shared, id, stop)) {
        record->state = std::move(state);
        end_run(shared, id);
    }
}

void supervise_plugin_host(std::shared_ptr<HostsShared> shared, std::string id,
                           std::shared_ptr<std::atomic<bool>> stop,
                           std::shared_ptr<std::atomic<bool>> reload) {
    auto& clock = *shared->settings.clock;
    while (!stop->load()) {
        HostRunOutcome result = start_plugin_host(shared, id, *stop, *reload);
        std::shared_ptr<HostLink> released;  // destroyed with no lock held
        if (std::holds_alternative<outcome::Stopped>(result)) {
            std::lock_guard lock(shared->plugins);
            if (HostRecord* record = own_record(*shared, id, *stop)) {
                released = std::move(record->link);
                end_run(*shared, id);
            }
            return;
        }
        if (std::holds_alternative<outcome::Restart>(result)) {
            std::lock_guard lock(shared->plugins);
            if (HostRecord* record = own_record(*shared, id, *stop)) {
                released = std::move(record->link);
                record->state = state::Starting{};
                record->info.reset();
                end_run(*shared, id);
            }
        } else if (auto* failure = std::get_if<outcome::Failed>(&result)) {
            std::string disabled_text;
            std::chrono::milliseconds backoff{};
            {
                std::lock_guard lock(shared->plugins);
                HostRecord* own = own_record(*shared, id, *stop);
                if (own == nullptr || std::holds_alternative<state::Disabled>(own->state)) {
                    return;
                }
                HostRecord& record = *own;
                const size_t failures = count_failure(record.recent_stops, clock.monotonic());
                released = std::move(record.link);
                ++record.restarts;
                end_run(*shared, id);
                if (failures >= failures_that_disable) {
                    disabled_text = fmt::format("it stopped {} times in 10 minutes (last: {})",
                                                failures, failure->why);
                    record.state = state::Disabled{disabled_text};
                } else {
                    backoff = restart_backoff(failures);
                    record.state =
                        state::Restarting{static_cast<uint64_t>(backoff.count()), failure->why};
                }
            }
            released.reset();
            if (!disabled_text.empty()) {
                log_plugin_line(*shared, id, 1, "disabled for this session: " + disabled_text);
                return;
            }
            log_plugin_line(*shared, id, 2,
                            fmt::format("host stopped ({}); starting it again in {} ms",
                                        failure->why, backoff.count()));
            const auto from = clock.monotonic();
            while (clock.monotonic() - from < backoff) {
                if (stop->load()) {
                    return;
                }
                clock.sleep_for(20ms);
            }
        } else if (auto* off = std::get_if<outcome::Disable>(&result)) {
            {
                std::lock_guard lock(shared->plugins);
                if (HostRecord* record = own_record(*shared, id, *stop)) {
                    released = std::move(record->link);
                }
            }
            released.reset();
            set_host_state(*shared, id, *stop, state::Disabled{off->why});
            log_plugin_line(*shared, id, 1, "disabled: " + off->why);
            return;
        } else if (auto* missing = std::get_if<outcome::Missing>(&result)) {
            set_host_state(*shared, id, *stop, state::Missing{missing->why});
            return;
        }
    }
}

}  // namespace

PluginHosts::PluginHosts(HostSettings settings) : shared_(std::make_shared<HostsShared>()) {
    shared_->settings = std::move(settings);
    if (!shared_->settings.clock) {
        shared_->settings.clock = system_host_clock();
    }
}

PluginHosts::~PluginHosts() {
    std::map<std::string, NamedThread> threads;
    {
        std::lock_guard lock(shared_->plugins);
        for (auto& [id, record] : shared_->hosts) {
            record.stop->store(true);
        }
    }
    std::vector<NamedThread> retired;
    {
        std::lock_guard lock(shared_->threads_mutex);
        threads = std::move(shared_->threads);
        retired = std::move(shared_->retired);
    }
    threads.clear();  // joins
    retired.clear();
    std::map<std::string, HostRecord> records;
    {
        std::lock_guard lock(shared_->plugins);
        records = std::move(shared_->hosts);
    }
}

void PluginHosts::add_host(const std::string& plugin_id) {
    Locked locked = lock();
    add_host(locked, plugin_id);
}

PluginHosts::Locked PluginHosts::lock() const {
    return Locked(std::unique_lock(shared_->plugins), shared_->hosts);
}

void PluginHosts::add_host(Locked& locked, const std::string& plugin_id) {
    if (locked.hosts.contains(plugin_id)) {
        return;
    }
    HostRecord& record = locked.hosts[plugin_id];
    record.last_heartbeat = shared_->settings.clock->monotonic();
    std::lock_guard lock(shared_->threads_mutex);
    if (auto old = shared_->threads.find(plugin_id); old != shared_->threads.end()) {
        shared_->retired.push_back(std::move(old->second));
        shared_->threads.erase(old);
    }
    shared_->threads[plugin_id] = NamedThread("tandra-plugin-" + plugin_id, supervise_plugin_host,
                                              shared_, plugin_id, record.stop, record.reload);
}

std::optional<HostRecord> PluginHosts::retire_host(Locked& locked, const std::string& plugin_id) {
    auto found = locked.hosts.find(plugin_id);
    if (found == locked.hosts.end()) {
        return std::nullopt;
    }
    HostRecord record = std::move(found->second);
    locked.hosts.erase(found);
    record.stop->store(true);
    std::lock_guard lock(shared_->threads_mutex);
    if (auto thread = shared_->threads.find(plugin_id); thread != shared_->threads.end()) {
        shared_->retired.push_back(std::move(thread->second));
        shared_->threads.erase(thread);
    }
    return record;
}

void PluginHosts::join_retired() {
    std::vector<NamedThread> retired;
    {
        std::lock_guard lock(shared_->threads_mutex);
        retired = std::move(shared_->retired);
    }
    retired.clear();  // joins
}

void PluginHosts::remove_host(const std::string& plugin_id) {
    {
        std::lock_guard lock(shared_->plugins);
        auto found = shared_->hosts.find(plugin_id);
        if (found == shared_->hosts.end()) {
            return;
        }
        found->second.stop->store(true);
    }
    NamedThread thread;
    {
        std::lock_guard lock(shared_->threads_mutex);
        if (auto found = shared_->threads.find(plugin_id); found != shared_->threads.end()) {
            thread = std::move(found->second);
            shared_->threads.erase(found);
        }
    }
    if (thread.joinable()) {
        thread.join();
    }
    std::optional<HostRecord> record;
    {
        std::lock_guard lock(shared_->plugins);
        if (auto found = shared_->hosts.find(plugin_id); found != shared_->hosts.end()) {
            record = std::move(found->second);
            shared_->hosts.erase(found);
        }
    }
}

bool PluginHosts::reload(const std::string& plugin_id) {
    std::lock_guard lock(shared_->plugins);
    auto found = shared_->hosts.find(plugin_id);
    if (found == shared_->hosts.end()) {
        return false;
    }
    found->second.reload->store(true);
    return true;
}

std::optional<HostView> PluginHosts::view(const std::string& plugin_id) const {
    std::lock_guard lock(shared_->plugins);
    auto found = shared_->hosts.find(plugin_id);
    if (found == shared_->hosts.end()) {
        return std::nullopt;
    }
    const HostRecord& record = found->second;
    return HostView{record.state,           record.restarts,       record.violations,
                    record.host_pid,        record.connected,      record.watch_ticks,
                    record.host_token,      record.info,           record.loaded,
                    record.link != nullptr, record.longest_call_ms};
}

bool PluginHosts::send(const std::string& plugin_id, protocol::PluginMessage message) {
    std::shared_ptr<HostLink> link;
    {
        std::lock_guard lock(shared_->plugins);
        auto found = shared_->hosts.find(plugin_id);
        if (found == shared_->hosts.end() || !found->second.link) {
            return false;
        }
        link = found->second.link;
    }
    return link->send(std::move(message));
}

}  // namespace tandra::plugin::host

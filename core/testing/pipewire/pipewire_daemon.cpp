#include "testing/pipewire/pipewire_daemon.h"

#include <pipewire/pipewire.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "audio/devices/pipewire_context.h"
#include "audio/devices/pipewire_host.h"
#include "testing/poll_until.h"

extern char** environ;

namespace tandra::audio {

namespace {

std::string log_tail(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

std::expected<pid_t, std::string> spawn(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& settings,
                                        const std::string& log) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        environment.emplace_back(*entry);
    }
    for (const std::string& setting : settings) {
        const std::string key = setting.substr(0, setting.find('=') + 1);
        std::erase_if(environment, [&](const std::string& e) { return e.starts_with(key); });
        environment.push_back(setting);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (std::string& entry : environment) {
        env.push_back(entry.data());
    }
    env.push_back(nullptr);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (out < 0) {
        return std::unexpected(log + ": " + std::strerror(errno));
    }
    // Forked by hand so that a daemon dies with the test program, even when that is killed.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(out, 1);
        dup2(out, 2);
        execvpe(args[0], args.data(), env.data());
        _exit(127);
    }
    close(out);
    if (pid < 0) {
        return std::unexpected(argv[0] + std::string(" couldn't start: ") + std::strerror(errno));
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

bool running(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

}  // namespace

std::expected<std::unique_ptr<PipewireDaemon>, std::string> PipewireDaemon::start() {
    std::unique_ptr<PipewireDaemon> daemon(new PipewireDaemon());
    char root[] = "/tmp/tandra-pipewire-XXXXXX";
    if (!mkdtemp(root)) {
        return std::unexpected(std::string("mkdtemp: ") + std::strerror(errno));
    }
    daemon->root_ = root;
    daemon->runtime_ = daemon->root_ + "/run";
    mkdir(daemon->runtime_.c_str(), 0700);
    mkdir((daemon->root_ + "/state").c_str(), 0700);
    mkdir((daemon->root_ + "/config").c_str(), 0700);
    daemon->config_ = TANDRA_PIPEWIRE_TEST_CONFIG;
    daemon->log_ = daemon->root_ + "/daemons.log";
    daemon->settings_ = {
        "XDG_RUNTIME_DIR=" + daemon->runtime_,
        "PIPEWIRE_RUNTIME_DIR=" + daemon->runtime_,
        "XDG_STATE_HOME=" + daemon->root_ + "/state",
        "XDG_CONFIG_HOME=" + daemon->root_ + "/config",
        "WIREPLUMBER_CONFIG_DIR=" + daemon->config_ + "/wireplumber",
        "PIPEWIRE_REMOTE=pipewire-0",
    };
    for (const std::string& setting : daemon->settings_) {
        const size_t equals = setting.find('=');
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    if (auto launched = daemon->launch(); !launched) {
        return std::unexpected(launched.error());
    }
    return daemon;
}

std::expected<void, std::string> PipewireDaemon::launch() {
    auto pipewire = spawn({"pipewire", "-c", config_ + "/pipewire.conf"}, settings_, log_);
    if (!pipewire) {
        return std::unexpected(pipewire.error());
    }
    pipewire_ = *pipewire;
    const std::string socket = runtime_ + "/pipewire-0";
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    while (!std::filesystem::exists(socket)) {
        if (!running(pipewire_) || std::chrono::steady_clock::now() > deadline) {
            pipewire_ = -1;
            return std::unexpected("pipewire did not start (scripts/setup installs it):\n" +
                                   log_tail(log_));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto wireplumber = spawn({"wireplumber"}, settings_, log_);
    if (!wireplumber) {
        return std::unexpected(wireplumber.error());
    }
    wireplumber_ = *wireplumber;
    // Ready once WirePlumber has chosen the default output.
    for (;;) {
        if (!running(wireplumber_)) {
            wireplumber_ = -1;
            return std::unexpected("wireplumber stopped (scripts/setup installs it):\n" +
                                   log_tail(log_));
        }
        if (auto host = make_pipewire_host(); host && (*host)->default_output_id()) {
            return {};
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return std::unexpected("wireplumber chose no default output:\n" + log_tail(log_));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void PipewireDaemon::halt() {
    stop(wireplumber_);
    stop(pipewire_);
    wireplumber_ = -1;
    pipewire_ = -1;
    std::error_code ignored;
    std::filesystem::remove(runtime_ + "/pipewire-0", ignored);
    std::filesystem::remove(runtime_ + "/pipewire-0.lock", ignored);
}

std::expected<void, std::string> PipewireDaemon::restart() {
    halt();
    return launch();
}

PipewireDaemon::~PipewireDaemon() {
    halt();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

namespace {

// One round trip to the daemon: everything asked before it is done after it.
void round_trip(pw_thread_loop* loop, pw_core* core) {
    struct Wait {
        pw_thread_loop* loop;
        int seq = 0;
        bool done = false;
    } wait{loop};
    spa_hook listener{};
    static const pw_core_events events = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.done = [](void* data, uint32_t id, int seq) {
            auto* w = static_cast<Wait*>(data);
            if (id == PW_ID_CORE && seq == w->seq) {
                w->done = true;
                pw_thread_loop_signal(w->loop, false);
            }
        };
        return e;
    }();
    pw_core_add_listener(core, &listener, &events, &wait);
    wait.seq = pw_core_sync(core, PW_ID_CORE, 0);
    // A second a look, for as long as only a hang would keep the answer away.
    for (int i = 0; i < hang_limit.count() && !wait.done; ++i) {
        pw_thread_loop_timed_wait(loop, 1);
    }
    spa_hook_remove(&listener);
}

}  // namespace

std::expected<std::unique_ptr<PluggedSink>, std::string> PluggedSink::plug(
    const std::string& name, const std::string& media_class, const std::string& description,
    const std::vector<std::pair<std::string, std::string>>& extra) {
    std::unique_ptr<PluggedSink> sink(new PluggedSink());
    sink->loop_ = pw_thread_loop_new("test-plug", nullptr);
    sink->context_ = audio::new_pipewire_context(pw_thread_loop_get_loop(sink->loop_));
    pw_thread_loop_start(sink->loop_);
    pw_thread_loop_lock(sink->loop_);
    sink->core_ = pw_context_connect(sink->context_, nullptr, 0);
    if (!sink->core_) {
        pw_thread_loop_unlock(sink->loop_);
        return std::unexpected(std::string("couldn't connect: ") + std::strerror(errno));
    }
    pw_properties* properties =
        pw_properties_new("factory.name", "support.null-audio-sink", PW_KEY_NODE_NAME, name.c_str(),
                          PW_KEY_NODE_DESCRIPTION, description.c_str(), PW_KEY_MEDIA_CLASS,
                          media_class.c_str(), "audio.position", "[ FL FR ]", nullptr);
    for (const auto& [key, value] : extra) {
        pw_properties_set(properties, key.c_str(), value.c_str());
    }
    sink->node_ = static_cast<pw_proxy*>(pw_core_create_object(
        sink->core_, "adapter", PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, &properties->dict, 0));
    pw_properties_free(properties);
    round_trip(sink->loop_, sink->core_);
    pw_thread_loop_unlock(sink->loop_);
    return sink;
}

PluggedSink::~PluggedSink() {
    if (loop_) {
        pw_thread_loop_lock(loop_);
        if (node_) {
            pw_proxy_destroy(node_);
        }
        if (core_) {
            round_trip(loop_, core_);
            pw_core_disconnect(core_);
        }
        pw_thread_loop_unlock(loop_);
        pw_thread_loop_stop(loop_);
        pw_context_destroy(context_);
        pw_thread_loop_destroy(loop_);
    }
}

}  // namespace tandra::audio

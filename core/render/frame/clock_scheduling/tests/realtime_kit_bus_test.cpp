// RealtimeKit over a real bus: a private dbus-daemon (its own configuration, its own socket) with
// a stand-in RealtimeKit served by the test through sd-bus. The clock thread's steps refuse
// SCHED_RR and leave the process's rlimit and nice value alone; the bus conversation is real.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <expected>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/clock_scheduling/clock_scheduling.h"
#include "testing/poll_until.h"

extern char** environ;

namespace tandra::render {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed with everything in it.
class BusFolder {
  public:
    BusFolder() {
        std::string pattern = (fs::temp_directory_path() / "tandra-bus-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~BusFolder() {
        std::error_code ignored;
        if (!path.empty()) {
            fs::remove_all(path, ignored);
        }
    }
    BusFolder(const BusFolder&) = delete;
    BusFolder& operator=(const BusFolder&) = delete;
    fs::path path;
};

// dbus-daemon on a socket in `folder`, under a configuration that lets anyone own any name.
class PrivateBusDaemon {
  public:
    ~PrivateBusDaemon() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Starts it and reads the address it prints; the error says why it could not.
    std::expected<std::string, std::string> start(const fs::path& folder) {
        const fs::path config = folder / "bus.conf";
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
               "1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <listen>unix:path="
            << (folder / "bus").string()
            << "</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow user=\"*\"/>\n"
               "    <allow own=\"*\"/>\n"
               "    <allow send_destination=\"*\"/>\n"
               "    <allow receive_sender=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n";
        int pipe_ends[2];
        if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
            return std::unexpected(std::string("no pipe: ") + std::strerror(errno));
        }
        constexpr int address_fd = 100;  // the daemon's end, where it prints its address
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], address_fd);
        std::string config_argument = "--config-file=" + config.string();
        std::string print_argument = "--print-address=" + std::to_string(address_fd);
        std::string program = "dbus-daemon";
        std::string no_fork = "--nofork";
        char* argv[] = {program.data(), no_fork.data(), config_argument.data(),
                        print_argument.data(), nullptr};
        const int spawned = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_ends[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(pipe_ends[0]);
            return std::unexpected("dbus-daemon could not be started (" +
                                   std::string(std::strerror(spawned)) +
                                   "); scripts/setup installs it");
        }
        std::string address;
        char c = 0;
        while (read(pipe_ends[0], &c, 1) == 1 && c != '\n') {
            address += c;
        }
        close(pipe_ends[0]);
        if (address.empty()) {
            return std::unexpected(std::string("dbus-daemon ended without an address"));
        }
        return address;
    }

  private:
    pid_t pid_ = -1;
};

// What the clock thread's steps and the stand-in service did, in the order they did it.
struct SharedEvents {
    std::mutex lock;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard held(lock);
        lines.push_back(std::move(line));
    }
};

// RealtimeKit's interface with fixed limits; it grants or refuses every thread it is asked for.
class StandInRealtimeKit {
  public:
    StandInRealtimeKit(int32_t max_priority, int64_t rttime_max, bool refuse, SharedEvents& events)
        : max_priority_(max_priority), rttime_max_(rttime_max), refuse_(refuse), events_(events) {}
    ~StandInRealtimeKit() {
        sd_bus_slot_unref(slot_);
        if (bus_) {
            sd_bus_flush_close_unref(bus_);
        }
    }

    // Connects, publishes the object and owns the service's name; the error says why not.
    std::expected<void, std::string> serve_on(const std::string& address) {
        int r = sd_bus_new(&bus_);
        if (r >= 0) {
            r = sd_bus_set_address(bus_, address.c_str());
        }
        if (r >= 0) {
            r = sd_bus_set_bus_client(bus_, 1);
        }
        if (r >= 0) {
            r = sd_bus_start(bus_);
        }
        if (r >= 0) {
            r = sd_bus_add_object_vtable(bus_, &slot_, "/org/freedesktop/RealtimeKit1",
                                         "org.freedesktop.RealtimeKit1", vtable, this);
        }
        if (r >= 0) {
            r = sd_bus_request_name(bus_, "org.freedesktop.RealtimeKit1", 0);
        }
        if (r < 0) {
            return std::unexpected(std::string("the stand-in could not serve: ") +
                                   std::strerror(-r));
        }
        return {};
    }

    // Answers calls until `done` is set.
    void serve_until(const std::atomic<bool>& done) {
        while (!done.load()) {
            const int r = sd_bus_process(bus_, nullptr);
            if (r < 0) {
                ADD_FAILURE() << "the stand-in's bus failed: " << std::strerror(-r);
                return;
            }
            if (r == 0) {
                sd_bus_wait(bus_, 20'000);  // wakes for a call, or to look at `done`
            }
        }
    }

  private:
    static int read_max_priority(sd_bus*, const char*, const char*, const char*,
                                 sd_bus_message* reply, void* self, sd_bus_error*) {
        return sd_bus_message_append(reply, "i",
                                     static_cast<StandInRealtimeKit*>(self)->max_priority_);
    }
    static int read_min_nice(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                             void*, sd_bus_error*) {
        return sd_bus_message_append(reply, "i", int32_t{-15});
    }
    static int read_rttime_max(sd_bus*, const char*, const char*, const char*,
                               sd_bus_message* reply, void* self, sd_bus_error*) {
        return sd_bus_message_append(reply, "x",
                                     static_cast<StandInRealtimeKit*>(self)->rttime_max_);
    }
    static int make_thread_realtime(sd_bus_message* call, void* self_pointer, sd_bus_error* error) {
        auto* self = static_cast<StandInRealtimeKit*>(self_pointer);
        uint64_t thread = 0;
        uint32_t priority = 0;
        const int r = sd_bus_message_read(call, "tu", &thread, &priority);
        if (r < 0) {
            return r;
        }
        self->events_.add("realtime " + std::to_string(thread) + " " + std::to_string(priority));
        if (self->refuse_) {
            return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "Operation not permitted");
        }
        return sd_bus_reply_method_return(call, "");
    }

    static constexpr sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_PROPERTY("MaxRealtimePriority", "i", read_max_priority, 0,
                        SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("MinNiceLevel", "i", read_min_nice, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("RTTimeUSecMax", "x", read_rttime_max, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_METHOD("MakeThreadRealtime", "tu", "", make_thread_realtime,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    int32_t max_priority_;
    int64_t rttime_max_;
    bool refuse_;
    SharedEvents& events_;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* slot_ = nullptr;
};

// The clock thread's steps with SCHED_RR refused and RealtimeKit at `address`; the rlimit and
// the nice value are only written down, so the test process keeps its own.
class StepsOnPrivateBus final : public ThreadSchedulingSteps {
  public:
    StepsOnPrivateBus(std::string address, std::chrono::milliseconds limit, SharedEvents& events)
        : address_(std::move(address)), limit_(limit), events_(events) {}
    int round_robin_priority() override { return 7; }
    int set_policy(int policy, int) override { return policy == SCHED_RR ? EPERM : 0; }
    int set_nice(int) override { return 0; }
    std::expected<void, std::string> limit_real_time_to(int64_t usec) override {
        events_.add("rttime " + std::to_string(usec));
        return {};
    }
    std::unique_ptr<RealtimeKitSession> realtime_kit() override {
        return realtime_kit_on_bus(address_, limit_);
    }

  private:
    std::string address_;
    std::chrono::milliseconds limit_;
    SharedEvents& events_;
};

// Joins on a clock thread of its own (serving the stand-in meanwhile, when there is one): the
// start report's text and the joining thread's kernel id.
struct JoinedOnBus {
    std::string text;
    uint64_t thread = 0;
};
JoinedOnBus join_on_private_bus(std::shared_ptr<ThreadSchedulingSteps> steps,
                                StandInRealtimeKit* kit) {
    JoinedOnBus joined;
    std::atomic<bool> done = false;
    std::thread clock([&] {
        joined.thread = static_cast<uint64_t>(gettid());
        joined.text = join_clock_scheduling(linux_scheduling_calls(steps)).text;
        done = true;
    });
    if (kit) {
        kit->serve_until(done);
    }
    clock.join();
    return joined;
}

TEST(RealtimeKitOnBus, TheClockThreadAsksTheServiceForItselfAndSaysWhatItAnswered) {
    const std::string refused = "SCHED_RR refused: Operation not permitted";
    struct Case {
        const char* name;
        bool served;
        bool refuse;
        std::string text;
        uint32_t asked;  // the priority the service is asked for; 0: never asked
    };
    const Case cases[] = {
        {"lent, at most the service's highest priority", true, false,
         "real-time scheduling through RealtimeKit (SCHED_RR, priority 4; " + refused + ")", 4},
        {"refused by the service", true, true,
         "raised priority (nice -10; " + refused +
             "; RealtimeKit: refused (Operation not permitted))",
         4},
        {"no service on the bus", false, false,
         "raised priority (nice -10; " + refused + "; RealtimeKit: not on the system bus)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusFolder folder;
        ASSERT_FALSE(folder.path.empty());
        PrivateBusDaemon daemon;
        const std::expected<std::string, std::string> address = daemon.start(folder.path);
        ASSERT_TRUE(address.has_value()) << address.error();

        SharedEvents events;
        std::optional<StandInRealtimeKit> kit;
        if (c.served) {
            kit.emplace(4, 150000, c.refuse, events);
            const std::expected<void, std::string> serving = kit->serve_on(*address);
            ASSERT_TRUE(serving.has_value()) << serving.error();
        }
        auto steps = std::make_shared<StepsOnPrivateBus>(*address, hang_limit, events);
        const JoinedOnBus joined = join_on_private_bus(steps, kit ? &*kit : nullptr);

        EXPECT_EQ(joined.text, c.text);
        std::vector<std::string> expected;
        if (c.asked != 0) {
            // The rlimit is set before the request, to the service's own limit.
            expected = {"rttime 150000", "realtime " + std::to_string(joined.thread) + " " +
                                             std::to_string(c.asked)};
        }
        EXPECT_EQ(events.lines, expected);
    }
}

// A bus that takes the connection and never speaks, and a bus that is not there: the clock
// thread's start goes on within the time limit with the nice value, and says why.
TEST(RealtimeKitOnBus, ABusThatNeverAnswersOrIsMissingDoesNotHoldTheStart) {
    BusFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const fs::path hung = folder.path / "hung";
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, hung.c_str(), sizeof(where.sun_path) - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&where), sizeof(where)), 0);
    ASSERT_EQ(listen(listener, 4), 0);  // connections wait in the backlog, never accepted

    const std::string refused = "SCHED_RR refused: Operation not permitted";
    const struct {
        std::string address;
        std::string text;
    } cases[] = {
        {"unix:path=" + hung.string(),
         "raised priority (nice -10; " + refused + "; RealtimeKit: no answer within 200 ms)"},
        {"unix:path=" + (folder.path / "absent").string(),
         "raised priority (nice -10; " + refused +
             "; RealtimeKit: no system bus (No such file or directory))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        SharedEvents events;
        auto steps =
            std::make_shared<StepsOnPrivateBus>(c.address, std::chrono::milliseconds(200), events);
        EXPECT_EQ(join_on_private_bus(steps, nullptr).text, c.text);
        EXPECT_TRUE(events.lines.empty());  // no rlimit without an answer
    }
    close(listener);
}

}  // namespace
}  // namespace tandra::render

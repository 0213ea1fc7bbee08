#include "render/frame/clock_scheduling/realtime_kit.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace tandra::render {

namespace {

constexpr const char* kit_name = "org.freedesktop.RealtimeKit1";
constexpr const char* kit_path = "/org/freedesktop/RealtimeKit1";

struct BusMessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using BusMessage = std::unique_ptr<sd_bus_message, BusMessageUnref>;

// The reply of one call, filled in by sd-bus's reply handler.
struct PendingReply {
    BusMessage reply;
};

int keep_kit_reply(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    static_cast<PendingReply*>(userdata)->reply.reset(sd_bus_message_ref(reply));
    return 0;
}

std::string bus_failure_text(int negative_errno) {
    return "the bus failed (" + std::string(std::strerror(-negative_errno)) + ")";
}

class BusRealtimeKit final : public RealtimeKitSession {
  public:
    BusRealtimeKit(std::optional<std::string> address, std::chrono::milliseconds limit)
        : limit_(limit), deadline_(std::chrono::steady_clock::now() + limit) {
        // Both ways only start connecting: sd-bus's socket does not block, and the handshake
        // runs inside the calls below, under the same time limit.
        int r = 0;
        if (!address) {
            r = sd_bus_open_system(&bus_);
        } else {
            r = sd_bus_new(&bus_);
            if (r >= 0) {
                r = sd_bus_set_address(bus_, address->c_str());
            }
            if (r >= 0) {
                r = sd_bus_set_bus_client(bus_, 1);
            }
            if (r >= 0) {
                r = sd_bus_start(bus_);
            }
        }
        if (r < 0) {
            open_error_ = "no system bus (" + std::string(std::strerror(-r)) + ")";
        }
    }

    ~BusRealtimeKit() override {
        // Closed without flushing: every call has its answer or was given up, and a flush would
        // wait on a hung bus.
        if (bus_) {
            sd_bus_close_unref(bus_);
        }
    }

    std::expected<RealtimeKitLimits, std::string> limits() override {
        RealtimeKitLimits limits;
        auto priority = read_property("MaxRealtimePriority", 'i');
        if (!priority) {
            return std::unexpected(priority.error());
        }
        if (sd_bus_message_read_basic(priority->get(), 'i', &limits.max_realtime_priority) < 0) {
            return std::unexpected(std::string("MaxRealtimePriority is not a number"));
        }
        auto rttime = read_property("RTTimeUSecMax", 'x');
        if (!rttime) {
            return std::unexpected(rttime.error());
        }
        if (sd_bus_message_read_basic(rttime->get(), 'x', &limits.rttime_usec_max) < 0) {
            return std::unexpected(std::string("RTTimeUSecMax is not a number"));
        }
        return limits;
    }

    std::expected<void, std::string> make_thread_realtime(uint64_t thread,
                                                          uint32_t priority) override {
        BusMessage call;
        int r = new_call(call, kit_path, kit_name, "MakeThreadRealtime");
        if (r >= 0) {
            r = sd_bus_message_append(call.get(), "tu", thread, priority);
        }
        if (r < 0) {
            return std::unexpected(bus_failure_text(r));
        }
        auto reply = answer(std::move(call));
        if (!reply) {
            return std::unexpected(reply.error());
        }
        return {};
    }

  private:
    int new_call(BusMessage& call, const char* path, const char* interface, const char* member) {
        sd_bus_message* message = nullptr;
        const int r =
            sd_bus_message_new_method_call(bus_, &message, kit_name, path, interface, member);
        call.reset(message);
        return r;
    }

    // The property's reply, entered into its variant of `type`.
    std::expected<BusMessage, std::string> read_property(const char* name, char type) {
        BusMessage call;
        int r = new_call(call, kit_path, "org.freedesktop.DBus.Properties", "Get");
        if (r >= 0) {
            r = sd_bus_message_append(call.get(), "ss", kit_name, name);
        }
        if (r < 0) {
            return std::unexpected(bus_failure_text(r));
        }
        auto reply = answer(std::move(call));
        if (!reply) {
            return reply;
        }
        const char contents[2] = {type, '\0'};
        if (sd_bus_message_enter_container(reply->get(), 'v', contents) <= 0) {
            return std::unexpected(std::string(name) + " is not a number");
        }
        return reply;
    }

    // Sends `call` and waits for its answer until the session's deadline, driving the
    // connection's handshake on the way.
    std::expected<BusMessage, std::string> answer(BusMessage call) {
        if (!open_error_.empty()) {
            return std::unexpected(open_error_);
        }
        PendingReply pending;
        sd_bus_slot* slot = nullptr;
        int r = sd_bus_call_async(bus_, &slot, call.get(), keep_kit_reply, &pending,
                                  std::max<uint64_t>(left_usec(), 1));
        if (r < 0) {
            return std::unexpected(bus_failure_text(r));
        }
        while (!pending.reply) {
            r = sd_bus_process(bus_, nullptr);
            if (r < 0) {
                break;
            }
            if (r > 0) {
                continue;
            }
            const uint64_t left = left_usec();
            if (left == 0) {
                break;
            }
            r = sd_bus_wait(bus_, left);
            if (r < 0) {
                break;
            }
        }
        sd_bus_slot_unref(slot);
        if (!pending.reply) {
            return std::unexpected(r < 0 ? bus_failure_text(r) : no_answer_text());
        }
        if (const sd_bus_error* error = sd_bus_message_get_error(pending.reply.get())) {
            return std::unexpected(error_text(*error));
        }
        return std::move(pending.reply);
    }

    std::string error_text(const sd_bus_error& error) const {
        const std::string name = error.name ? error.name : "";
        if (name == SD_BUS_ERROR_NO_REPLY || name == SD_BUS_ERROR_TIMEOUT) {
            return no_answer_text();
        }
        if (name == SD_BUS_ERROR_SERVICE_UNKNOWN || name == SD_BUS_ERROR_NAME_HAS_NO_OWNER) {
            return "not on the system bus";
        }
        return "refused (" + std::string(error.message ? error.message : name) + ")";
    }

    std::string no_answer_text() const {
        return "no answer within " + std::to_string(limit_.count()) + " ms";
    }

    uint64_t left_usec() const {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline_ - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<uint64_t>(left.count()) : 0;
    }

    sd_bus* bus_ = nullptr;
    std::string open_error_;
    std::chrono::milliseconds limit_;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace

std::unique_ptr<RealtimeKitSession> realtime_kit_on_bus(std::optional<std::string> address,
                                                        std::chrono::milliseconds limit) {
    return std::make_unique<BusRealtimeKit>(std::move(address), limit);
}

std::optional<rlimit> rttime_limit_within(const rlimit& current, int64_t usec_max) {
    // RLIM_INFINITY is the largest value, so it is lowered like any other.
    const auto most = static_cast<rlim_t>(usec_max);
    if (current.rlim_max <= most && current.rlim_cur <= most) {
        return std::nullopt;
    }
    rlimit lowered;
    lowered.rlim_max = std::min(current.rlim_max, most);
    lowered.rlim_cur = std::min(current.rlim_cur, lowered.rlim_max);
    return lowered;
}

}  // namespace tandra::render

#include "control/controller/topic_reads.h"

#include <ostream>
#include <set>
#include <thread>
#include <utility>

#include "base/thread.h"

namespace tandra::control {

namespace {

using Clock = std::chrono::steady_clock;

struct TopicAnswer {
    std::string name;
    std::optional<json::Value> value;
};

std::chrono::milliseconds left_until(Clock::time_point deadline) {
    const auto now = Clock::now();
    if (now >= deadline) {
        return std::chrono::milliseconds::zero();
    }
    // Rounded up, so that the wait never ends before the deadline.
    return std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
}

// False when the previous helper still runs at the deadline.
bool previous_ended(std::optional<Receiver<Wake>>& previous, Clock::time_point deadline) {
    if (!previous) {
        return true;
    }
    for (;;) {
        const auto got = previous->recv_timeout(left_until(deadline));
        if (!got && got.error() == RecvError::Disconnected) {
            previous.reset();
            return true;
        }
        if (!got && got.error() == RecvError::TimedOut && Clock::now() >= deadline) {
            return false;
        }
    }
}

void report_missing(const std::vector<std::string>& missing, std::chrono::milliseconds limit,
                    std::ostream& log) {
    std::string line = "control API: ";
    for (size_t i = 0; i < missing.size(); ++i) {
        line += i == 0 ? "" : ", ";
        line += missing[i];
    }
    line += " didn't answer within " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
            " s (Studio is busy reading them); answered the rest\n";
    log << line << std::flush;
}

}  // namespace

TopicReads::TopicReads(TopicValueReader reader)
    : reader_(std::make_shared<const TopicValueReader>(std::move(reader))) {}

TopicReads::~TopicReads() = default;

TopicSnapshots TopicReads::snapshot_topics(std::span<const std::string> names,
                                           std::chrono::milliseconds limit, std::ostream& log) {
    TopicSnapshots result;
    if (names.empty()) {
        return result;
    }
    const Clock::time_point deadline = Clock::now() + limit;
    if (!previous_ended(previous_, deadline)) {
        result.missing.assign(names.begin(), names.end());
        report_missing(result.missing, limit, log);
        return result;
    }

    auto [answers, answer_queue] = make_channel<TopicAnswer>(names.size());
    auto [running, running_flag] = make_channel<Wake>(1);
    std::vector<std::string> owned(names.begin(), names.end());
    bool started = true;
    try {
        std::thread([reader = reader_, owned, answers = std::move(answers),
                     running = std::move(running)]() {
            set_current_thread_name("tandra-control-state");
            for (const std::string& name : owned) {
                if (!answers.try_send(TopicAnswer{name, (*reader)(name)})) {
                    return;
                }
            }
        }).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    if (!started) {
        for (const std::string& name : owned) {
            if (std::optional<json::Value> value = (*reader_)(name)) {
                result.values.insert_or_assign(name, std::move(*value));
            }
        }
        return result;
    }
    previous_ = std::move(running_flag);

    std::set<std::string, std::less<>> answered;
    while (answered.size() < owned.size()) {
        auto answer = answer_queue.recv_timeout(left_until(deadline));
        if (!answer) {
            if (answer.error() == RecvError::Disconnected || Clock::now() >= deadline) {
                break;
            }
            continue;
        }
        if (answer->value) {
            result.values.insert_or_assign(answer->name, std::move(*answer->value));
        }
        answered.insert(std::move(answer->name));
    }
    for (const std::string& name : owned) {
        if (!answered.contains(name)) {
            result.missing.push_back(name);
        }
    }
    if (!result.missing.empty()) {
        report_missing(result.missing, limit, log);
    }
    return result;
}

}  // namespace tandra::control

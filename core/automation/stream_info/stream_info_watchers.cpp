#include "automation/stream_info/stream_info_watchers.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "automation/stream_info/stream_info_keys.h"
#include "automation/stream_info/stream_info_readings.h"
#include "automation/stream_info/stream_info_requests.h"
#include "automation/stream_info/stream_info_sender.h"
#include "base/thread.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

// ---- The process's stream-info threads ----

// One thread and whether its body has returned, so a stop can wait for it with a bound.
struct Worker {
    std::thread thread;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);  // under the threads' lock
};

struct StreamInfoThreads {
    std::mutex lock;  // "stream-info threads"
    std::condition_variable changed;  // a worker finished, or the poll is asked to stop
    std::list<Worker> workers;
    bool stopping = false;
    bool poll_started = false;
    // Raised by every stop: a poll of an earlier round that was let go ends at its next look
    // instead of polling on beside the next round's.
    uint64_t round = 0;
    std::chrono::milliseconds period = 120s;
    std::atomic<bool> live{false};
};

StreamInfoThreads& threads() {
    static StreamInfoThreads* const all = new StreamInfoThreads();  // outlives every worker
    return *all;
}

// Runs `body` on a named thread the stop can wait for; false when the system refused it or
// the threads are stopping.
bool start_worker(std::string name, std::function<void()> body) {
    StreamInfoThreads& all = threads();
    std::lock_guard guard(all.lock);
    if (all.stopping) {
        return false;
    }
    // Threads that have ended are joined here, so the list holds only running ones.
    std::erase_if(all.workers, [](Worker& worker) {
        if (*worker.done) {
            worker.thread.join();
        }
        return *worker.done;
    });
    Worker& worker = all.workers.emplace_back();
    try {
        worker.thread = std::thread([&all, done = worker.done, name = std::move(name),
                                     body = std::move(body)] {
            set_current_thread_name(name);
            try {
                body();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "tandra-stream-info: %s ended: %s\n", name.c_str(), error.what());
            }
            std::lock_guard done_guard(all.lock);
            *done = true;
            all.changed.notify_all();
        });
    } catch (const std::system_error&) {
        all.workers.pop_back();
        return false;
    }
    return true;
}

void poll_loop(uint64_t round) {
    StreamInfoThreads& all = threads();
    std::unique_lock guard(all.lock);
    const auto over = [&] { return all.stopping || all.round != round; };
    StreamInfoPollCadence cadence;
    cadence.period = all.period;
    // The lock is held only while waiting.
    cadence.wait = [&](std::chrono::milliseconds period) {
        guard.lock();
        all.changed.wait_for(guard, period, over);
        const bool going_on = !over();
        guard.unlock();
        return going_on;
    };
    cadence.live = [&] { return all.live.load(std::memory_order_acquire); };
    cadence.poll = [] {
        const auto platforms = stream_info_platforms();
        poll_platform_reports(*platforms);
    };
    guard.unlock();
    run_stream_info_poll(cadence);
}

std::string quoted_title(const stream_automation::StreamInfo& record) {
    return "title \"" + trimmed(record.title) + "\"";
}

std::string describe_change(const FollowPlan& plan) {
    std::vector<std::string> parts;
    for (const std::string& field : plan.fields) {
        if (field == "tags") {
            parts.emplace_back("tags");
        } else if (field == "title") {
            parts.push_back(quoted_title(plan.record));
        } else if (field == "category") {
            parts.push_back("category " + plan.record.category.name);
        }
    }
    return join_texts(parts, ", ");
}

json::Value orbisk_extras(const FollowPlan& plan) {
    const std::optional<orbisk::StreamInfo> held = held_orbisk_stream_info();
    const auto texts = [](const std::vector<std::string>& list) {
        json::Array array;
        for (const std::string& text : list) {
            array.emplace_back(text);
        }
        return json::Value(std::move(array));
    };
    const bool tags_changed =
        std::find(plan.fields.begin(), plan.fields.end(), "tags") != plan.fields.end();
    std::vector<std::string> session_tags;
    if (tags_changed) {
        session_tags = session_tags_of(plan.record.tags);
    } else if (held) {
        session_tags = held->session_tags;
    }
    return json::Value(json::Object{
        {"languages", texts(held ? held->languages : std::vector<std::string>{})},
        {"description", json::Value(held && held->description ? *held->description : "")},
        {"sessionTags", texts(session_tags)},
        {"extras_changed", json::Value(false)}});
}

std::string refusal_reason(const json::Value& answer, const std::string& platform) {
    const json::Value* member = answer.is_object() ? answer.find(platform) : nullptr;
    const json::Value* error = member != nullptr && member->is_object() ? member->find("error") : nullptr;
    if (error != nullptr && error->is_string()) {
        return *error->if_string();
    }
    return "no answer";
}

bool took_it(const json::Value& answer, const std::string& platform) {
    const json::Value* member = answer.is_object() ? answer.find(platform) : nullptr;
    return member != nullptr && member->is_object() && member->find("ok") != nullptr;
}

}  // namespace

void follow_change(const StreamInfoPlatforms& platforms, std::optional<SeenChange> change) {
    if (!change) {
        return;
    }
    const std::vector<std::string> signed_in = signed_in_platform_ids(platform_status_list(platforms));
    const std::optional<FollowPlan> plan = visit_store(
        [&](StreamInfoBook& book) { return plan_follow_push(book, *change, signed_in); });
    if (!plan) {
        return;
    }
    const bool send_tags =
        std::find(plan->fields.begin(), plan->fields.end(), "tags") != plan->fields.end();
    std::optional<json::Value> extras;
    if (std::find(plan->targets.begin(), plan->targets.end(), "orbisk") != plan->targets.end()) {
        extras = orbisk_extras(*plan);
    }
    const json::Value answer = send_stream_info(platforms, plan->record, plan->targets, extras, send_tags);
    std::vector<std::string> taken;
    std::vector<std::string> taken_names;
    for (const std::string& target : plan->targets) {
        if (took_it(answer, target)) {
            taken.push_back(target);
            taken_names.push_back(platform_display_name(target));
        }
    }
    const std::string followed = platform_display_name(plan->followed);
    if (!taken.empty()) {
        std::fprintf(stderr, "stream info: following %s: sent %s to %s\n", followed.c_str(),
                     describe_change(*plan).c_str(), join_texts(taken_names, ", ").c_str());
    }
    for (const std::string& target : plan->targets) {
        if (!took_it(answer, target)) {
            std::fprintf(stderr, "stream info: following %s: %s didn't take it (%s)\n",
                         followed.c_str(), platform_display_name(target).c_str(),
                         refusal_reason(answer, target).c_str());
        }
    }
    visit_store([&](StreamInfoBook& book) { mark_change_sent(book, change->seq, taken); });
}

void follow_change_in_thread(std::optional<SeenChange> change) {
    if (!change) {
        return;
    }
    const std::optional<std::string> followed =
        visit_store([](StreamInfoBook& book) { return followed_platform(book); });
    if (!followed || *followed != change->platform) {
        return;
    }
    start_worker("tandra-stream-info-follow", [change = std::move(change)]() mutable {
        const auto platforms = stream_info_platforms();
        follow_change(*platforms, std::move(change));
    });
}

void poll_platform_reports(const StreamInfoPlatforms& platforms) {
    const auto each = [&](std::string_view key, auto answers, auto to_seen) {
        for (auto& answer : answers) {
            if (!answer || !*answer) {
                continue;
            }
            StreamInfoSeen seen = to_seen(**answer);
            std::optional<SeenChange> change = visit_store([&](StreamInfoBook& book) {
                return note_platform_reading(book, key, std::move(seen));
            });
            follow_change(platforms, std::move(change));
        }
    };
    if (platforms.kick_channel_reports) {
        each("kick", platforms.kick_channel_reports(), kick_reading);
    }
    if (platforms.read_youtube_broadcasts) {
        each("youtube", platforms.read_youtube_broadcasts(), youtube_report_to_seen);
    }
}

void on_twitch_report(const TwitchReport& update) {
    StreamInfoSeen seen;
    seen.title = update.title;
    if (!update.category_id.empty()) {
        seen.category_id = update.category_id;
    }
    if (!update.category_name.empty()) {
        seen.category_name = update.category_name;
    }
    std::optional<SeenChange> change = visit_store(
        [&](StreamInfoBook& book) { return note_platform_reading(book, "twitch", std::move(seen)); });
    follow_change_in_thread(std::move(change));
}

void kick_stream_info_seen(std::string title, std::optional<std::pair<uint64_t, std::string>> category) {
    StreamInfoSeen seen;
    seen.title = std::move(title);
    if (category) {
        seen.category_id = std::to_string(category->first);
        if (!category->second.empty()) {
            seen.category_name = std::move(category->second);
        }
    }
    std::optional<SeenChange> change = visit_store(
        [&](StreamInfoBook& book) { return note_platform_reading(book, "kick", std::move(seen)); });
    follow_change_in_thread(std::move(change));
}

void run_stream_info_poll(const StreamInfoPollCadence& cadence) {
    while (cadence.wait(cadence.period)) {
        if (cadence.live()) {
            cadence.poll();
        }
    }
}

void set_stream_info_live(bool live) {
    StreamInfoThreads& all = threads();
    all.live.store(live, std::memory_order_release);
    if (!live) {
        return;
    }
    uint64_t round = 0;
    {
        std::lock_guard guard(all.lock);
        if (all.poll_started) {
            return;
        }
        all.poll_started = true;
        round = all.round;
    }
    start_worker("tandra-stream-info", [round] { poll_loop(round); });
}

void set_stream_info_poll_period(std::chrono::milliseconds period) {
    StreamInfoThreads& all = threads();
    std::lock_guard guard(all.lock);
    all.period = period;
}

bool stop_stream_info_threads(std::chrono::milliseconds bound) {
    StreamInfoThreads& all = threads();
    std::unique_lock guard(all.lock);
    all.stopping = true;
    ++all.round;
    all.changed.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool all_ended = true;
    while (!all.workers.empty()) {
        Worker& worker = all.workers.front();
        if (!all.changed.wait_until(guard, deadline, [&] { return *worker.done; })) {
            // Past the bound: it holds its own copy of the platforms, and the store and this list
            // outlive it; a poll ends at its next look, its round being over.
            std::fprintf(stderr, "tandra-stream-info: a stream-info thread didn't end within %lld ms\n",
                         static_cast<long long>(bound.count()));
            worker.thread.detach();
            all_ended = false;
        } else {
            worker.thread.join();
        }
        all.workers.pop_front();
    }
    // The studio may go live again later (a test does): the poll starts anew then.
    all.stopping = false;
    all.poll_started = false;
    return all_ended;
}

}  // namespace tandra

#include "answers/emote_answers.h"

#include <condition_variable>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/thread.h"
#include "answers/chat_answers.h"
#include "answers/replies/list_steps.h"

namespace tandra {
namespace {

json::Value array_of(std::vector<json::Value> values) {
    return json::Value(json::Array(std::make_move_iterator(values.begin()),
                                   std::make_move_iterator(values.end())));
}

// What a fetch thread and its waiter share; the thread keeps it alive past a time-out.
struct FetchSlot {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    std::optional<json::Value> result;
    std::stop_source stop;
};

// The fetch threads still running after their answer was given; each call joins those that have
// ended, and the core's close stops and joins the rest.
struct FetchThreads {
    struct Running {
        std::thread thread;
        std::shared_ptr<FetchSlot> slot;
    };
    std::mutex lock;  // "emote fetches"
    std::list<Running> running;
};

FetchThreads& fetch_threads() {
    static auto* const threads = new FetchThreads();  // outlives every fetch
    return *threads;
}

bool slot_done(FetchSlot& slot) {
    std::lock_guard lock(slot.mutex);
    return slot.done;
}

// Starts the fetch on a thread kept in the process's list; false when the system refused one.
bool start_fetch(std::shared_ptr<FetchSlot> slot,
                 std::function<json::Value(std::stop_token)> fetch) {
    FetchThreads& threads = fetch_threads();
    std::lock_guard lock(threads.lock);
    std::erase_if(threads.running, [](FetchThreads::Running& running) {
        if (!slot_done(*running.slot)) {
            return false;
        }
        running.thread.join();
        return true;
    });
    try {
        std::thread thread([slot, fetch = std::move(fetch)] {
            set_current_thread_name("tandra-emote-fetch");
            std::optional<json::Value> result;
            try {
                result = fetch(slot->stop.get_token());
            } catch (...) {
                // A failed fetch gives the failed result; it never ends the request.
            }
            std::lock_guard done_lock(slot->mutex);
            slot->result = std::move(result);
            slot->done = true;
            slot->done_changed.notify_all();
        });
        threads.running.push_back({std::move(thread), std::move(slot)});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

}  // namespace

std::string emote_service_key(EmoteService service) {
    switch (service) {
        case EmoteService::seventv:
            return "7tv";
        case EmoteService::bttv:
            return "bttv";
        case EmoteService::ffz:
            return "ffz";
    }
    return "";
}

std::string emote_service_display_name(EmoteService service) {
    switch (service) {
        case EmoteService::seventv:
            return "7TV";
        case EmoteService::bttv:
            return "BTTV";
        case EmoteService::ffz:
            return "FFZ";
    }
    return "";
}

json::Value third_party_picker_group(const EmoteSetForm& set) {
    json::Object group;
    group.emplace("group", "thirdparty");
    group.emplace("provider", emote_service_key(set.service));
    group.emplace("scope", set.global ? "global" : "channel");
    group.emplace("emotes", array_of(set.emotes));
    return json::Value(std::move(group));
}

json::Value owncast_picker_emote(const OwncastEmote& emote) {
    json::Object out;
    out.emplace("code", emote.name);
    out.emplace("id", emote.name);
    out.emplace("urls", json::Array{json::Value(emote.url)});
    return json::Value(std::move(out));
}

json::Value service_collection_items(const json::Value& answer, const std::string& me) {
    json::Array out;
    const json::Value* collections = answer.find("collections");
    const json::Array* list = collections != nullptr ? collections->if_array() : nullptr;
    if (list == nullptr) {
        return json::Value(std::move(out));
    }
    for (const json::Value& element : *list) {
        if (!element.is_object() && !element.is_null()) {
            continue;
        }
        json::Object item = element.is_object() ? *element.if_object() : json::Object{};
        item.insert_or_assign("group", "orbisk");
        item.insert_or_assign("me", me);
        out.push_back(json::Value(std::move(item)));
    }
    return json::Value(std::move(out));
}

json::Value third_party_collection(const EmoteSetForm& set) {
    json::Object out;
    out.emplace("displayName", emote_service_display_name(set.service) + " \u00B7 " +
                                   (set.global ? "global" : "channel"));
    out.emplace("accessible", true);
    out.emplace("source", emote_service_key(set.service));
    out.emplace("emotes", array_of(set.emotes));
    return json::Value(std::move(out));
}

json::Value owncast_collection_emote(const OwncastEmote& emote) {
    json::Object variants;
    variants.emplace("static2x", emote.url);
    json::Object out;
    out.emplace("code", ":" + emote.name + ":");
    out.emplace("displayName", emote.name);
    out.emplace("assetVariants", std::move(variants));
    return json::Value(std::move(out));
}

json::Value picker_connections(const json::Value& request,
                               std::span<const ConnectionEntry> hub_connections) {
    json::Array out;
    auto record = [](std::string platform, json::Value state) {
        json::Object item;
        item.emplace("platform", std::move(platform));
        item.emplace("state", std::move(state));
        return json::Value(std::move(item));
    };
    const json::Value* given = request.find("connections");
    if (const json::Array* list = given != nullptr ? given->if_array() : nullptr) {
        for (EmoteConnection& c : emote_picker_connections(*list)) {
            out.push_back(record(std::move(c.platform), std::move(c.state)));
        }
        return json::Value(std::move(out));
    }
    for (const ConnectionEntry& entry : hub_connections) {
        out.push_back(
            record(platform_key_text(entry.stored_key), connection_to_json(entry.connection)));
    }
    return json::Value(std::move(out));
}

std::vector<json::Value> run_emote_fetches(
    std::vector<std::function<json::Value(std::stop_token)>> fetches,
    std::chrono::milliseconds time_limit, const json::Value& failed) {
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    std::vector<std::shared_ptr<FetchSlot>> slots;
    slots.reserve(fetches.size());
    for (auto& fetch : fetches) {
        auto slot = std::make_shared<FetchSlot>();
        slots.push_back(slot);
        if (!start_fetch(slot, std::move(fetch))) {
            std::lock_guard lock(slot->mutex);
            slot->done = true;  // no thread: the failed result
        }
    }
    std::vector<json::Value> out;
    out.reserve(slots.size());
    for (const auto& slot : slots) {
        std::unique_lock lock(slot->mutex);
        if (!slot->done_changed.wait_until(lock, deadline, [&] { return slot->done; })) {
            slot->stop.request_stop();
            out.push_back(failed);
            continue;
        }
        out.push_back(slot->result ? std::move(*slot->result) : failed);
    }
    return out;
}

bool stop_emote_fetch_threads(std::chrono::milliseconds bound) {
    std::list<FetchThreads::Running> running;
    {
        FetchThreads& threads = fetch_threads();
        std::lock_guard lock(threads.lock);
        running.swap(threads.running);
    }
    for (FetchThreads::Running& fetch : running) {
        fetch.slot->stop.request_stop();
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool all_ended = true;
    for (FetchThreads::Running& fetch : running) {
        FetchSlot& slot = *fetch.slot;
        std::unique_lock lock(slot.mutex);
        if (slot.done_changed.wait_until(lock, deadline, [&] { return slot.done; })) {
            lock.unlock();
            fetch.thread.join();
        } else {
            // Left to finish rather than waited for without end; it owns what it uses.
            std::fprintf(stderr, "tandra-emote-fetch: a fetch didn't end within %lld ms\n",
                         static_cast<long long>(bound.count()));
            fetch.thread.detach();
            all_ended = false;
        }
    }
    return all_ended;
}

}  // namespace tandra

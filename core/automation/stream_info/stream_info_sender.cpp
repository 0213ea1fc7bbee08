#include "automation/stream_info/stream_info_sender.h"

#include <cstdint>
#include <mutex>
#include <tuple>
#include <utility>

#include "answers/parsed/stream_info.h"
#include "automation/stream_info/stream_info_json.h"
#include "automation/stream_info/stream_info_keys.h"
#include "automation/stream_info/stream_info_readings.h"
#include "automation/stream_info/stream_info_search.h"
#include "automation/stream_info/stream_info_tags.h"

namespace tandra {
namespace {

// ---- The inbox ----

struct OrbiskInbox {
    std::mutex lock;  // "inbox"; never held with "book"
    std::optional<orbisk::StreamInfo> last;
    std::optional<orbisk::StreamInfo> parked;
    int holds = 0;
};

OrbiskInbox& orbisk_inbox() {
    static OrbiskInbox inbox;
    return inbox;
}

std::optional<SeenChange> note_orbisk_reading(const orbisk::StreamInfo& report) {
    return visit_store([&](StreamInfoBook& book) {
        return note_platform_reading(book, "orbisk", orbisk_platform_report(report));
    });
}

void hold_orbisk_stream_info() {
    OrbiskInbox& inbox = orbisk_inbox();
    std::lock_guard guard(inbox.lock);
    inbox.holds += 1;
}

// A report parked during the studio's own update is noted now and never followed.
void release_orbisk_stream_info_hold() {
    OrbiskInbox& inbox = orbisk_inbox();
    std::optional<orbisk::StreamInfo> parked;
    {
        std::lock_guard guard(inbox.lock);
        inbox.holds -= 1;
        if (inbox.holds == 0 && inbox.parked) {
            parked = std::move(inbox.parked);
            inbox.parked.reset();
            inbox.last = parked;
        }
    }
    if (parked) {
        note_orbisk_reading(*parked);
    }
}



json::Value ok(std::vector<std::string> notes) {
    return json::Value(
        json::Object{{"ok", json::Value(true)}, {"notes", texts_json(notes)}});
}

json::Value refused(std::string_view text, const std::vector<std::string>& notes) {
    return json::Value(json::Object{{"error", json::Value(text)}, {"notes", texts_json(notes)}});
}


// The platform shows everything `next` holds already.
bool already_set(const StreamInfoBook& book, std::string_view platform, const StreamInfoSeen& next) {
    const StreamInfoSeen* stored = find_seen(book, platform);
    if (stored == nullptr) {
        return false;
    }
    if ((next.title && !stored->title) || (next.category_id && !stored->category_id) ||
        (next.tags && !stored->tags)) {
        return false;
    }
    return diff_seen(*stored, next).empty();
}

// ---- Twitch, Kick and YouTube ----


struct PlatformStep {
    std::string_view key;
    std::string_view shown;
    std::string_view sign_in;
    CleanedTags (*clean_tags)(const std::vector<std::string>&);
};

json::Value platform_step(const StreamInfoPlatforms& platforms, const PlatformStep& step,
                          const stream_automation::StreamInfo& info, const std::string& title,
                          bool send_tags) {
    CategoryLookup category = platform_category_for(platforms, step.key, step.shown, info.category);
    std::vector<std::string> notes = std::move(category.notes);
    StreamInfoSeen next;
    next.title = title;
    if (category.pick) {
        next.category_id = category.pick->id;
        if (step.key != "youtube") {
            next.category_name = category.pick->name;
        }
    }
    std::optional<std::vector<std::string>> tags;
    if (send_tags) {
        CleanedTags cleaned = step.clean_tags(info.tags);
        notes.insert(notes.end(), cleaned.notes.begin(), cleaned.notes.end());
        tags = cleaned.tags;
        next.tags = std::move(cleaned.tags);
    }
    const bool set = visit_store([&](StreamInfoBook& book) { return already_set(book, step.key, next); });
    if (set) {
        notes.emplace_back("already set");
        return ok(std::move(notes));
    }
    std::optional<SetAnswer> answer;
    if (step.key == "twitch") {
        if (platforms.set_twitch) {
            answer = platforms.set_twitch({title, next.category_id, tags});
        }
    } else {
        std::vector<SetAnswer> answers;
        if (step.key == "kick" && platforms.set_kick) {
            std::optional<uint64_t> id;
            if (next.category_id) {
                id = read_decimal_u64(*next.category_id);
            }
            answers = platforms.set_kick({title, id, tags});
        } else if (step.key == "youtube" && platforms.set_youtube) {
            answers = platforms.set_youtube({title, next.category_id, tags});
        }
        if (!answers.empty()) {
            answer = std::move(answers.front());
        }
    }
    if (!answer) {
        return refused(step.sign_in, notes);
    }
    if (!*answer) {
        return refused(answer->error(), notes);
    }
    for (std::string& note : **answer) {
        notes.push_back(std::move(note));
    }
    visit_store([&](StreamInfoBook& book) { set_seen(book, step.key, next); });
    return ok(std::move(notes));
}

json::Value owncast_step(const StreamInfoPlatforms& platforms, const std::string& title) {
    std::vector<std::string> errors;
    if (platforms.set_owncast_title) {
        for (std::optional<std::string>& error : platforms.set_owncast_title(title)) {
            if (error) {
                errors.push_back(std::move(*error));
            }
        }
    }
    if (errors.empty()) {
        return ok({"title only"});
    }
    return error_value(join_with_semicolons(errors));
}

// ---- Orbisk ----

json::Value orbisk_step(const StreamInfoPlatforms& platforms,
                        const stream_automation::StreamInfo& info, const std::string& title,
                        const std::optional<json::Value>& extras_value) {
    const std::optional<bool> signed_in =
        platforms.orbisk_signed_in ? platforms.orbisk_signed_in() : std::nullopt;
    if (!signed_in || !*signed_in || !platforms.orbisk_call) {
        return error_value("Sign in to Orbisk first");
    }
    std::optional<std::pair<std::string, std::optional<std::string>>> previous;
    if (const std::optional<orbisk::StreamInfo> last = held_orbisk_stream_info();
        last && last->category_slug && !last->category_slug->empty()) {
        previous.emplace(*last->category_slug, last->category_name);
    }
    std::vector<std::string> notes;
    std::string slug;
    std::optional<std::string> category_name;
    const std::string wanted = trimmed(info.category.name);
    const json::Value match = wanted.empty()
                                  ? json::Value(json::Object{{"none", json::Value(true)}})
                                  : match_category_on_platform(platforms, "orbisk", info.category, "US");
    const json::Value* found = match.find("found");
    std::optional<Pick> pick;
    if (found != nullptr) {
        if (auto read = read_category_pick(*found)) {
            pick = std::move(*read);
        }
    }
    if (pick) {
        slug = pick->id;
        category_name = info.category.name;
    } else if (found != nullptr || match.find("none") != nullptr) {
        if (!previous) {
            return error_value("Choose a category");
        }
        std::tie(slug, category_name) = *previous;
    } else {
        const json::Value* error = match.find("error");
        const std::string failure = error != nullptr && error->is_string()
                                        ? *error->if_string()
                                        : std::string("no match: choose one");
        if (failure != "no match: choose one" || !previous) {
            return error_value("Orbisk has no category " + info.category.name + ": " + failure);
        }
        std::tie(slug, category_name) = *previous;
        notes.push_back("Orbisk has no " + wanted + " category; left Orbisk's category as it is");
    }
    const json::Value extras = extras_value && extras_value->is_object() ? *extras_value
                                                                          : json::Value(json::Object{});
    const json::Value* description = extras.find("description");
    const std::vector<std::string> languages = array_texts(extras.find("languages"));
    const std::vector<std::string> session_tags = array_texts(extras.find("sessionTags"));
    const json::Value* extras_changed = extras.find("extras_changed");
    if (extras_changed != nullptr && extras_changed->if_bool() != nullptr &&
        !*extras_changed->if_bool()) {
        const StreamInfoSeen next{title, slug, std::nullopt, session_tags};
        if (visit_store([&](StreamInfoBook& book) { return already_set(book, "orbisk", next); })) {
            notes.emplace_back("already set");
            return ok(std::move(notes));
        }
    }
    hold_orbisk_stream_info();
    json::Value outcome;
    if (slug.empty()) {
        outcome = error_value("Choose a category");
    } else {
        json::Object body{{"categorySlug", json::Value(slug)},
                          {"sessionTags", texts_json(session_tags)},
                          {"title", json::Value(title)}};
        if (description != nullptr && description->is_string()) {
            body.emplace("description", *description);
        }
        if (!languages.empty()) {
            body.emplace("languages", texts_json(languages));
        }
        auto answer = platforms.orbisk_call("PUT", "/users/me/stream-info", json::Value(std::move(body)));
        if (!answer) {
            outcome = error_value(answer.error());
        } else if (answer->first < 200 || answer->first > 299) {
            const json::Value* member =
                answer->second.is_object() ? answer->second.find("message") : nullptr;
            const std::string* message = member != nullptr ? member->if_string() : nullptr;
            outcome = error_value(message != nullptr ? *message
                                                     : "Orbisk didn't take it (status " +
                                                           std::to_string(answer->first) + ")");
        } else if (auto stored = read_service_stream_info(answer->second);
                   !stored || !answer->second.is_object()) {
            outcome = error_value("couldn't reach Orbisk: " +
                                  (stored ? std::string("the answer isn't stream info")
                                          : stored.error().text()));
        } else {
            {
                OrbiskInbox& inbox = orbisk_inbox();
                std::lock_guard guard(inbox.lock);
                inbox.last = *stored;
            }
            visit_store([&](StreamInfoBook& book) {
                set_seen(book, "orbisk", orbisk_platform_report(*stored));
            });
            json::Object success{{"ok", json::Value(true)},
                                 {"notes", texts_json(notes)},
                                 {"stored", orbisk_stream_info_to_json(*stored)}};
            outcome = json::Value(std::move(success));
        }
    }
    release_orbisk_stream_info_hold();
    return outcome;
}

}  // namespace

StreamInfoSeen orbisk_platform_report(const orbisk::StreamInfo& report) {
    StreamInfoSeen seen;
    seen.title = report.title;
    if (report.category_slug && !report.category_slug->empty()) {
        seen.category_id = report.category_slug;
    }
    if (report.category_name && !report.category_name->empty()) {
        seen.category_name = report.category_name;
    }
    seen.tags = report.session_tags;
    return seen;
}

std::optional<orbisk::StreamInfo> held_orbisk_stream_info() {
    OrbiskInbox& inbox = orbisk_inbox();
    std::lock_guard guard(inbox.lock);
    return inbox.last;
}

std::optional<SeenChange> note_orbisk_stream_info(const orbisk::StreamInfo& report) {
    {
        OrbiskInbox& inbox = orbisk_inbox();
        std::lock_guard guard(inbox.lock);
        if (inbox.holds > 0) {
            inbox.parked = report;
            return std::nullopt;
        }
        inbox.last = report;
    }
    return note_orbisk_reading(report);
}

json::Value orbisk_stream_info_to_json(const orbisk::StreamInfo& report) {
    return json::Value(json::Object{{"title", json::Value(report.title)},
                                    {"description", optional_text_json(report.description)},
                                    {"categorySlug", optional_text_json(report.category_slug)},
                                    {"categoryName", optional_text_json(report.category_name)},
                                    {"languages", texts_json(report.languages)},
                                    {"sessionTags", texts_json(report.session_tags)},
                                    {"coverUrl", optional_text_json(report.cover_url)}});
}

json::Value send_stream_info(const StreamInfoPlatforms& platforms,
                             const stream_automation::StreamInfo& info,
                             const std::vector<std::string>& keys,
                             const std::optional<json::Value>& orbisk_extras, bool send_tags) {
    static constexpr PlatformStep steps[] = {
        {"twitch", "Twitch", "Sign in with Twitch first", clean_twitch_tags},
        {"kick", "Kick", "Sign in with Kick first", clean_kick_tags},
        {"youtube", "YouTube", "Sign in with YouTube first", clean_youtube_tags},
    };
    const std::string title = trimmed(info.title);
    json::Object answer;
    for (const std::string& key : keys) {
        json::Value outcome =
            error_value("Studio doesn't set stream info on " + key);
        if (key == "orbisk") {
            outcome = orbisk_step(platforms, info, title, orbisk_extras);
        } else if (key == "owncast") {
            outcome = owncast_step(platforms, title);
        }
        for (const PlatformStep& step : steps) {
            if (key == step.key) {
                outcome = platform_step(platforms, step, info, title, send_tags);
            }
        }
        answer.insert_or_assign(key, std::move(outcome));
    }
    return json::Value(std::move(answer));
}

}  // namespace tandra

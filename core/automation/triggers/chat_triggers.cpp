// Chat triggers: duplicate suppression, the tests of each enabled chat rule in order, the rule's
// and the user's cooldowns, and the trigger fields a run reads.

#include <re2/re2.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "automation/triggers/rule_firing.h"
#include "automation/triggers/trigger_matchers.h"
#include "base/unicode.h"
#include "model/state/model_state.h"

namespace tandra {

namespace {

// The words of the text, split at runs of Unicode white space.
std::vector<std::string_view> chat_words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    size_t word_start = std::string_view::npos;
    while (pos < text.size()) {
        const size_t at = pos;
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (!c) {
            break;
        }
        if (is_white_space(*c)) {
            if (word_start != std::string_view::npos) {
                words.push_back(text.substr(word_start, at - word_start));
                word_start = std::string_view::npos;
            }
        } else if (word_start == std::string_view::npos) {
            word_start = at;
        }
    }
    if (word_start != std::string_view::npos) {
        words.push_back(text.substr(word_start));
    }
    return words;
}

// `lowered` is the message in lower case, made once for all rules.
bool message_matches(const TriggerChat& trigger, const re2::RE2* pattern,
                     const std::string& message, const std::string& lowered) {
    switch (trigger.matches) {
        case ChatMatch::contains:
            return lowered.find(to_lower(trigger.text)) != std::string::npos;
        case ChatMatch::starts_with:
            return lowered.starts_with(to_lower(trigger.text));
        case ChatMatch::command: {
            const auto words = chat_words(message);
            return !words.empty() && command_word_matches(trigger.text, words.front());
        }
        case ChatMatch::regex:
            return pattern != nullptr && re2::RE2::PartialMatch(message, *pattern);
    }
    return false;
}

// The tests of steps 1 to 8: what the event is, who sent it and what it says.
bool event_fits(const TriggerChat& t, const re2::RE2* pattern, const ChatTriggerEvent& e,
                const std::string& lowered) {
    if (t.event != e.kind || (e.own && !t.allow_own)) {
        return false;
    }
    if (t.platform && *t.platform != e.platform) {
        return false;
    }
    if (t.role != ChatRole::anyone && std::ranges::find(e.roles, t.role) == e.roles.end()) {
        return false;
    }
    if (t.minimum > 0 && !(e.amount && std::isfinite(*e.amount) && *e.amount >= t.minimum)) {
        return false;
    }
    if ((t.unit && *t.unit != e.unit) || (t.reward && *t.reward != e.reward)) {
        return false;
    }
    return e.kind != ChatKind::message || message_matches(t, pattern, e.message, lowered);
}

TriggerFields chat_fields(const ChatTriggerEvent& e) {
    TriggerFields fields(e.extra.begin(), e.extra.end());
    const std::string amount = e.amount ? field_number(*e.amount) : std::string();
    const std::pair<const char*, const std::string*> named[] = {
        {"platform", &e.platform}, {"user", &e.user},     {"user_id", &e.user_id},
        {"display", &e.display},   {"message", &e.message}, {"amount", &amount},
        {"reward", &e.reward}};
    for (const auto& [name, value] : named) {
        fields[std::string("trigger.") + name] = *value;
        fields[std::string("chat.") + name] = *value;
    }
    const auto words = chat_words(e.message);
    std::string args;
    for (size_t i = 1; i < words.size(); ++i) {
        if (i > 1) {
            args += ' ';
        }
        args += words[i];
        fields["chat.args." + std::to_string(i - 1)] = std::string(words[i]);
    }
    fields["chat.args"] = args;
    fields["amount.value"] = amount;
    fields["amount.unit"] = e.unit;
    fields["raid.from"] = e.user;
    fields["raid.viewers"] = amount;
    return fields;
}

bool remember_chat_event(TriggerState& state, const ChatTriggerEvent& event) {
    if (!event.id) {
        return true;
    }
    ChatKey key{event.platform, event.channel, *event.id};
    if (!state.seen_chat_keys.insert(key).second) {
        return false;
    }
    state.seen_chat.push_back(std::move(key));
    if (state.seen_chat.size() > seen_chat_limit) {
        state.seen_chat_keys.erase(state.seen_chat.front());
        state.seen_chat.pop_front();
    }
    return true;
}

}  // namespace

bool command_word_matches(std::string_view command, std::string_view word) {
    const std::string_view text = trim_white_space(command);
    return std::ranges::equal(text, word, [](char a, char b) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return fold(a) == fold(b);
    });
}

void match_chat_event(TriggerState& state, TriggerServices services, const ModelState& snapshot,
                      const ChatTriggerEvent& event, uint64_t now_ms) {
    if (event.synthetic || !remember_chat_event(state, event)) {
        return;
    }
    const std::string& user_key = event.user_id.empty() ? event.user : event.user_id;
    const std::string lowered = to_lower(event.message);
    for (const auto& [id, rule] : snapshot.rules) {
        const auto* t = std::get_if<TriggerChat>(&rule->trigger);
        if (!rule->enabled || t == nullptr) {
            continue;
        }
        const auto pattern = state.chat_patterns.find(id);
        if (!event_fits(*t, pattern == state.chat_patterns.end() ? nullptr : pattern->second.get(),
                        event, lowered)) {
            continue;
        }
        if (const auto last = state.rule_cooldowns.find(id);
            last != state.rule_cooldowns.end() &&
            elapsed_ms(now_ms, last->second) < t->cooldown_ms) {
            continue;
        }
        UserCooldownKey user{event.platform, id, user_key};
        const auto last_user = state.user_cooldowns.find(user);
        if (last_user != state.user_cooldowns.end() &&
            elapsed_ms(now_ms, last_user->second) < t->user_cooldown_ms) {
            continue;
        }
        if (t->user_cooldown_ms != 0 && last_user == state.user_cooldowns.end() &&
            state.user_cooldowns.size() >= user_cooldown_limit) {
            services.firing.count_dropped_trigger_events(1);
            continue;
        }
        state.rule_cooldowns[id] = now_ms;
        if (t->user_cooldown_ms != 0) {
            state.user_cooldowns[std::move(user)] = now_ms;
        }
        services.firing.fire_rule(*rule, RuleFire{"Chat event", chat_fields(event), {}, {}});
    }
}

}  // namespace tandra

#include "input/hotkeys/hotkey_listener_loop.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace tandra {

void set_combos(HotkeyWatch& watch, const std::vector<std::string>& texts) {
    std::vector<Combo> combos;
    for (const std::string& text : texts) {
        if (std::optional<Combo> combo = parse_combo(text)) {
            combos.push_back(std::move(*combo));
        }
    }
    auto watched = watch.combos.strict();
    watched->combos = std::move(combos);
    ++watched->generation;
}

HotkeyPress run_bound_rules(std::shared_ptr<HotkeyBindings> bindings, RunRule run) {
    return [bindings = std::move(bindings), run = std::move(run)](const std::string& text) {
        std::vector<Uuid> rules;
        {
            auto bound = bindings->bound.strict();
            if (auto found = bound->find(text); found != bound->end()) {
                rules = found->second;
            }
        }
        for (const Uuid& rule : rules) {
            run(rule);
        }
    };
}

bool combo_active(const Combo& combo, const KeySource& keys) {
    if (!keys.key_down(combo.key)) {
        return false;
    }
    for (uint8_t code = 0; code < hotkey_modifier_count; ++code) {
        const auto modifier = static_cast<HotkeyModifier>(code);
        if (keys.modifier_down(modifier) != combo.has(modifier)) {
            return false;
        }
    }
    return true;
}

void hotkey_listener_loop(std::stop_token stop, HotkeyWatch& watch, KeySource& keys,
                          const HotkeyPress& press, const HotkeyLog& log,
                          std::chrono::milliseconds pass) {
    std::unordered_map<std::string, bool> was_active;
    std::optional<uint64_t> claimed;  // the generation whose keys the source holds
    std::vector<std::string> refused;  // texts another application holds
    std::mutex sleep_lock;
    std::condition_variable_any sleeper;
    while (!stop.stop_requested()) {
        std::vector<Combo> combos;
        uint64_t generation = 0;
        try {
            auto watched = watch.combos.strict();
            combos = watched->combos;
            generation = watched->generation;
        } catch (const BrokenLock& broken) {
            log(std::string("tandra: hotkeys stopped: ") + broken.what());
            return;
        }
        if (claimed != generation) {
            claimed = generation;
            refused.clear();
            for (KeySource::Refusal& refusal : keys.watch(combos)) {
                log("tandra: the hotkey " + refusal.text + " isn't watched: " + refusal.reason);
                refused.push_back(std::move(refusal.text));
            }
        }
        std::erase_if(combos, [&](const Combo& combo) {
            return std::find(refused.begin(), refused.end(), combo.text) != refused.end();
        });
        if (!combos.empty() && keys.refresh()) {
            for (const Combo& combo : combos) {
                const bool active = combo_active(combo, keys);
                if (active && !was_active.empty()) {
                    if (auto seen = was_active.find(combo.text);
                        seen != was_active.end() && !seen->second) {
                        try {
                            press(combo.text);
                        } catch (const BrokenLock& broken) {
                            log(std::string("tandra: hotkeys stopped: ") + broken.what());
                            return;
                        }
                    }
                }
                was_active[combo.text] = active;
            }
        }
        std::unique_lock guard(sleep_lock);
        sleeper.wait_for(guard, stop, pass, [] { return false; });
    }
}

}  // namespace tandra

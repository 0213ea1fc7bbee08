#include "clock/supervisor/capture_windows_answer.h"

#include <vector>

#include "clock/supervisor/capture_window_choice.h"

namespace tandra {

json::Value capture_windows_answer(
    std::span<const OpenWindow> windows, const std::optional<std::string>& saved_target,
    const std::function<uint32_t(const OpenWindow&, const std::string& target)>& score) {
    std::optional<size_t> chosen;
    if (saved_target) {
        std::vector<uint32_t> scores;
        scores.reserve(windows.size());
        for (const OpenWindow& window : windows) {
            scores.push_back(score(window, *saved_target));
            if (scores.back() == 0) {
                break;  // an exact match ends the search
            }
        }
        chosen = choose_capture_window(scores);
    }
    json::Array out;
    out.reserve(windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        const OpenWindow& window = windows[i];
        json::Object entry;
        entry.emplace("title", window.title);
        entry.emplace("class", window.window_class);
        entry.emplace("exe", window.exe);
        entry.emplace("window", window.window);
        entry.emplace("matched", chosen == i);
        entry.emplace("game", window.game);
        entry.emplace("path", window.path);
        out.push_back(json::Value(std::move(entry)));
    }
    return json::Value(std::move(out));
}

json::Value running_transitions_reply(std::vector<json::Value> transitions,
                                      std::optional<std::string> error) {
    json::Object out;
    out.emplace("error", error ? json::Value(std::move(*error)) : json::Value());
    out.emplace("transitions", json::Array(std::make_move_iterator(transitions.begin()),
                                           std::make_move_iterator(transitions.end())));
    return json::Value(std::move(out));
}

}  // namespace tandra

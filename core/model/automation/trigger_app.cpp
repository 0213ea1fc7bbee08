#include "model/automation/trigger_app.h"

#include <utility>

#include "base/unicode.h"

namespace tandra {

AppWatch app_watch_from_saved(SavedInFront saved) {
    AppWatch watch;
    if (saved.program && !trim_white_space(*saved.program).empty()) {
        watch.choice = AppProgram{std::move(*saved.program)};
    } else if (saved.any_app) {
        watch.choice = AppAnyApp{};
    }
    watch.title = std::move(saved.title);
    watch.start_ms = saved.start_ms;
    watch.stop_ms = saved.stop_ms;
    return watch;
}

SavedInFront saved_in_front(const AppWatch& watch) {
    SavedInFront saved;
    if (const auto* program = std::get_if<AppProgram>(&watch.choice)) {
        saved.program = program->name;
    }
    saved.any_app = std::holds_alternative<AppAnyApp>(watch.choice);
    saved.title = watch.title;
    saved.start_ms = watch.start_ms;
    saved.stop_ms = watch.stop_ms;
    return saved;
}

}  // namespace tandra

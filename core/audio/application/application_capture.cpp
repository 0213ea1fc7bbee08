#include "audio/application/application_capture.h"

#include <algorithm>

#include "audio/application/application_label.h"
#include "audio/application/application_match.h"
#include "audio/application/application_process_keys.h"
#include "audio/application/one_program_plan.h"
#include "base/unicode.h"

namespace tandra::audio {

std::string rule_waiting_text(const ApplicationRule& rule) {
    if (rule.mode == RuleMode::Except) {
        return "waiting for an app to play";
    }
    return "waiting for " + describe_labelled_rule(rule);
}

bool waiting_identity_may_run(const ApplicationIdentity& chosen,
                              const std::vector<std::string>& running_names) {
    const ApplicationIdentity identity = resolve_shortcut_identity(chosen);
    if (identity.bundle_id && !trim_white_space(*identity.bundle_id).empty()) {
        return true;
    }
    const std::string_view executable = trim_white_space(identity.executable);
    if (is_wine_loader(executable) || is_steam_app_id(executable) || wine_stage_applies(identity)) {
        return true;
    }
    const std::string_view file_name = path_file_name(executable);
    if (file_name.empty()) {
        return true;
    }
    const std::string lowered = to_lower(file_name);
    return std::find(running_names.begin(), running_names.end(), lowered) != running_names.end();
}

CaptureUpdate update_application_capture(
    ApplicationCaptureState& state, const ApplicationRule& rule,
    const std::vector<ProcessEntry>& entries, const CaptureStartArgument& argument,
    ProcessCaptureStarter& starter, const SoundNameSource& sound_names,
    const WindowListProvider& windows, const std::optional<LauncherTrees>& launcher_trees) {
    const std::vector<uint64_t> program_keys =
        rule_matching_keys(rule, entries, sound_names, windows);
    OneProgramPlan plan{program_keys, {}};
    if (launcher_trees && !program_keys.empty()) {
        plan = plan_one_program_capture(program_keys, entries, launcher_trees->studio_pid,
                                        launcher_trees->studio_parent_pid);
    }
    const std::vector<uint64_t>& keys = plan.keys;
    if (state.capture) {
        if (state.capture->has_stopped() || keys.empty()) {
            state.capture.reset();
            state.keys.clear();
            state.program_keys.clear();
            state.launchers.clear();
        } else {
            if (keys != state.keys) {
                state.capture->set_processes(keys);
                state.keys = keys;
            }
            state.program_keys = program_keys;
            state.launchers = std::move(plan.launchers);
            return capture_update::Unchanged{};
        }
    }
    if (keys.empty()) {
        std::string text = rule_waiting_text(rule);
        if (state.status == text) {
            return capture_update::Unchanged{};
        }
        state.status = text;
        return capture_update::Waiting{std::move(text)};
    }
    std::expected<StartedCapture, Error> started = starter.start(argument);
    if (!started || !started->capture) {
        // A starter that reports success without a capture has started nothing.
        std::string text =
            started ? std::string("the capture did not start") : std::move(started.error().message);
        if (state.status == text) {
            return capture_update::Unchanged{};
        }
        state.status = text;
        return capture_update::Failed{std::move(text)};
    }
    started->capture->set_processes(keys);
    state.keys = keys;
    state.program_keys = program_keys;
    state.launchers = std::move(plan.launchers);
    state.capture = std::move(started->capture);
    ++state.generation;
    state.status.reset();
    return capture_update::Started{started->stream};
}

}  // namespace tandra::audio

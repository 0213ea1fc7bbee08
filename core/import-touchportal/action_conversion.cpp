#include "import-touchportal/action_conversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "base/ascii.h"
#include "base/unicode.h"
#include "import-touchportal/collection_lookups.h"
#include "import-touchportal/filter_actions.h"
#include "import-touchportal/if_actions.h"
#include "import-touchportal/touch_portal_page.h"
#include "json/number_value.h"
#include "json/text_reader.h"
#include "model/text_tokens/text_tokens.h"

namespace tandra::touchportal {
namespace {

constexpr uint32_t longest_wait_ms = 3'600'000;

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

const json::Value* member(const json::Value& action, std::string_view name) {
    return action.is_object() ? action.find(name) : nullptr;
}

// A JSON number that is an integer.
std::optional<int64_t> integer_member(const json::Value& action, std::string_view name) {
    const json::Value* value = member(action, name);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* u = std::get_if<uint64_t>(&value->data)) {
        return *u > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value->data)) {
        return *i;
    }
    return std::nullopt;
}

// A number, or a text that is one decimal number once trimmed.
std::optional<double> number_or_text(const json::Value* value) {
    if (std::optional<double> number = json::number_value(value)) {
        return number;
    }
    const std::string* text = value != nullptr ? value->if_string() : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view trimmed = trim_white_space(*text);
    double parsed = 0;
    const auto [end, error] =
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), parsed);
    if (error != std::errc() || end != trimmed.data() + trimmed.size() || trimmed.empty()) {
        return std::nullopt;
    }
    return parsed;
}

// The last "."-separated piece; one trailing "." is ignored.
std::string_view last_piece(std::string_view text) {
    if (text.ends_with('.')) {
        text.remove_suffix(1);
    }
    const size_t dot = text.rfind('.');
    return dot == std::string_view::npos ? text : text.substr(dot + 1);
}

std::string_view after_last_separator(std::string_view text) {
    const size_t at = text.find_last_of("\\/");
    return at == std::string_view::npos ? text : text.substr(at + 1);
}

bool is_image_extension(std::string_view extension) {
    for (std::string_view known : {"png", "jpg", "jpeg", "bmp", "webp"}) {
        if (equal_ignoring_ascii_case(extension, known)) {
            return true;
        }
    }
    return false;
}

bool is_jpeg_word(std::string_view word) {
    return equal_ignoring_ascii_case(word, "jpg") || equal_ignoring_ascii_case(word, "jpeg");
}

std::string_view extension_of(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string without_image_extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && is_image_extension(name.substr(dot + 1))) {
        return std::string(name.substr(0, dot));
    }
    return std::string(name);
}

// Folder and file name of a path at its last backslash or "/"; a separator that is the first
// character leaves no folder when `first_counts` is false.
std::pair<std::optional<std::string>, std::string> split_path(std::string_view path,
                                                              bool first_separator_is_folder) {
    const size_t at = path.find_last_of("\\/");
    if (at == std::string_view::npos || (at == 0 && !first_separator_is_folder)) {
        return {std::nullopt, std::string(at == 0 ? path.substr(1) : path)};
    }
    return {std::string(path.substr(0, at)), std::string(path.substr(at + 1))};
}

Step screenshot_step(Shot of, const std::optional<std::string>& folder, std::string_view file,
                     bool jpeg, uint8_t quality) {
    StepScreenshot step;
    step.of = std::move(of);
    if (folder) {
        step.folder = convert_touch_portal_text(*folder);
    }
    const std::string stem = convert_touch_portal_text(without_image_extension(file));
    if (!stem.empty()) {
        step.save.name = ShotNamePattern{stem};
    }
    if (jpeg) {
        step.save.format = ShotFormatJpeg{quality};
    }
    return step;
}

std::optional<Shot> shot_of(const ModelState& model, std::string_view name) {
    if (std::optional<Uuid> scene = find_scene_by_name(model, name)) {
        return ShotScene{*scene};
    }
    if (std::optional<Uuid> source = find_source_by_name(model, name)) {
        return ShotSource{*source};
    }
    return std::nullopt;
}

ActionOutcome output_screenshot(const json::Value& action, const ModelState& model) {
    const std::string target = action_text(action, "kS");
    std::optional<Shot> of = shot_of(model, target);
    if (!of) {
        return unmapped("screenshot of " + quoted(target));
    }
    const auto [folder, file] = split_path(action_text(action, "kF"), false);
    uint8_t quality = 90;
    if (const json::Value* q = member(action, "kQ")) {
        if (const auto* u = std::get_if<uint64_t>(&q->data)) {
            quality = uint8_t(std::clamp<uint64_t>(*u, 1, 100));
        }
    }
    return made(screenshot_step(std::move(*of), folder, file,
                                is_jpeg_word(action_text(action, "kT")), quality));
}

ActionOutcome extended_screenshot(const json::Value& action, const ModelState& model,
                                  bool custom) {
    const std::string target = plugin_text(action, "sources");
    std::optional<Shot> of = shot_of(model, target);
    if (!of) {
        return unmapped("screenshot of " + quoted(target) + " in " +
                        quoted(plugin_text(action, "scenes")));
    }
    const std::optional<double> asked = number_or_text(plugin_value(action, "quality"));
    const double quality =
        asked && !std::isnan(*asked) ? std::clamp(*asked, 1.0, 100.0) : 100.0;
    std::optional<std::string> folder;
    std::string file;
    if (custom) {
        std::string directory = plugin_text(action, "directory");
        while (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) {
            directory.pop_back();
        }
        if (!directory.empty()) {
            folder = directory;
        }
        file = plugin_text(action, "fileName");
    } else {
        const std::string path = plugin_text(action, "file");
        const size_t at = path.find_last_of("\\/");
        if (at == std::string::npos) {
            file = path;
        } else {
            folder = path.substr(0, at);
            file = path.substr(at + 1);
        }
    }
    return made(screenshot_step(std::move(*of), folder, file, is_jpeg_word(extension_of(file)),
                                uint8_t(quality)));
}

ActionOutcome layer_visibility(const json::Value& action, const ModelState& model,
                               const std::optional<Uuid>& canvas) {
    const std::string scene_name = action_text(action, "KEY_SCENE_VALUE");
    const std::string source_name = action_text(action, "KEY_SOURCE_VALUE");
    const std::optional<Uuid> scene = find_scene_by_name(model, scene_name);
    if (!scene) {
        return unmapped("scene " + quoted(scene_name));
    }
    std::vector<Uuid> stack{*scene};
    std::set<Uuid> searched;
    std::optional<Uuid> found;
    while (!stack.empty() && !found) {
        const Uuid at = stack.back();
        stack.pop_back();
        if (!searched.insert(at).second) {
            continue;
        }
        const std::vector<Item>* layers = layers_of_scene(model, at, canvas);
        if (layers == nullptr) {
            continue;
        }
        const Item* loose = nullptr;
        for (const Item& layer : *layers) {
            const std::string_view name = layer_source_name(model, layer);
            if (name == source_name) {
                found = layer.id;
                break;
            }
            if (loose == nullptr && loosely_equal(name, source_name)) {
                loose = &layer;
            }
        }
        if (!found && loose != nullptr) {
            found = loose->id;
        }
        if (!found) {
            for (const Item& layer : *layers) {
                if (std::optional<Uuid> nested = layer_scene(layer)) {
                    stack.push_back(*nested);
                }
            }
        }
    }
    if (!found) {
        return unmapped(quoted(source_name) + " in scene " + quoted(scene_name));
    }
    const std::optional<int64_t> mode = integer_member(action, "kV");
    if (mode == 1 || mode == 2) {
        return made(StepSetItemVisible{*found, *mode == 1});
    }
    return made(StepToggleItem{*found});
}

// The source of a sound action, or its unmapped note.
std::expected<Uuid, ActionOutcome> sound_source(const ModelState& model, const std::string& name) {
    const std::optional<Uuid> source = find_source_by_name(model, name);
    if (!source) {
        return std::unexpected(unmapped("source " + quoted(name)));
    }
    if (!(*model.sources.find(*source))->audio) {
        return std::unexpected(
            unmapped("sound of " + quoted(name) + " (it has no sound in Studio)"));
    }
    return *source;
}

Switch switch_of(std::optional<int64_t> mode) {
    return mode == 1 ? Switch::on : mode == 2 ? Switch::off : Switch::toggle;
}

ActionOutcome mute(const json::Value& action, const ModelState& model) {
    std::expected<Uuid, ActionOutcome> source = sound_source(model, action_text(action, "KEY_SOURCE"));
    if (!source) {
        return source.error();
    }
    return made(StepSetMuted{*source, switch_of(integer_member(action, "KEY_STATE"))});
}

ActionOutcome volume(const json::Value& action, const ModelState& model) {
    std::expected<Uuid, ActionOutcome> source = sound_source(model, action_text(action, "kS"));
    if (!source) {
        return source.error();
    }
    const double percent = json::number_value(member(action, "kV")).value_or(100.0);
    StepSetVolume step{*source, std::nullopt};
    if (percent > 0) {
        step.gain_db = float(60.0 * std::log10(std::min(percent, 100.0) / 100.0));
    }
    return made(step);
}

ActionOutcome set_text(const json::Value& action, const ModelState& model) {
    const std::string name = action_text(action, "kS");
    const std::optional<Uuid> source = find_source_by_name(model, name);
    if (!source) {
        return unmapped("text source " + quoted(name));
    }
    if ((*model.sources.find(*source))->type_id != "tandra.text") {
        return unmapped("text source " + quoted(name) + " (it isn't a text layer in Studio)");
    }
    return made(StepSetText{*source, convert_touch_portal_text(action_text(action, "kT")), 0});
}

ActionOutcome twitch_game(const json::Value& action) {
    const std::expected<json::Value, json::ReadError> inner =
        json::parse_json_value(action_text(action, "kS"));
    const json::Value* state = inner && inner->is_object() ? inner->find("STATE_ID") : nullptr;
    const std::string* name = state != nullptr ? state->if_string() : nullptr;
    if (name == nullptr || name->empty()) {
        return note(NoteKind::unsupported, "the Twitch game into a value (no value named)");
    }
    return made(StepSetVariable{*name, "{game}"});
}

ActionOutcome wait(const json::Value& action) {
    const double asked = number_or_text(member(action, "KEY_TIMER_VALUE")).value_or(0.0);
    const double ms = std::isnan(asked) || asked < 0 ? 0.0 : std::floor(asked);
    return made(StepWait{uint32_t(std::min(ms, double(longest_wait_ms))), std::nullopt});
}

ActionOutcome plugin_action(const json::Value& action, const ModelState& model,
                            const std::optional<Uuid>& canvas) {
    const std::string id = action_text(action, "kID");
    if (id == quillet_start_id) {
        return made(StepOutput{OutputKind::stream, Switch::on});
    }
    if (id == quillet_stop_id) {
        return made(StepOutput{OutputKind::stream, Switch::off});
    }
    if (id.ends_with("action.sceneSelect")) {
        return outcomes::Nothing{};
    }
    const size_t marker = id.rfind(".action.");
    if (action_text(action, "kPID").find("TouchPortal.OBSExtended") != std::string::npos &&
        marker != std::string::npos) {
        const std::string_view what = std::string_view(id).substr(marker + 8);
        if (what == "sceneFilterVisibilitySet" || what == "sceneSourceFilterVisibilitySet") {
            const std::string sources = plugin_text(action, "sources");
            const std::string visibility = plugin_text(action, "visibilityActions");
            const Switch mode = visibility == "Toggle"     ? Switch::toggle
                                : visibility == "Disabled" ? Switch::off
                                                           : Switch::on;
            return resolve_filter_action(model, canvas,
                                         sources.empty() ? plugin_text(action, "scenes") : sources,
                                         plugin_text(action, "filters"), mode);
        }
        if (what == "takeSceneSourceScreenshotToFile" ||
            what == "takeSceneSourceScreenshotToFileCustom") {
            return extended_screenshot(action, model, what.ends_with("Custom"));
        }
        if (what == "sceneSourceFilterPropertyValueSet" &&
            plugin_text(action, "filterProperties") == "setting_text") {
            return move_value_words(model, action);
        }
    }
    return note(NoteKind::unsupported, describe_action(action));
}

ActionOutcome filter_switch(const json::Value& action, const ModelState& model,
                            const std::optional<Uuid>& canvas) {
    const json::Value* visibility = member(action, "KEY_VISIBILITY");
    const bool* on = visibility != nullptr ? visibility->if_bool() : nullptr;
    return resolve_filter_action(model, canvas, action_text(action, "KEY_SOURCE_VALUE"),
                                 action_text(action, "KEY_FILTER"),
                                 on == nullptr || *on ? Switch::on : Switch::off);
}

}  // namespace

std::string convert_touch_portal_text(std::string_view text) {
    return convert_dollar_tokens(text);
}

ActionOutcome convert_action(const json::Value& action, const ModelState& model,
                             const std::optional<Uuid>& canvas) {
    const std::string type = action_text(action, "KEY_TYPE");
    if (type == "TIMER_ACTION") {
        return wait(action);
    }
    if (type == "OBS_SCENE_SELECTION_ACTION") {
        const std::string name = action_text(action, "KEY_SCENE_VALUE");
        const std::optional<Uuid> scene = find_scene_by_name(model, name);
        if (!scene) {
            return unmapped("scene " + quoted(name));
        }
        return made(StepSwitchScene{*scene, std::nullopt});
    }
    if (type == "OBS_START_STREAMING_ACTION") {
        return made(StepOutput{OutputKind::stream, switch_of(integer_member(action, "kV"))});
    }
    if (type == "OBS_START_RECORDING_ACTION") {
        return made(StepOutput{OutputKind::record, Switch::toggle});
    }
    if (type == "OBS_SOURCE_SELECTION_ACTION") {
        return layer_visibility(action, model, canvas);
    }
    if (type == "OBS_SET_SCENE_FILTER_ACTION" || type == "OBS_SET_SOURCE_FILTER_ACTION") {
        return filter_switch(action, model, canvas);
    }
    if (type == "OBS_TOGGLE_SOURCE_MUTE_ACTION") {
        return mute(action, model);
    }
    if (type == "OBS_SET_SOURCE_VOLUME_V2_ACTION") {
        return volume(action, model);
    }
    if (type == "OBS_SET_SOURCE_TEXT") {
        return set_text(action, model);
    }
    if (type == "ON_SOURCE_OUTPUT_TO_FILE") {
        return output_screenshot(action, model);
    }
    if (type == "SET_CUSTOM_STATE_ACTION") {
        return made(StepSetVariable{action_text(action, "kSI"),
                                    convert_touch_portal_text(action_text(action, "kSV"))});
    }
    if (type == "TWITCH_GAME_INFO_TO_VALUE_ACTION") {
        return twitch_game(action);
    }
    if (type == "LOGIC_IF_ACTION" || type == "EXTENDED_IF_STATEMENT") {
        return convert_if_action(action);
    }
    if (type == "LOGIC_ELSE_ACTION") {
        return outcomes::Else{};
    }
    if (type == "LOGIC_IF_END_ACTION") {
        return outcomes::EndIf{};
    }
    if (type == "PLUGIN_ACTION") {
        return plugin_action(action, model, canvas);
    }
    return note(NoteKind::unsupported, describe_action(action));
}

std::string describe_action(const json::Value& action) {
    const std::string type = action_text(action, "KEY_TYPE");
    if (type == "PLUGIN_ACTION") {
        const std::string name = action_text(action, "kName");
        const std::string id = action_text(action, "kID");
        const std::string what = !trim_white_space(name).empty()
                                     ? name
                                     : std::string(last_piece(id));
        const std::string plugin_id = action_text(action, "kPID");
        const std::string_view plugin = last_piece(plugin_id);
        return what + " (" + (plugin.empty() ? std::string("a plugin") : std::string(plugin)) + ")";
    }
    if (type == "WRITE_TO_FILE") {
        return "writing a file";
    }
    if (type == "GOTO_PAGE_ACTION") {
        return "go to page " + quoted(after_last_separator(action_text(action, "KEY_PAGE_NAME")));
    }
    if (type == "KEY_PRESS_ACTION") {
        return "a key press";
    }
    if (type == "OBS_SET_SOURCE_TEXT") {
        return "set text of " + quoted(action_text(action, "kS"));
    }
    if (type == "ON_SOURCE_OUTPUT_TO_FILE") {
        return "screenshot of " + quoted(action_text(action, "kS"));
    }
    if (type == "OBS_SOURCE_SELECTION_ACTION") {
        return "show/hide " + quoted(action_text(action, "KEY_SOURCE_VALUE")) + " in " +
               quoted(action_text(action, "KEY_SCENE_VALUE"));
    }
    if (type == "RUN_POWERSHELL_SCRIPT_ACTION") {
        return "a PowerShell script";
    }
    if (type == "OBS_WINDOWS_SOURCE_MUTE_ACTION") {
        return "mute the Windows device " + quoted(action_text(action, "kS"));
    }
    if (type == "TWITCH_GAME_INFO_TO_VALUE_ACTION") {
        return "the Twitch game into a value";
    }
    std::string words = ascii_lowered(type);
    std::ranges::replace(words, '_', ' ');
    return words;
}

}  // namespace tandra::touchportal

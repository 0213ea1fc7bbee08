#include "import-obs/import_report.h"

#include <array>
#include <fmt/format.h>
#include <string_view>

namespace tandra {
namespace {

template <typename Range, typename Word>
std::string joined(const Range& range, std::string_view separator, Word word) {
    std::string out;
    for (const auto& entry : range) {
        if (!out.empty()) {
            out += separator;
        }
        out += word(entry);
    }
    return out;
}

uint64_t total(const std::map<std::string, uint64_t>& counts) {
    uint64_t sum = 0;
    for (const auto& [kind, count] : counts) {
        sum += count;
    }
    return sum;
}

std::vector<std::string> kind_lines(const KindTally& counts, bool spout_note,
                                    std::string_view (*words)(std::string_view)) {
    std::vector<std::string> lines;
    lines.reserve(counts.size());
    for (const auto& [kind, count] : counts) {
        std::string text = fmt::format("{} {}", count, words(kind));
        if (spout_note && kind == "spout_capture") {
            text += ", on Windows";
        }
        lines.push_back(std::move(text));
    }
    return lines;
}

std::string_view kind_itself(std::string_view id) {
    return id;
}

std::string kind_entries(const std::vector<std::string>& lines) {
    return joined(lines, ", ", [](const std::string& text) { return text; });
}

std::string_view filter_words(std::string_view id) {
    struct Row {
        std::string_view id;
        std::string_view words;
    };
    static constexpr auto rows = std::to_array<Row>({
        {"gain_filter", "gain"},
        {"crop_filter", "crop"},
        {"mask_filter", "image mask"},
        {"color_filter", "color correction"},
        {"freeze_filter", "freeze"},
        {"shader_filter", "shader"},
        {"vintage_filter", "sepia or black & white"},
        {"chroma_key_filter", "chroma key"},
        {"noise_gate_filter", "noise gate"},
        {"noise_suppress_filter", "noise suppression"},
        {"move_value_filter", "Move Value as an automation"},
        {"move_source_filter", "Move presets as framings"},
        {"obs_stroke_filter", "stroke as an outline"},
        {"streamfx-filter-blur", "blur"},
        {"streamfx-filter-color-grade", "color grading"},
        {"nv_greenscreen_filter", "NVIDIA background removal as Studio's background removal"},
        {"ndi_filter", "NDI\u00ae output (now the source's Send as NDI)"},
        {"ndi_audiofilter", "NDI\u00ae audio output (now the source's Send as NDI)"},
    });
    for (const Row& row : rows) {
        if (row.id == id) {
            return row.words;
        }
    }
    return id;
}

void line(std::string& out, std::string_view indent, std::string_view text) {
    out += indent;
    out += text;
    out += '\n';
}

std::string count_sentence(uint64_t count, std::string_view singular, std::string_view plural) {
    if (count == 1) {
        return std::string(singular);
    }
    std::string out;
    const std::string digits = std::to_string(count);
    for (size_t at = 0; at < plural.size();) {
        if (plural.substr(at, 3) == "{n}") {
            out += digits;
            at += 3;
        } else {
            out += plural[at++];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> shown_source_kind_lines(const KindTally& shown) {
    return kind_lines(shown, true, kind_itself);
}

std::vector<std::string> waiting_source_kind_lines(const KindTally& waiting) {
    return kind_lines(waiting, false, kind_itself);
}

std::vector<std::string> imported_filter_kind_lines(const KindTally& imported) {
    return kind_lines(imported, false, filter_words);
}

std::vector<std::string> missing_filter_kind_lines(const KindTally& missing) {
    return kind_lines(missing, false, kind_itself);
}

std::string write_import_report(const ImportReport& report) {
    constexpr std::string_view two = "  ";
    constexpr std::string_view four = "    ";
    std::string out;
    line(out, "",
         fmt::format("Imported \"{}\" ({} \u00d7 {})", report.name, report.canvas_width,
                     report.canvas_height));
    line(out, two, fmt::format("{} scenes, {} layers", report.scene_count, report.layer_count));
    if (report.first_scene) {
        const std::string& name = report.first_scene->name;
        const std::string made =
            report.first_scene->global_audio
                ? fmt::format("\"{}\" is a new scene holding only the global audio devices", name)
                : fmt::format("\"{}\" is a new, empty scene", name);
        line(out, two,
             report.first_scene->file_had_scenes
                 ? fmt::format("None of the file's scenes could be imported (the problems are "
                               "below); {}",
                               made)
                 : fmt::format("The file held no scene; {}", made));
    }
    if (!report.dividers.empty()) {
        line(out, two,
             fmt::format("{} empty \"divider\" scenes became dividers:", report.dividers.size()));
        for (const auto& [scene, label] : report.dividers) {
            line(out, four, fmt::format("{}  \u2192  \u2014\u2014{}\u2014\u2014", scene, label));
        }
    }
    if (!report.groups.empty()) {
        line(out, two,
             fmt::format("{} OBS groups became nested scenes (listed under \"Groups from OBS\")",
                         report.groups.size()));
    }
    line(out, two,
         fmt::format("Shown now: {} sources ({})", total(report.shown_now),
                     kind_entries(shown_source_kind_lines(report.shown_now))));
    if (const uint64_t pending = total(report.pending_kinds); pending != 0) {
        line(out, two,
             fmt::format("Imported with their settings, shown once that source type lands: {} ({})",
                         pending, kind_entries(waiting_source_kind_lines(report.pending_kinds))));
    }
    for (const auto& [kind, names] : report.placeholders) {
        line(out, two,
             fmt::format("Placeholder (plugin {}): {}", kind,
                         joined(names, ", ", [](const std::string& n) { return n; })));
    }
    if (!report.pipewire_captures.empty()) {
        line(out, two,
             fmt::format("Screen and window captures from OBS on Linux (PipeWire): {}. Screen "
                         "captures show your main display; pick another display, or a window "
                         "capture's window, in the Inspector.",
                         joined(report.pipewire_captures, ", ",
                                [](const std::string& n) { return "\"" + n + "\""; })));
    }
    const auto plain = [](const std::string& n) { return n; };
    const auto quoted = [](const std::string& n) { return "\"" + n + "\""; };
    for (const std::string& note : report.notes) {
        line(out, two, note);
    }
    if (!report.locked_volumes.empty()) {
        line(out, two,
             fmt::format("Volumes locked in OBS: {}. Studio locks the whole mixer (Mixer menu "
                         "\u203a Lock volumes), turned on",
                         joined(report.locked_volumes, ", ", plain)));
    }
    for (const CameraMerge& merge : report.camera_merges) {
        line(out, two, describe_camera_merge(merge));
    }
    for (const auto& [source, scene] : report.cloned_scenes) {
        line(out, two,
             fmt::format("\"{}\" cloned the scene \"{}\": its layers show that scene, nested",
                         source, scene));
    }
    if (!report.missing_files.empty()) {
        line(out, two,
             fmt::format("Files not found on this computer: {}", report.missing_files.size()));
    }
    if (!report.sized_on_connect.empty()) {
        line(out, two,
             fmt::format("Size known once connected: {}", report.sized_on_connect.size()));
    }
    if (!report.name_changes.empty()) {
        line(out, two,
             fmt::format("{} renamed (OBS names are case-sensitive, Studio's aren't; "
                         "OBS-compatible apps still use the OBS name):",
                         report.name_changes.size()));
        for (const ImportReport::NameChange& change : report.name_changes) {
            line(out, four,
                 fmt::format("{} \"{}\" \u2192 \"{}\"", change.kind, change.obs_name,
                             change.studio_name));
        }
    }
    if (const uint64_t filters = total(report.filters_imported); filters != 0) {
        line(out, two,
             fmt::format("Filters imported: {} ({})", filters,
                         kind_entries(imported_filter_kind_lines(report.filters_imported))));
    }
    if (!report.move_filters_left.empty()) {
        line(out, two,
             fmt::format("Move filters left behind, their layer isn't in that scene: {}",
                         joined(report.move_filters_left, "; ", plain)));
    }
    if (!report.inert_filters.empty()) {
        line(out, two,
             fmt::format("Filters that do nothing in Studio, left out: {}",
                         report.inert_filters.size()));
        for (const std::string& entry : report.inert_filters) {
            line(out, four, entry);
        }
    }
    if (!report.crops_after_resize.empty()) {
        line(out, two,
             fmt::format("Crops left out, since a filter before them may change the picture's "
                         "size: {}",
                         report.crops_after_resize.size()));
        for (const std::string& entry : report.crops_after_resize) {
            line(out, four, entry);
        }
    }
    if (const uint64_t missing = total(report.missing_filters); missing != 0) {
        line(out, two,
             fmt::format("Filters Studio doesn't have yet, not imported: {} ({}); import again "
                         "once they land",
                         missing, kind_entries(missing_filter_kind_lines(report.missing_filters))));
    }
    for (const std::string& entry : report.freeze_on_air) {
        line(out, two, fmt::format("Freeze when this scene comes on air: {}", entry));
    }
    if (!report.advss_imported.empty()) {
        line(out, two,
             fmt::format("Automations imported from AdvSS: {} ({})", report.advss_imported.size(),
                         joined(report.advss_imported, ", ", plain)));
    }
    for (const auto& [first, second] : report.put_backs) {
        line(out, two, fmt::format("\"{}\" became the put-back of \"{}\"", first, second));
    }
    for (const auto& [macros, automation] : report.merged_automations) {
        line(out, two,
             fmt::format("{} became one automation: \"{}\"", joined(macros, " and ", quoted),
                         automation));
    }
    for (const std::string& entry : report.automation_notes) {
        line(out, two, fmt::format("Automations: {}", entry));
    }
    for (const std::string& entry : report.detect_notes) {
        line(out, two, fmt::format("Duvuva Zizovu: {}", entry));
    }
    for (const auto& [first, second] : report.duplicate_automations) {
        line(out, two,
             fmt::format("\"{}\" does exactly what \"{}\" does; both were kept", first, second));
    }
    if (report.advss_left_count != 0) {
        line(out, two,
             fmt::format("AdvSS macros not imported yet (their triggers or actions aren't in "
                         "Studio yet): {}; import again once they land",
                         report.advss_left_count));
        for (const std::string& entry : report.advss_left) {
            line(out, four, entry);
        }
    }
    if (!report.speaker_pages.empty()) {
        line(out, two,
             fmt::format("Web pages OBS played to your speakers (\"Control audio via OBS\" off): "
                         "{} ({}). In Studio a page's sound never plays to your speakers by "
                         "itself; these are on the mixer with their own slider and on your "
                         "stream. Turn on monitoring for one to hear it yourself",
                         report.speaker_pages.size(), joined(report.speaker_pages, ", ", plain)));
    }
    if (!report.silent_pages.empty()) {
        line(out, two,
             fmt::format("Web pages OBS played to your speakers that look silent, now picture "
                         "only: {} ({}). If one makes sound, untick \"No audio\" in its "
                         "Inspector to put it on the mixer",
                         report.silent_pages.size(), joined(report.silent_pages, ", ", plain)));
    }
    if (!report.refresh_pages.empty()) {
        line(out, two,
             fmt::format("Web pages that refresh when shown (on air): {} ({})",
                         report.refresh_pages.size(),
                         joined(report.refresh_pages, ", ", plain)));
    }
    if (!report.transition_notes.empty()) {
        line(out, two,
             fmt::format("Transitions: {}", joined(report.transition_notes, "; ", plain)));
    }
    for (const std::string& entry : report.transitions_left) {
        line(out, two, fmt::format("Transition not imported: {}", entry));
    }
    if (report.secret_count != 0) {
        line(out, two,
             fmt::format("Secret-looking values left behind in OBS (tokens, keys, URL queries): {}",
                         report.secret_count));
    }
    for (const std::string& problem : report.problems) {
        line(out, two, fmt::format("Problem: {}", problem));
    }
    return out;
}

std::string describe_camera_merge(const CameraMerge& merge) {
    const auto quoted = [](const std::string& n) { return "\"" + n + "\""; };
    std::string text = fmt::format(
        "Merged {} camera sources that used the same {} into one: \"{}\" (also {}). Each layer "
        "keeps its own place, size and crop.",
        merge.others.size() + 1, merge.device, merge.kept_name, joined(merge.others, ", ", quoted));
    if (!merge.lost_settings.empty()) {
        text += fmt::format(
            " {} had its own filters or settings, which weren't kept: the merged source has "
            "\"{}\"'s.",
            joined(merge.lost_settings, ", ", quoted), merge.kept_name);
    }
    return text;
}

ObsAttention obs_attention(const ImportReport& report) {
    ObsAttention counts;
    counts.renamed = report.name_changes.size();
    for (const auto& [kind, names] : report.placeholders) {
        counts.placeholders += names.size();
    }
    counts.pick_capture = report.pipewire_captures.size() + report.other_captures.size();
    counts.missing_files = report.missing_files.size();
    counts.merged_cameras = report.camera_merges.size();
    return counts;
}

std::string summarize_obs_import(const ObsAttention& counts) {
    struct Row {
        uint64_t count;
        std::string_view singular;
        std::string_view plural;
    };
    const auto rows = std::to_array<Row>({
        {counts.renamed,
         "1 name was adjusted (OBS names are case-sensitive; your OBS apps still use the "
         "original name).",
         "{n} names were adjusted (OBS names are case-sensitive; your OBS apps still use the "
         "original names)."},
        {counts.pick_capture, "1 capture needs you to pick its display or window in the Inspector.",
         "{n} captures need you to pick their display or window in the Inspector."},
        {counts.placeholders,
         "1 layer is a plugin source Studio doesn't have yet (kept as a placeholder).",
         "{n} layers are plugin sources Studio doesn't have yet (kept as placeholders)."},
        {counts.missing_files, "1 file isn't on this computer.",
         "{n} files aren't on this computer."},
        {counts.merged_cameras,
         "Several OBS sources used the same camera; they're one camera source now, shown in each "
         "of their scenes.",
         "{n} cameras were each used by several OBS sources; each is one camera source now, shown "
         "in each of their scenes."},
    });
    std::string out;
    for (const Row& row : rows) {
        if (row.count == 0) {
            continue;
        }
        if (!out.empty()) {
            out += ' ';
        }
        out += count_sentence(row.count, row.singular, row.plural);
    }
    return out;
}

}  // namespace tandra

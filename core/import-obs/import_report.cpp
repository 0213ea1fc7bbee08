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

std::string kind_entries(const std::map<std::string, uint64_t>& counts, bool spout_note) {
    return joined(counts, ", ", [&](const auto& entry) {
        std::string words = fmt::format("{} {}", entry.second, entry.first);
        if (spout_note && entry.first == "spout_capture") {
            words += ", on Windows";
        }
        return words;
    });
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

std::string write_import_report(const ImportReport& report) {
    constexpr std::string_view two = "  ";
    constexpr std::string_view four = "    ";
    std::string out;
    line(out, "",
         fmt::format("Imported \"{}\" ({} \u00d7 {})", report.name, report.canvas_width,
                     report.canvas_height));
    line(out, two, fmt::format("{} scenes, {} layers", report.scene_count, report.layer_count));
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
                     kind_entries(report.shown_now, true)));
    line(out, two,
         fmt::format("Imported with their settings, shown once that source type lands: {} ({})",
                     total(report.pending_kinds), kind_entries(report.pending_kinds, false)));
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
    if (!report.missing_files.empty()) {
        line(out, two,
             fmt::format("Files not found on this computer: {}", report.missing_files.size()));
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
    if (!report.refresh_pages.empty()) {
        line(out, two,
             fmt::format("Web pages that refresh when shown (on air): {} ({})",
                         report.refresh_pages.size(),
                         joined(report.refresh_pages, ", ", [](const std::string& n) { return n; })));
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

ObsAttention obs_attention(const ImportReport& report) {
    ObsAttention counts;
    counts.renamed = report.name_changes.size();
    for (const auto& [kind, names] : report.placeholders) {
        counts.placeholders += names.size();
    }
    counts.pick_capture = report.pipewire_captures.size() + report.other_captures.size();
    counts.missing_files = report.missing_files.size();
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

#include "import-meld/meld_report.h"

#include <fmt/format.h>

#include "import-meld/meld_values.h"

namespace tandra::meld {

std::string meld_import_report_text(const MeldImportReport& r) {
    std::string out;
    const auto line = [&](const std::string& text) {
        out += text;
        out += '\n';
    };
    line(fmt::format("Imported \"{}\" from Meld ({} \u00d7 {})", r.name, r.width, r.height));
    line(fmt::format("  {} scenes, {} layers", r.scenes, r.layers));
    if (r.groups.size() == 1) {
        line(fmt::format("  1 Meld group became a nested scene (listed under \"{}\")",
                         meld_groups_divider));
    } else if (r.groups.size() >= 2) {
        line(fmt::format("  {} Meld groups became nested scenes (listed under \"{}\")",
                         r.groups.size(), meld_groups_divider));
    }
    uint64_t layer_total = 0;
    for (const auto& [kind, count] : r.layer_kinds) {
        layer_total += count;
    }
    line(fmt::format("  Layers brought across: {} ({})", layer_total,
                     join(counted_names_list(r.layer_kinds), ", ")));
    if (!r.pick_device.empty()) {
        line("  Pick the device in the Inspector (Meld's device choice is its own): " +
             join(quoted_names_list(r.pick_device), ", "));
    }
    for (const auto& [kind, names] : r.placeholders) {
        line(fmt::format("  Placeholder (Meld {}, kept with its settings): {}", kind,
                         join(quoted_names_list(names), ", ")));
    }
    if (!r.missing_files.empty()) {
        line(fmt::format("  Files not found on this computer: {}", r.missing_files.size()));
        for (const auto& [layer, path] : r.missing_files) {
            line(fmt::format("    \"{}\": {}", layer, path));
        }
    }
    if (!r.renamed.empty()) {
        line(fmt::format("  {} renamed (Meld lets layers share a name; Studio's names are unique):",
                         r.renamed.size()));
        for (const MeldRename& rename : r.renamed) {
            line(fmt::format("    {} \"{}\" \u2192 \"{}\"", rename.kind, rename.wanted,
                             rename.given));
        }
    }
    uint64_t effect_total = 0;
    for (const auto& [name, count] : r.effects) {
        effect_total += count;
    }
    if (effect_total != 0) {
        line(fmt::format("  Effects imported: {} ({})", effect_total,
                         join(counted_names_list(r.effects), ", ")));
    }
    for (const std::string& audio : r.audio) {
        line("  Audio: " + audio);
    }
    if (!r.transitions.empty()) {
        line("  Transitions: " + join(r.transitions, "; "));
    }
    if (!r.in_part.empty()) {
        line(fmt::format("  Brought over in part: {}", r.in_part.size()));
        for (const std::string& text : r.in_part) {
            line("    " + text);
        }
    }
    if (!r.not_brought.empty()) {
        line(fmt::format("  Couldn't bring over: {}", r.not_brought.size()));
        for (const std::string& text : r.not_brought) {
            line("    " + text);
        }
    }
    for (const std::string& problem : r.problems) {
        line("  Problem: " + problem);
    }
    return out;
}

MeldAttention meld_attention_counts(const MeldImportReport& report) {
    MeldAttention counts;
    counts.renamed = report.renamed.size();
    counts.pick_device = report.pick_device.size();
    for (const auto& [kind, names] : report.placeholders) {
        counts.placeholders += names.size();
    }
    counts.missing_files = report.missing_files.size();
    counts.not_brought = report.not_brought.size();
    return counts;
}

namespace {

std::string count_sentence(uint64_t count, std::string_view singular, std::string_view plural) {
    if (count == 1) {
        return std::string(singular);
    }
    std::string out(plural);
    const std::string number = std::to_string(count);
    for (size_t at; (at = out.find("{n}")) != std::string::npos;) {
        out.replace(at, 3, number);
    }
    return out;
}

}  // namespace

std::string meld_import_summary(const MeldAttention& counts) {
    struct Row {
        uint64_t count;
        std::string_view singular;
        std::string_view plural;
    };
    const Row rows[] = {
        {counts.pick_device,
         "1 camera, capture or microphone needs its device picked in the Inspector.",
         "{n} cameras, captures and microphones need their device picked in the Inspector."},
        {counts.renamed, "1 name was made unique (Meld lets layers share a name).",
         "{n} names were made unique (Meld lets layers share a name)."},
        {counts.placeholders,
         "1 layer is a Meld type Studio doesn't have yet (kept as a placeholder).",
         "{n} layers are Meld types Studio doesn't have yet (kept as placeholders)."},
        {counts.missing_files, "1 file isn't on this computer.", "{n} files aren't on this computer."},
        {counts.not_brought, "1 thing couldn't come over.", "{n} things couldn't come over."},
    };
    std::vector<std::string> sentences;
    for (const Row& row : rows) {
        if (row.count != 0) {
            sentences.push_back(count_sentence(row.count, row.singular, row.plural));
        }
    }
    return join(sentences, " ");
}

}  // namespace tandra::meld

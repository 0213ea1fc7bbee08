#pragma once
// What a Meld session import brought over and what it could not: the record the steps of the
// import fill, its text as the user reads it, the counts of what needs attention and the one
// line that sums them up.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tandra::meld {

struct MeldRename {
    std::string kind;  // "scene", "layer", "group" or "audio track"
    std::string wanted;
    std::string given;
    friend bool operator==(const MeldRename&, const MeldRename&) = default;
};

struct MeldImportReport {
    std::string name;
    std::vector<std::string> groups;
    std::vector<std::string> pick_device;
    std::vector<std::pair<std::string, std::string>> missing_files;  // layer name, path
    std::vector<MeldRename> renamed;
    std::vector<std::string> in_part;
    std::vector<std::string> not_brought;
    std::vector<std::string> audio;
    std::vector<std::string> transitions;
    std::vector<std::string> problems;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t scenes = 0;
    uint64_t layers = 0;
    std::map<std::string, uint64_t> layer_kinds;
    std::map<std::string, std::vector<std::string>> placeholders;  // by Meld kind
    std::map<std::string, uint64_t> effects;
};

// The name of the divider the nested scenes made from Meld groups are listed under.
inline constexpr std::string_view meld_groups_divider = "Groups from Meld";

std::string meld_import_report_text(const MeldImportReport& report);

struct MeldAttention {
    uint64_t renamed = 0;
    uint64_t pick_device = 0;
    uint64_t placeholders = 0;  // layers, over every kind
    uint64_t missing_files = 0;
    uint64_t not_brought = 0;
    friend bool operator==(const MeldAttention&, const MeldAttention&) = default;
};
MeldAttention meld_attention_counts(const MeldImportReport& report);

// The sentences of the counts that are not 0; empty when nothing needs attention.
std::string meld_import_summary(const MeldAttention& counts);

}  // namespace tandra::meld

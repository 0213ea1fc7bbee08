#include "sysmon/usage_base_report.h"

#include <array>
#include <utility>

namespace tandra::sysmon {

namespace {

bool is_word_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<std::string> vendor_named_by(std::string_view status_text) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> words = {{
        {"nvidia", "nvidia"},
        {"geforce", "nvidia"},
        {"quadro", "nvidia"},
        {"rtx", "nvidia"},
        {"amd", "amd"},
        {"radeon", "amd"},
        {"intel", "intel"},
    }};
    size_t at = 0;
    while (at < status_text.size()) {
        if (!is_word_letter(status_text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        std::string word;
        while (end < status_text.size() && is_word_letter(status_text[end])) {
            word.push_back(ascii_lower(status_text[end]));
            ++end;
        }
        for (const auto& [name, vendor] : words) {
            if (word == name) {
                return std::string(vendor);
            }
        }
        at = end;
    }
    return std::nullopt;
}

json::Object gpu_usage_base_report(const UsageSample& sample, std::string_view status_text,
                                   int64_t now_ns) {
    json::Object report;
    const int64_t age_ns = now_ns > sample.taken_ns ? now_ns - sample.taken_ns : 0;
    report.emplace("age_ms", age_ns / 1'000'000);
    report.emplace("cpu_cores", sample.cpu_cores);
    report.emplace("cpu_percent", sample.cpu_percent);
    report.emplace("gpu_supported", sample.gpu_supported);
    report.emplace("memory_bytes", sample.memory_bytes);
    report.emplace("processes", sample.processes);
    json::Value gpu;
    if (const std::optional<std::string> vendor = vendor_named_by(status_text)) {
        for (const CardUsage& card : sample.cards) {
            if (card.vendor == vendor) {
                json::Value records = card_usages_to_json({card});
                const json::Array* list = records.if_array();
                if (list && !list->empty()) {
                    gpu = list->front();
                }
                break;
            }
        }
    }
    report.emplace("gpu", std::move(gpu));
    return report;
}

}  // namespace tandra::sysmon

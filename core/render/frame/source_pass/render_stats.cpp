#include "render/frame/source_pass/render_stats.h"

#include <algorithm>
#include <cmath>
#include <compare>

namespace tandra::render {

namespace {

double age_ms(PictureAge age) {
    return static_cast<double>(age.seconds) * 1000.0 +
           static_cast<double>(age.nanoseconds) / 1e6;
}

// The shared fields of both intake entries.
template <typename Entry>
void note_intake(Entry& entry, const Uuid& source, std::string_view name, bool through_gpu,
                 uint64_t bytes, double work_ms, PictureAge age) {
    entry.id = source;
    if (entry.name != name) {
        entry.name.assign(name);
    }
    entry.on_card = through_gpu ? 1 : 0;
    entry.uploaded += 1;
    entry.upload_bytes += bytes;
    entry.upload_ms += work_ms;
    const double age_value = age_ms(age);
    entry.latency_ms += age_value;
    if (age_value > entry.latency_max_ms || std::isnan(entry.latency_max_ms)) {
        entry.latency_max_ms = age_value;
    }
}

}  // namespace

double elapsed_ms(StatsClock::time_point start, StatsClock::time_point now) {
    if (now <= start) {
        return 0.0;
    }
    const auto span = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start);
    const auto seconds = span.count() / 1'000'000'000;
    const auto nanoseconds = span.count() % 1'000'000'000;
    return (static_cast<double>(seconds) + static_cast<double>(nanoseconds) / 1e9) * 1000.0;
}

double add_labelled_time(RenderStats& stats, std::string_view stage, std::string_view name,
                         StatsClock::time_point start, StatsClock::time_point now) {
    const double spent = elapsed_ms(start, now);
    // The key is made in a buffer kept by the thread: a label seen before costs no allocation.
    thread_local std::string key;
    key.clear();
    key.append(stage).append(": ").append(name);
    auto found = stats.labelled_times_ms.find(std::string_view(key));
    if (found == stats.labelled_times_ms.end()) {
        found = stats.labelled_times_ms.emplace(key, 0.0).first;
    }
    found->second += spent;
    return found->second;
}

void record_page_intake(RenderStats& stats, const Uuid& source, std::string_view name,
                        bool through_gpu, uint64_t bytes, StatsClock::time_point start,
                        PictureAge age, StatsClock::time_point now) {
    note_intake(stats.page_intake[source], source, name, through_gpu, bytes,
                elapsed_ms(start, now), age);
}

void record_source_intake(RenderStats& stats, const Uuid& source, std::string_view name,
                          bool through_gpu, uint64_t bytes, StatsClock::time_point start,
                          PictureAge age, StatsClock::time_point now) {
    ScreenUploadRecord& entry = stats.source_intake[source];
    const double work_ms = elapsed_ms(start, now);
    note_intake(entry, source, name, through_gpu, bytes, work_ms, age);
    if (work_ms > entry.upload_max_ms || std::isnan(entry.upload_max_ms)) {
        entry.upload_max_ms = work_ms;
    }
}

std::vector<std::pair<std::string, double>> top_entries(TimeTable table, size_t count) {
    std::vector<std::pair<std::string, double>> entries;
    entries.reserve(table.size());
    while (!table.empty()) {
        auto node = table.extract(table.begin());
        entries.emplace_back(std::move(node.key()), node.mapped());
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::strong_order(a.second, b.second) == std::strong_ordering::greater;
    });
    if (entries.size() > count) {
        entries.resize(count);
    }
    return entries;
}

}  // namespace tandra::render

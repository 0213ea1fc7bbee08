#include "sysmon/gpu_usage/drm_usage.h"

#include "base/file_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>

namespace tandra::gpu_usage {

namespace fs = std::filesystem;

namespace {

bool is_number(const std::string& name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<double> first_of(const std::map<std::string, double>& engines,
                               std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (const auto it = engines.find(name); it != engines.end()) {
            return it->second;
        }
    }
    return std::nullopt;
}

}  // namespace

DrmReading read_drm_clients(const fs::path& proc_root, const std::set<uint32_t>& processes,
                            DrmReading* of_processes,
                            std::map<uint32_t, DrmReading>* by_process) {
    DrmReading out;
    std::error_code error;
    for (const fs::directory_entry& process : fs::directory_iterator(proc_root, error)) {
        const std::string name = process.path().filename().string();
        if (!is_number(name) || name.size() > 10) {
            continue;
        }
        const unsigned long long pid = std::stoull(name);
        const bool wanted = of_processes != nullptr && pid <= UINT32_MAX &&
                            processes.contains(static_cast<uint32_t>(pid));
        std::error_code fd_error;
        for (const fs::directory_entry& fd :
             fs::directory_iterator(process.path() / "fd", fd_error)) {
            std::error_code link_error;
            const fs::path target = fs::read_symlink(fd.path(), link_error);
            if (link_error || !target.string().starts_with("/dev/dri/")) {
                continue;
            }
            const std::optional<std::string> text =
                read_file_text(process.path() / "fdinfo" / fd.path().filename());
            if (!text) {
                continue;
            }
            if (std::optional<DrmClient> client = parse_drm_fdinfo(*text)) {
                auto key = std::pair{client->pdev, client->client_id};
                if (wanted) {
                    of_processes->try_emplace(key, *client);
                }
                if (by_process != nullptr && pid <= UINT32_MAX) {
                    (*by_process)[static_cast<uint32_t>(pid)].try_emplace(key, *client);
                }
                out.try_emplace(std::move(key), std::move(*client));
            }
        }
    }
    return out;
}

std::vector<CardEngineUsage> usage_between(const DrmReading& before, const DrmReading& after,
                                           uint64_t elapsed_ns) {
    struct Busy {
        std::string driver;
        std::map<std::string, uint64_t> ns;
        std::map<std::string, uint32_t> capacity;
    };
    std::map<std::string, Busy> cards;
    for (const auto& [key, client] : after) {
        Busy& busy = cards[client.pdev];
        busy.driver = client.driver;
        const auto earlier = before.find(key);
        for (const auto& [engine, ns] : client.engine_ns) {
            uint64_t grown = ns;
            if (earlier != before.end()) {
                const auto then = earlier->second.engine_ns.find(engine);
                const uint64_t was = then == earlier->second.engine_ns.end() ? 0 : then->second;
                grown = ns >= was ? ns - was : 0;
            }
            busy.ns[engine] += grown;
            const auto cap = client.capacity.find(engine);
            const uint32_t count = cap == client.capacity.end() ? 1 : cap->second;
            busy.capacity[engine] = std::max(busy.capacity[engine], count);
        }
    }
    std::vector<CardEngineUsage> out;
    for (const auto& [pdev, busy] : cards) {
        CardEngineUsage usage;
        usage.key = pdev;
        usage.driver = busy.driver;
        for (const auto& [engine, ns] : busy.ns) {
            const double span = static_cast<double>(elapsed_ns) * busy.capacity.at(engine);
            const double percent = span > 0 ? std::clamp(ns * 100.0 / span, 0.0, 100.0) : 0.0;
            usage.engines[engine] = percent;
            usage.whole_percent = std::max(usage.whole_percent, percent);
        }
        usage.render_percent = first_of(usage.engines, {"render", "gfx"});
        usage.video_percent = first_of(usage.engines, {"video", "dec"});
        usage.encode_percent = first_of(usage.engines, {"enc", "video"});
        out.push_back(std::move(usage));
    }
    return out;
}

}  // namespace tandra::gpu_usage

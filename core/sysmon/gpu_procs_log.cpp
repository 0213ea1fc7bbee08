#include "sysmon/gpu_procs_log.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "base/thread.h"

namespace tandra::sysmon {
namespace {

std::string card_key(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

double capped(double value) { return std::isnan(value) ? value : std::min(value, 100.0); }

std::string whole(double value) { return fmt::format("{:.0f}", value); }
std::string tenths(double value) { return fmt::format("{:.1f}", value); }

// An engine's type as first written, and its sum.
struct EngineTotal {
    std::string type;
    double value = 0;
};
using EngineTotals = std::map<std::string, EngineTotal>;  // by lower-cased engine

EngineMap type_maxima(const EngineTotals& totals) {
    EngineMap out;
    for (const auto& [key, total] : totals) {
        auto [at, added] = out.try_emplace(total.type, 0.0);
        if (std::isnan(at->second) || total.value > at->second) {
            at->second = total.value;
        }
    }
    return out;
}

double greatest(const EngineMap& maxima) {
    double best = 0;
    for (const auto& [type, value] : maxima) {
        if (value > best) {
            best = value;
        }
    }
    return best;
}

void add(EngineTotals& totals, const EngineSample& sample) {
    auto [at, added] = totals.try_emplace(card_key(sample.engine), EngineTotal{sample.engine, 0.0});
    at->second.value += sample.value;
}

void write_gpu_line(const std::string& line) {
    // One write per line; a failed write is dropped.
    (void)!::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

std::vector<EngineSample> process_engine_samples(
    const std::map<uint32_t, gpu_usage::DrmReading>& before,
    const std::map<uint32_t, gpu_usage::DrmReading>& after, uint64_t elapsed_ns) {
    static const gpu_usage::DrmReading none;
    std::vector<EngineSample> samples;
    for (const auto& [pid, clients] : after) {
        const auto earlier = before.find(pid);
        for (const gpu_usage::CardEngineUsage& card : gpu_usage::usage_between(
                 earlier != before.end() ? earlier->second : none, clients, elapsed_ns)) {
            for (const auto& [engine, percent] : card.engines) {
                samples.push_back(EngineSample{card.key, pid, engine, percent});
            }
        }
    }
    return samples;
}

EngineMap max_by_engine_type(const std::map<std::string, double>& engines) {
    EngineMap out;
    for (const auto& [type, value] : engines) {
        auto [at, added] = out.try_emplace(type, 0.0);
        if (std::isnan(at->second) || value > at->second) {
            at->second = value;
        }
    }
    return out;
}

std::optional<std::string> gpu_minute_summary(const ProcsLogContext& context) {
    // 1. Sums per card and engine, and per card, process and engine.
    std::map<std::string, EngineTotals> card_totals;
    std::map<std::string, std::map<uint32_t, EngineTotals>> process_totals;
    for (const EngineSample& sample : context.samples) {
        const std::string card = card_key(sample.adapter);
        add(card_totals[card], sample);
        add(process_totals[card][sample.pid], sample);
    }
    if (card_totals.empty()) {
        return std::nullopt;
    }
    const std::set<uint32_t> own(context.own_processes.begin(), context.own_processes.end());

    // 2. The card the studio uses most, then the busiest; then the first by key.
    const auto own_total = [&](const std::string& card) {
        std::map<std::string, double> sums;
        for (const auto& [pid, totals] : process_totals[card]) {
            if (own.contains(pid)) {
                for (const auto& [key, total] : totals) {
                    sums[key] += total.value;
                }
            }
        }
        double best = 0;
        for (const auto& [key, sum] : sums) {
            best = std::max(best, sum);
        }
        return best;
    };
    std::string chosen;
    double chosen_own = -1;
    double chosen_all = -1;
    for (const auto& [card, totals] : card_totals) {
        const double mine = own_total(card);
        const double all = greatest(type_maxima(totals));
        if (mine > chosen_own || (mine == chosen_own && all > chosen_all)) {
            chosen = card;
            chosen_own = mine;
            chosen_all = all;
        }
    }

    // 3-5. The card's label and engines.
    const auto named = context.adapter_names.find(chosen);
    const std::string label = named != context.adapter_names.end() ? named->second : "adapter " + chosen;
    const EngineMap engines = type_maxima(card_totals[chosen]);
    std::string busiest;
    double busy = 0;
    for (const auto& [type, value] : engines) {
        if (busiest.empty() || value > busy) {
            busiest = type;
            busy = value;
        }
    }
    busy = busiest.empty() ? 0 : capped(busy);
    std::vector<std::string> items;
    for (const auto& [type, value] : engines) {
        items.push_back(type + " " + whole(capped(value)));
    }
    std::string first = label + ", last " + whole(context.elapsed_s) + " s: whole GPU " +
                        whole(busy) + "% (busiest " + busiest + " " + whole(busy) +
                        "; ";
    for (size_t i = 0; i < items.size(); ++i) {
        first += (i == 0 ? "" : ", ") + items[i];
    }
    first += ")";

    // 6. The studio's processes in groups.
    NameTable labels;
    for (const ProcessLabel& entry : context.labelled) {
        labels[entry.pid] = entry.label;
    }
    const NameTable names = process_names_by_pid(context.processes);
    const ParentTable parents = parents_by_pid(context.processes);
    std::set<std::string> provider_labels;
    for (const auto& [pid, text] : labels) {
        provider_labels.insert(text);
    }
    const auto group_of = [&](uint32_t pid) -> std::string {
        if (const auto found = labels.find(pid); found != labels.end()) {
            return found->second;
        }
        uint32_t at = pid;
        for (int step = 0; step < 63 && at != context.self; ++step) {
            const auto parent = parents.find(at);
            if (parent == parents.end() || parent->second == 0 || parent->second == at) {
                break;
            }
            at = parent->second;
            if (const auto found = labels.find(at); found != labels.end()) {
                return found->second;
            }
            if (at == context.self) {
                break;
            }
        }
        if (pid == context.self) {
            return "tandra";
        }
        const auto name = names.find(pid);
        return name != names.end() ? name->second : "pid " + std::to_string(pid);
    };
    std::map<std::string, EngineTotals> groups;
    EngineTotals combined;
    auto& on_card = process_totals[chosen];
    for (const uint32_t pid : context.own_processes) {
        EngineTotals& group = groups[group_of(pid)];
        if (const auto used = on_card.find(pid); used != on_card.end()) {
            for (const auto& [key, total] : used->second) {
                auto [at, added] = group.try_emplace(key, EngineTotal{total.type, 0.0});
                at->second.value += total.value;
                auto [all, fresh] = combined.try_emplace(key, EngineTotal{total.type, 0.0});
                all->second.value += total.value;
            }
        }
    }
    // 7. The studio's whole share.
    const std::string studio = "Studio " + tenths(capped(greatest(type_maxima(combined)))) + "%";

    // 8. The groups: the studio itself, then labelled helpers, then other helpers in use.
    struct GroupItem {
        int rank;
        double value;
        std::string text;
    };
    std::vector<GroupItem> group_items;
    for (const auto& [name, totals] : groups) {
        const EngineMap maxima = type_maxima(totals);
        const double value = greatest(maxima);
        const int rank = name == "tandra" ? 0 : provider_labels.contains(name) ? 1 : 2;
        if (rank == 2 && !(value >= 0.1)) {
            continue;
        }
        group_items.push_back({rank, value, name + " " + format_engine_breakdown(maxima)});
    }
    std::ranges::sort(group_items, [](const GroupItem& a, const GroupItem& b) {
        if (a.rank != b.rank) {
            return a.rank < b.rank;
        }
        if (a.value != b.value) {
            return a.value > b.value;
        }
        return a.text < b.text;
    });

    // 9. The busiest other programs on the card, at most six.
    EngineTable others_table;
    for (const auto& [pid, totals] : on_card) {
        others_table[pid] = type_maxima(totals);
    }
    std::set<uint32_t> labelled_ids;
    for (const auto& [pid, text] : labels) {
        labelled_ids.insert(pid);
    }
    std::vector<BusyProcess> others;
    auto walk = others_table.cbegin();
    while (auto next = next_busy_process(others_table, walk, own, labelled_ids)) {
        others.push_back(std::move(*next));
    }
    std::ranges::stable_sort(others, [](const BusyProcess& a, const BusyProcess& b) {
        return a.percent != b.percent ? a.percent > b.percent : a.pid < b.pid;
    });
    if (others.size() > 6) {
        others.resize(6);
    }

    // 10. The parts joined.
    std::string line = first + " | " + studio;
    for (const GroupItem& item : group_items) {
        line += " | " + item.text;
    }
    if (!others.empty()) {
        const ServiceTable services = context.services ? context.services() : ServiceTable{};
        const std::vector<std::string> described = label_process_lines(others, names, services);
        line += " | others: ";
        for (size_t i = 0; i < described.size(); ++i) {
            line += (i == 0 ? "" : ", ") + described[i];
        }
    }
    return line;
}

void run_procs_log(const ProcsLogSetup& setup) {
    const auto write_line = setup.write_line ? setup.write_line : write_gpu_line;
    if (!setup.has_cards()) {
        write_line(
            "[gpu-procs] per-process GPU use can't be logged on this computer: no graphics card "
            "tells its usage (/dev/dri)\n");
        return;
    }
    std::map<uint32_t, gpu_usage::DrmReading> before = setup.read_clients();
    auto then = std::chrono::steady_clock::now();
    bool said_nothing = false;
    while (!(setup.stop && setup.stop())) {
        std::this_thread::sleep_for(setup.period);
        if (setup.stop && setup.stop()) {
            return;
        }
        std::map<uint32_t, gpu_usage::DrmReading> after = setup.read_clients();
        if (after.empty()) {
            if (!said_nothing) {
                said_nothing = true;
                write_line(
                    "[gpu-procs] the graphics cards' usage figures gave nothing this minute "
                    "(asked again each minute)\n");
            }
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        const auto elapsed = std::max(now - then, std::chrono::steady_clock::duration::zero());
        then = now;
        ProcsLogContext context;
        context.samples = process_engine_samples(
            before, after,
            static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
        context.elapsed_s = std::chrono::duration<double>(elapsed).count();
        context.own_processes = setup.tree();
        context.processes = setup.processes();
        context.adapter_names = setup.adapter_names();
        context.labelled = setup.labelled ? setup.labelled() : std::vector<ProcessLabel>{};
        context.self = setup.self;
        context.services = setup.services;
        before = std::move(after);
        if (std::optional<std::string> summary = gpu_minute_summary(context)) {
            write_line("[gpu-procs] " + *summary + "\n");
        }
    }
}

bool start_procs_log(std::function<std::vector<ProcessLabel>()> labelled) {
    static std::once_flag once;
    bool started = false;
    std::call_once(once, [&] {
        if (std::getenv("TANDRA_NO_PROC_LOG") != nullptr) {
            return;
        }
        ProcsLogSetup setup;
        setup.self = static_cast<uint32_t>(::getpid());
        setup.read_clients = [] {
            std::map<uint32_t, gpu_usage::DrmReading> by_process;
            (void)gpu_usage::read_drm_clients("/proc", {}, nullptr, &by_process);
            return by_process;
        };
        setup.tree = [self = setup.self] { return studio_process_tree("/proc", self); };
        setup.processes = [] { return list_processes("/proc"); };
        setup.adapter_names = [] {
            // The driver and the card's location, as the figures name them.
            std::map<std::string, std::string> names;
            for (const auto& [key, client] : gpu_usage::read_drm_clients("/proc")) {
                names.try_emplace(card_key(client.pdev), client.driver + " " + client.pdev);
            }
            return names;
        };
        setup.labelled = std::move(labelled);
        setup.services = [] { return services_by_pid("/proc"); };
        setup.has_cards = [] {
            std::error_code failed;
            return std::filesystem::is_directory("/dev/dri", failed);
        };
        try {
            // Named from inside too, which gives the thread its signal stack for the crash
            // handler; the name from outside is there before start returns.
            std::thread thread([setup = std::move(setup)] {
                set_current_thread_name("tandra-procs-log");
                run_procs_log(setup);
            });
            ::pthread_setname_np(thread.native_handle(), "tandra-procs-log");
            thread.detach();
            started = true;
        } catch (const std::system_error&) {
            // Without a thread the log is simply absent.
        }
    });
    return started;
}

}  // namespace tandra::sysmon

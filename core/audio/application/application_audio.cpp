#include "audio/application/application_audio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "audio/application/hearing/hearing_registry.h"
#include "audio/application/application_label.h"
#include "audio/application/application_listing.h"
#include "audio/application/application_match.h"
#include "audio/application/application_process_keys.h"

namespace tandra::audio {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto refresh_every = std::chrono::seconds(1);

struct CaptureSlot {
    std::mutex mutex;
    std::optional<ApplicationCaptureSystem> system;
};

CaptureSlot& capture_slot() {
    static CaptureSlot slot;
    return slot;
}

// One rule form stands for the three kinds of application source: one program (a rule of one
// identity under Only), several chosen programs (a list under Only) and every app but some (a
// list under Except). Which processes a capture hears follows from the rule alone, so one planner
// and one capture serve all three; only what the source says about itself differs by kind.
enum class SourceKind : uint8_t { One, Several, Everything };

struct OrderRule {
    ApplicationRule rule;
    SourceKind kind;
};

// The rule an order's input kind asks for; none for kinds this thread does not capture.
std::optional<OrderRule> order_rule(const ApplicationInputOrder& order) {
    if (const auto* one = std::get_if<input_kind::Application>(&order.kind)) {
        return OrderRule{{{one->identity}, RuleMode::Only}, SourceKind::One};
    }
    if (const auto* list = std::get_if<input_kind::ApplicationList>(&order.kind)) {
        return OrderRule{list->rule, list->rule.mode == RuleMode::Except ? SourceKind::Everything
                                                                         : SourceKind::Several};
    }
    return std::nullopt;
}

struct Followed {
    uint64_t generation = 0;
    ApplicationCaptureState state;
    std::optional<std::string> printed;  // the last line printed for the source
};

// The file name of a process's executable, else its name.
std::string process_file_name(const ProcessEntry& entry) {
    const std::string& path = entry.path.empty() ? entry.name : entry.path;
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool captured(const std::vector<uint64_t>& keys, uint64_t key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The chosen applications with a captured process, named as messages name them; all of them
// when none is found by its executable (a program found by its windows or its sound).
std::string heard_applications(const ApplicationRule& rule, const std::vector<uint64_t>& keys,
                               const std::vector<ProcessEntry>& entries) {
    ApplicationRule heard{{}, RuleMode::Only};
    for (const ApplicationIdentity& identity : rule.applications) {
        const ApplicationIdentity resolved = resolve_shortcut_identity(identity);
        if (std::ranges::any_of(entries, [&](const ProcessEntry& entry) {
                return captured(keys, entry.key) && identity_matches_process(resolved, entry);
            })) {
            heard.applications.push_back(identity);
        }
    }
    return describe_labelled_rule(heard.applications.empty() ? rule : heard);
}

// What a capture hears, as its line says it: "audio: Game capturing Game's sound (game, 2
// instances)", for several programs "audio: Mix capturing Game, Chat (3 streams)", or for every
// app but the chosen ones "audio: All capturing every app's sound but Tandra's and Chat (3
// process trees)". The capture takes each chosen process's streams, so several programs count
// the processes whose streams come in.
std::string capturing_line(const ApplicationInputOrder& order, const OrderRule& chosen,
                           const ApplicationCaptureState& state,
                           const std::vector<ProcessEntry>& entries) {
    const ApplicationRule& rule = chosen.rule;
    const std::vector<uint64_t>& keys = state.keys;
    const std::vector<uint64_t>& program_keys = state.program_keys;
    const std::vector<std::string>& launchers = state.launchers;
    if (chosen.kind == SourceKind::Everything) {
        // A tree is a captured process whose parent is not captured.
        std::vector<uint32_t> pids;
        for (const ProcessEntry& entry : entries) {
            if (captured(keys, entry.key)) {
                pids.push_back(entry.pid);
            }
        }
        size_t trees = 0;
        for (const ProcessEntry& entry : entries) {
            trees += captured(keys, entry.key) &&
                     std::find(pids.begin(), pids.end(), entry.parent_pid) == pids.end();
        }
        std::string excluded;
        if (!rule.applications.empty()) {
            excluded = " and " + describe_labelled_rule({rule.applications, RuleMode::Only});
        }
        return fmt::format(
            "audio: {} capturing every app's sound but Tandra's{} ({} process tree{})", order.name,
            excluded, trees, trees == 1 ? "" : "s");
    }
    if (chosen.kind == SourceKind::Several) {
        return fmt::format("audio: {} capturing {} ({} streams)", order.name,
                           heard_applications(rule, keys, entries), keys.size());
    }
    // One program is named and counted by its own processes; what its launcher runs besides is
    // said after them.
    std::vector<std::string> heard;
    for (const ProcessEntry& entry : entries) {
        if (captured(program_keys, entry.key)) {
            std::string name = process_file_name(entry);
            if (std::find(heard.begin(), heard.end(), name) == heard.end()) {
                heard.push_back(std::move(name));
            }
        }
    }
    std::string launched;
    if (!launchers.empty()) {
        launched =
            fmt::format(", with everything its launcher {} runs", fmt::join(launchers, ", "));
    }
    return fmt::format("audio: {} capturing {}'s sound ({}, {} instance{}{})", order.name,
                       describe_labelled_rule(rule), fmt::join(heard, ", "), program_keys.size(),
                       program_keys.size() == 1 ? "" : "s", launched);
}

std::string waiting_line(const ApplicationInputOrder& order, const OrderRule& chosen,
                         const std::string& waiting_text) {
    switch (chosen.kind) {
        case SourceKind::Everything:
            return "audio: " + order.name +
                   " is waiting for an app to play; its sound comes in when one does";
        case SourceKind::Several:
            return "audio: " + order.name + " is " + waiting_text +
                   "; their sound comes in when they play";
        case SourceKind::One:
            break;
    }
    return "audio: " + order.name + " is waiting for " + describe_labelled_rule(chosen.rule) +
           " to run; its sound comes in when it starts";
}

std::string failed_line(const ApplicationInputOrder& order, const OrderRule& chosen,
                        const std::string& reason) {
    const char* between = chosen.kind == SourceKind::Several ? ": " : "'s sound: ";
    return "audio: " + order.name + " can't capture " + describe_labelled_rule(chosen.rule) +
           between + reason;
}

// A rule that names applications but none that can be told apart from any other program.
bool chooses_nothing(const ApplicationRule& rule) {
    return rule.mode == RuleMode::Only &&
           std::none_of(
               rule.applications.begin(), rule.applications.end(),
               [](const ApplicationIdentity& identity) { return identity_is_usable(identity); });
}

// Prints the line unless it is the one printed last for the source.
void print_once(Followed& followed, std::string line) {
    if (followed.printed == line) {
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    followed.printed = std::move(line);
}

class CaptureService {
  public:
    CaptureService(ApplicationCaptureSystem system, std::shared_ptr<RingRegistry> rings)
        : processes_(std::move(system.processes)),
          starter_(system.make_starter ? system.make_starter(rings) : nullptr),
          sound_names_(std::move(system.sound_names)),
          windows_(system.windows ? std::move(system.windows) : WindowListProvider(&list_windows)),
          rings_(std::move(rings)) {}

    // One full pass: the processes listed once, every wanted capture brought in step. A pass
    // after the same list, while every source waits for one program, first looks only at the
    // names of what runs, and lists in full only once an awaited program may have started.
    void refresh(const std::vector<ApplicationInputOrder>& wanted, bool new_list) {
        std::map<std::string, Followed> next;
        for (const ApplicationInputOrder& order : wanted) {
            auto old = followed_.find(order.id);
            if (old != followed_.end() && old->second.generation == order.generation) {
                next.insert_or_assign(order.id, std::move(old->second));
            } else {
                next[order.id].generation = order.generation;
            }
        }
        for (const auto& [id, followed] : followed_) {
            if (!next.contains(id)) {
                clear_hearing(id);
            }
        }
        followed_ = std::move(next);  // captures no longer wanted stop here
        if (followed_.empty() || !processes_ || !starter_) {
            return;
        }
        if (!new_list && quiet(wanted)) {
            return;
        }
        std::expected<std::vector<ProcessEntry>, Error> entries = processes_->list_processes(false);
        listing_failed_ = !entries;
        for (const ApplicationInputOrder& order : wanted) {
            std::optional<OrderRule> chosen = order_rule(order);
            auto found = followed_.find(order.id);
            if (!chosen || found == followed_.end()) {
                continue;
            }
            const ApplicationRule& rule = chosen->rule;
            Followed& followed = found->second;
            if (chooses_nothing(rule)) {
                followed.state.capture.reset();
                followed.state.keys.clear();
                clear_hearing(order.id);
                if (chosen->kind == SourceKind::Several) {
                    const std::string reason = "select the applications to capture";
                    print_once(followed, failed_line(order, *chosen, reason));
                    report(order, SourceStatus::Unavailable, reason);
                } else {
                    print_once(followed, failed_line(order, *chosen, "no application chosen"));
                    report(order, SourceStatus::Unavailable, "select an application to capture");
                }
                continue;
            }
            if (!entries) {
                followed.state.capture.reset();
                followed.state.keys.clear();
                clear_hearing(order.id);
                report(order, SourceStatus::Unavailable, entries.error().message);
                continue;
            }
            const std::vector<uint64_t> keys_before = followed.state.keys;
            std::optional<LauncherTrees> launcher_trees;
            if (chosen->kind == SourceKind::One) {
                launcher_trees = LauncherTrees{own_.pid, own_.parent_pid};
            }
            CaptureUpdate update = update_application_capture(
                followed.state, rule, *entries, {order.id, order.generation}, *starter_,
                sound_names_, windows_, launcher_trees);
            keep_hearing(order, rule, followed.state, *entries);
            // A running capture handed other processes says again what it hears.
            const bool retargeted = std::holds_alternative<capture_update::Unchanged>(update) &&
                                    followed.state.capture && followed.state.keys != keys_before;
            if (std::holds_alternative<capture_update::Started>(update) || retargeted) {
                print_once(followed, capturing_line(order, *chosen, followed.state, *entries));
            } else if (auto* waiting = std::get_if<capture_update::Waiting>(&update)) {
                print_once(followed, waiting_line(order, *chosen, waiting->text));
                report(order, SourceStatus::Waiting, waiting->text);
            } else if (auto* failed = std::get_if<capture_update::Failed>(&update)) {
                print_once(followed, failed_line(order, *chosen, failed->text));
                report(order, SourceStatus::Unavailable, failed->text);
            }
        }
    }

    // Every running capture asks for the gains that undo its applications' volumes when its
    // source is one of `kept`, else for none.
    void follow_volumes(const std::vector<std::string>& kept) {
        for (auto& [id, followed] : followed_) {
            if (followed.state.capture) {
                followed.state.capture->follow_volumes(std::find(kept.begin(), kept.end(), id) !=
                                                       kept.end());
            }
        }
    }

  private:
    // Whether every source waits, idle, for one program that the running names show has not
    // started. A names snapshot that fails or comes back empty says nothing.
    bool quiet(const std::vector<ApplicationInputOrder>& wanted) {
        if (listing_failed_) {
            return false;
        }
        std::vector<const ApplicationIdentity*> awaited;
        for (const ApplicationInputOrder& order : wanted) {
            const auto* one = std::get_if<input_kind::Application>(&order.kind);
            auto found = followed_.find(order.id);
            if (one == nullptr || !identity_is_usable(one->identity) || found == followed_.end() ||
                found->second.state.capture || !found->second.state.keys.empty()) {
                return false;
            }
            awaited.push_back(&one->identity);
        }
        std::expected<std::vector<std::string>, Error> names = processes_->list_process_names();
        if (!names || names->empty()) {
            return false;
        }
        return std::none_of(awaited.begin(), awaited.end(), [&](const ApplicationIdentity* id) {
            return waiting_identity_may_run(*id, *names);
        });
    }

    // A running capture is heard as the first listed process it takes of its programs' own (its
    // file name; not one its program's launcher runs besides), else as its rule's description; a
    // source without one is heard as nothing.
    static void keep_hearing(const ApplicationInputOrder& order, const ApplicationRule& rule,
                             const ApplicationCaptureState& state,
                             const std::vector<ProcessEntry>& entries) {
        if (!state.capture) {
            clear_hearing(order.id);
            return;
        }
        for (const ProcessEntry& entry : entries) {
            if (std::binary_search(state.program_keys.begin(), state.program_keys.end(),
                                   entry.key)) {
                set_hearing(order.id, process_file_name(entry));
                return;
            }
        }
        set_hearing(order.id, describe_labelled_rule(rule));
    }

    void report(const ApplicationInputOrder& order, SourceStatus status, std::string text) {
        RingAttachment attachment;
        attachment.status = status;
        attachment.text = std::move(text);
        std::lock_guard lock(rings_->mutex);
        attach_input_ring(*rings_, order.id, order.generation, std::move(attachment));
    }

    std::shared_ptr<ProcessList> processes_;
    std::unique_ptr<ProcessCaptureStarter> starter_;
    SoundNameSource sound_names_;
    WindowListProvider windows_;
    std::shared_ptr<RingRegistry> rings_;
    std::map<std::string, Followed> followed_;
    const OwnProcessIds own_ = own_process_ids();
    bool listing_failed_ = false;  // the last full pass could not list the processes
};

void run_application_audio_thread(Receiver<std::vector<ApplicationInputOrder>> orders,
                                  std::optional<ApplicationCaptureSystem> system,
                                  std::shared_ptr<RingRegistry> rings,
                                  std::shared_ptr<KeptApplicationLevels> kept_levels) {
    std::optional<CaptureService> service;
    if (system) {
        service.emplace(std::move(*system), std::move(rings));
    }
    std::vector<ApplicationInputOrder> wanted;
    Clock::time_point refreshed{};
    for (;;) {
        auto list = orders.recv_timeout(std::chrono::milliseconds(100));
        bool changed = false;
        if (list) {
            wanted = std::move(*list);
            changed = true;
        } else if (list.error() == RecvError::Disconnected) {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (service && (changed || now - refreshed >= refresh_every)) {
            service->refresh(wanted, changed);
            refreshed = now;
        }
        if (service) {
            std::vector<std::string> kept;
            {
                std::lock_guard lock(kept_levels->mutex);
                kept = kept_levels->ids;
            }
            service->follow_volumes(kept);
        }
    }
}

}  // namespace

bool set_application_capture_system(ApplicationCaptureSystem system) {
    CaptureSlot& slot = capture_slot();
    std::lock_guard lock(slot.mutex);
    if (slot.system) {
        return false;
    }
    slot.system = std::move(system);
    return true;
}

void clear_application_capture_system() {
    CaptureSlot& slot = capture_slot();
    std::optional<ApplicationCaptureSystem> gone;
    std::lock_guard lock(slot.mutex);
    gone.swap(slot.system);
}

std::expected<std::unique_ptr<ApplicationAudio>, Error> ApplicationAudio::start(
    const ApplicationStarter& start_thread, std::optional<ApplicationCaptureSystem> system) {
    if (!system) {
        CaptureSlot& slot = capture_slot();
        std::lock_guard lock(slot.mutex);
        system = slot.system;
    }
    std::unique_ptr<ApplicationAudio> component(new ApplicationAudio());
    component->kept_levels_ = std::make_shared<KeptApplicationLevels>();
    auto [sender, receiver] =
        make_channel<std::vector<ApplicationInputOrder>>(std::numeric_limits<std::size_t>::max());
    component->orders_ = std::move(sender);
    auto body = [receiver = std::make_shared<decltype(receiver)>(std::move(receiver)),
                 system = std::move(system), rings = component->rings_,
                 kept = component->kept_levels_]() mutable {
        run_application_audio_thread(std::move(*receiver), std::move(system), std::move(rings),
                                     std::move(kept));
    };
    component->thread_ = TRY(start_thread("tandra-application-audio", std::move(body)));
    return component;
}

ApplicationAudio::~ApplicationAudio() {
    orders_ = Sender<std::vector<ApplicationInputOrder>>();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ApplicationAudio::set_application_inputs(std::vector<ApplicationInputOrder> orders) {
    {
        std::vector<std::pair<std::string, uint64_t>> wanted;
        wanted.reserve(orders.size());
        for (const ApplicationInputOrder& order : orders) {
            wanted.emplace_back(order.id, order.generation);
        }
        std::lock_guard lock(rings_->mutex);
        set_wanted_inputs(*rings_, wanted);
    }
    (void)orders_.try_send(std::move(orders));  // a capture thread that is gone has no use for it
}

void ApplicationAudio::set_kept_application_levels(std::vector<std::string> ids) {
    std::lock_guard lock(kept_levels_->mutex);
    kept_levels_->ids = std::move(ids);
}

}  // namespace tandra::audio

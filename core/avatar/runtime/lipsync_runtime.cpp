#include "avatar/runtime/lipsync_runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>

#include "avatar/lipsync/bleed_board.h"
#include "avatar/vmc/avatar_address.h"
#include "avatar/vmc/viseme_sets.h"
#include "avatar/vmc/vmc_packet.h"
#include "base/unicode.h"

namespace tandra::avatar {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto tick_length = std::chrono::nanoseconds(16'666'667);
constexpr int64_t ticks_an_hour = 216'000;
constexpr size_t delay_line_entries = 132;
constexpr auto stale_after = 150ms;
constexpr auto closed_repeat = 200ms;
constexpr float closed_weight = 0.0001f;

struct Delayed {
    Clock::time_point captured;
    VisemeWeights weights;
};

struct PairingRun {
    Pairing pairing;
    VmcPacket packet;
    bool fifteen = false;
    AddressState address;
    std::optional<std::string> source;
    std::unique_ptr<LipSyncEngine> engine;
    std::unique_ptr<VoiceTapReader> tap;
    std::vector<float> block = std::vector<float>(voice_block_samples, 0.0f);
    std::deque<Delayed> delay_line;
    std::optional<Clock::time_point> last_audio;
    std::optional<Clock::time_point> last_send;
    bool last_send_silent = false;
    bool was_muted = false;
    VisemeWeights weights{};
    std::optional<BleedSlot> bleed;

    ~PairingRun() {
        if (bleed) {
            release_bleed_slot(*bleed);
        }
    }
};

std::string target_text(const Pairing& p) {
    return p.host + ":" + std::to_string(p.port);
}

float block_level_db(std::span<const float> block) {
    float sum = 0;
    for (float x : block) {
        const float v = std::isfinite(x) ? x : 0.0f;
        sum += v * v;
    }
    return sum > 0 ? std::max(10 * std::log10(sum / 480), -120.0f) : -120.0f;
}

bool same_calibration(const std::optional<Calibration>& a, const std::optional<Calibration>& b) {
    return a == b;
}

class Worker {
  public:
    Worker(Receiver<RuntimeCommand> commands, std::shared_ptr<StatusStore> status)
        : commands_(std::move(commands)), status_(std::move(status)) {}

    void run() {
        start_ = Clock::now();
        int64_t tick = 0;
        while (true) {
            const auto deadline = start_ + tick * tick_length;
            const auto wait = runs_.empty() ? std::chrono::milliseconds(3'600'000)
                                            : std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::max(deadline - Clock::now(), Clock::duration::zero()));
            bool changed = false;
            auto first = commands_.recv_timeout(wait);
            if (!first && first.error() == RecvError::Disconnected) {
                break;
            }
            if (first) {
                bool stop = false;
                changed |= apply(std::move(*first), stop);
                while (!stop) {
                    auto more = commands_.try_recv();
                    if (!more) {
                        break;
                    }
                    changed |= apply(std::move(*more), stop);
                }
                if (stop) {
                    break;
                }
            }
            if (changed) {
                const bool was_empty = runs_.empty();
                reconcile();
                if (was_empty) {
                    start_ = Clock::now();
                    tick = 0;
                }
            }
            const auto now = Clock::now();
            if (!runs_.empty() && now >= start_ + tick * tick_length) {
                for (auto& run : runs_) {
                    tick_run(*run, now);
                }
                if (Clock::now() > start_ + (tick + 31) * tick_length) {
                    start_ = Clock::now();
                    tick = 0;
                } else if (++tick == ticks_an_hour) {
                    start_ += ticks_an_hour * tick_length;
                    tick = 0;
                }
            }
        }
        shut_down();
    }

  private:
    bool apply(RuntimeCommand command, bool& stop) {
        if (auto* engine = std::get_if<SetAudioEngine>(&command)) {
            if (engine->engine == audio_) {
                return false;
            }
            for (auto& run : runs_) {
                close_tap(*run);
            }
            audio_ = std::move(engine->engine);
            return true;
        }
        if (auto* sources = std::get_if<SetSources>(&command)) {
            if (sources->sources == sources_) {
                return false;
            }
            sources_ = std::move(sources->sources);
            return true;
        }
        if (auto* settings = std::get_if<SetSettings>(&command)) {
            settings_ = normalise_avatar_settings(std::move(settings->settings));
            return true;
        }
        stop = true;
        return false;
    }

    void close_tap(PairingRun& run) { run.tap.reset(); }

    void close_mouth(PairingRun& run) {
        if (std::optional<SocketAddress> to = poll_address(run.address, resolver_, run.pairing.host, run.pairing.port)) {
            send_closed_mouth(sockets_, run.packet, *to);
        }
    }

    std::optional<std::string> source_for(const Pairing& p) const {
        for (const auto& [id, name] : sources_) {
            if (id == p.source) {
                return id;
            }
        }
        const std::string_view wanted = trim_white_space(p.source_name);
        if (!wanted.empty()) {
            for (const auto& [id, name] : sources_) {
                if (name == wanted) {
                    return id;
                }
            }
        }
        return std::nullopt;
    }

    void reconcile() {
        std::vector<const Pairing*> candidates;
        if (settings_.feature) {
            for (const Pairing& p : settings_.pairings) {
                if (p.enabled && !check_pairing(p)) {
                    candidates.push_back(&p);
                }
            }
        }
        std::vector<std::unique_ptr<PairingRun>> old = std::move(runs_);
        runs_.clear();
        for (const Pairing* p : candidates) {
            const std::optional<std::string> source = source_for(*p);
            auto found = std::find_if(old.begin(), old.end(),
                                      [&](const auto& r) { return r->pairing.id == p->id; });
            if (found != old.end()) {
                std::unique_ptr<PairingRun> run = std::move(*found);
                old.erase(found);
                update_run(*run, *p, source);
                runs_.push_back(std::move(run));
                continue;
            }
            std::unique_ptr<LipSyncEngine> engine = make_engine(p->engine, p->tuning, p->quality);
            if (!engine) {
                continue;
            }
            auto run = std::make_unique<PairingRun>();
            engine->set_calibration(p->calibration);
            run->engine = std::move(engine);
            run->pairing = *p;
            const std::vector<std::string> names = blendshape_names(p->names, p->custom_names);
            run->packet = build_vmc_packet(names);
            run->fifteen = names.size() == 15;
            run->address = start_address_lookup(resolver_, p->host, p->port);
            run->bleed = claim_bleed_slot(bleed_board());
            run->source = source;
            runs_.push_back(std::move(run));
        }
        for (auto& gone : old) {
            close_mouth(*gone);
            close_tap(*gone);
        }
        old.clear();
        for (auto& run : runs_) {
            if (!audio_) {
                run->tap.reset();
            } else if (run->source && !run->tap) {
                run->tap = audio_->open_voice_tap(*run->source);
            }
        }
        rebuild_status();
    }

    void update_run(PairingRun& run, const Pairing& p, const std::optional<std::string>& source) {
        const bool same_address = run.pairing.host == p.host && run.pairing.port == p.port;
        const std::vector<std::string> names = blendshape_names(p.names, p.custom_names);
        const bool same_names = blendshape_names(run.pairing.names, run.pairing.custom_names) == names;
        if (!same_address || !same_names || run.pairing.engine != p.engine) {
            close_mouth(run);
        }
        if (!same_address) {
            run.address = start_address_lookup(resolver_, p.host, p.port);
        }
        if (!same_names) {
            run.packet = build_vmc_packet(names);
            run.fifteen = names.size() == 15;
        }
        if (run.pairing.engine == p.engine && run.pairing.quality == p.quality) {
            if (!(run.pairing.tuning == p.tuning)) {
                run.engine->set_tuning(p.tuning);
            }
            if (!same_calibration(run.pairing.calibration, p.calibration)) {
                run.engine->set_calibration(p.calibration);
            }
        } else if (std::unique_ptr<LipSyncEngine> engine = make_engine(p.engine, p.tuning, p.quality)) {
            engine->set_calibration(p.calibration);
            engine->carry_over_from(*run.engine);
            run.engine = std::move(engine);
        }
        if (source != run.source || !run.tap) {
            close_tap(run);
            run.engine->reset_state();
            run.source = source;
        }
        run.pairing = p;
    }

    void rebuild_status() {
        auto store = status_->strict();
        std::vector<PairingStatus> next;
        for (const Pairing& s : settings_.pairings) {
            PairingStatus status;
            auto old = std::find_if(store->begin(), store->end(),
                                    [&](const PairingStatus& o) { return o.id == s.id; });
            status.id = s.id;
            status.name = s.name;
            status.enabled = s.enabled;
            status.target = target_text(s);
            const auto run = std::find_if(runs_.begin(), runs_.end(),
                                          [&](const auto& r) { return r->pairing.id == s.id; });
            if (run != runs_.end()) {
                status.source = (*run)->source;
            }
            if (settings_.feature) {
                status.error = check_pairing(s);
            }
            if (old != store->end()) {
                status.heard = old->heard;
                status.packets = old->packets;
                status.send_errors = old->send_errors;
            }
            if (!settings_.feature || !s.enabled) {
                status.state = "off";
            } else if (status.error) {
                status.state = "invalid";
            } else if (run == runs_.end()) {
                status.state = "waiting";
            } else {
                status.state = (*run)->source ? "waiting" : "no_source";
            }
            next.push_back(std::move(status));
        }
        *store = std::move(next);
    }

    void tick_run(PairingRun& run, Clock::time_point now) {
        bool muted = false;
        bool live = false;
        if (run.tap) {
            muted = run.pairing.follow_mute && run.tap->muted();
            live = run.tap->live();
            const uint64_t blocks = run.tap->readable() / voice_block_samples;
            for (uint64_t j = 0; j < blocks; ++j) {
                if (run.tap->readable() < voice_block_samples) {
                    break;
                }
                run.tap->take(run.block);
                if (run.bleed) {
                    const float level = muted ? -120.0f : block_level_db(run.block);
                    const float floor = observe_bleed(*run.bleed, level, run.pairing.tuning.bleed_db);
                    run.engine->set_bleed_floor(floor + run.pairing.tuning.gain_db);
                }
                VisemeWeights weights = run.engine->process_visemes(run.block);
                if (muted) {
                    weights = {};
                }
                const auto captured = now - static_cast<int64_t>(blocks - 1 - j) * 10ms;
                if (run.delay_line.size() == delay_line_entries) {
                    run.delay_line.pop_front();
                }
                run.delay_line.push_back({captured, weights});
                run.last_audio = now;
            }
            if (muted && !run.was_muted) {
                run.engine->reset_state();
            }
        }
        run.was_muted = muted;
        const auto delay = std::chrono::milliseconds(run.pairing.delay_ms);
        while (!run.delay_line.empty() && run.delay_line.front().captured + delay <= now) {
            run.weights = run.delay_line.front().weights;
            run.delay_line.pop_front();
        }
        bool fresh = true;
        bool closed = true;
        if (!run.last_audio || now - *run.last_audio > delay + stale_after) {
            run.weights = {};
            run.delay_line.clear();
            fresh = false;
        } else {
            closed = std::all_of(run.weights.begin() + 1, run.weights.end(),
                                 [](float w) { return w <= closed_weight; });
        }
        const bool skip = closed && run.last_send_silent && run.last_send &&
                          now - *run.last_send < closed_repeat;
        const std::optional<SocketAddress> to = poll_address(run.address, resolver_, run.pairing.host, run.pairing.port);
        const VowelWeights vowels = fold_visemes_to_vowels(run.weights);
        bool sent = false;
        std::optional<std::string> send_error;
        if (!skip && to) {
            if (run.fifteen) {
                write_vmc_values(run.packet, run.weights);
            } else {
                write_vmc_values(run.packet, vowels);
            }
            SendOutcome outcome = SendOutcome::dropped;
            send_error = sockets_.send(run.packet, *to, &outcome);
            sent = !send_error && outcome == SendOutcome::sent;
            run.last_send = now;
            run.last_send_silent = closed;
        }
        auto store = status_->strict();
        auto status = std::find_if(store->begin(), store->end(),
                                   [&](const PairingStatus& s) { return s.id == run.pairing.id; });
        if (status == store->end()) {
            return;
        }
        status->heard = run.engine->read_meter();
        status->mouth = vowels;
        status->packets += sent ? 1 : 0;
        status->send_errors += send_error ? 1 : 0;
        std::optional<std::string> error;
        if (std::holds_alternative<AddressLooking>(run.address)) {
            status->state = "resolving";
        } else if (const auto* failed = std::get_if<AddressFailed>(&run.address)) {
            status->state = "unknown_host";
            error = failed->text;
        } else if (send_error) {
            status->state = "error";
            error = send_error;
        } else if (!run.source) {
            status->state = "no_source";
        } else if (run.tap && live && fresh) {
            status->state = muted ? "muted" : "sending";
        } else {
            status->state = "waiting";
        }
        if (status->error != error) {
            status->error = std::move(error);
        }
    }

    void shut_down() {
        for (auto& run : runs_) {
            close_mouth(*run);
            close_tap(*run);
        }
        runs_.clear();
        audio_.reset();
    }

    Receiver<RuntimeCommand> commands_;
    std::shared_ptr<StatusStore> status_;
    Settings settings_;
    AudioSources sources_;
    std::vector<std::unique_ptr<PairingRun>> runs_;
    std::shared_ptr<VoiceTaps> audio_;
    VmcSockets sockets_;
    Clock::time_point start_;
    // Declared last: its thread is joined first when the worker ends.
    AddressResolver resolver_;
};

}  // namespace

LipSyncRuntime::LipSyncRuntime() : status_(std::make_shared<StatusStore>("lipsync status")) {
    // Commands are rare (settings changes, the engine starting and stopping): a generous bound.
    auto [sender, receiver] = make_channel<RuntimeCommand>(4096);
    commands_ = std::move(sender);
    try {
        worker_ = NamedThread("tandra-lipsync", [status = status_](Receiver<RuntimeCommand> commands) {
            Worker(std::move(commands), status).run();
        }, std::move(receiver));
    } catch (const std::system_error&) {
        // No worker: commands go nowhere and the statuses stay empty.
    }
}

LipSyncRuntime::~LipSyncRuntime() {
    (void)commands_.try_send(StopRuntime{});
    commands_ = Sender<RuntimeCommand>();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void LipSyncRuntime::send_settings(Settings settings) {
    (void)commands_.try_send(SetSettings{std::move(settings)});
}

void LipSyncRuntime::send_audio_engine(std::shared_ptr<VoiceTaps> engine) {
    (void)commands_.try_send(SetAudioEngine{std::move(engine)});
}

void LipSyncRuntime::send_sources(AudioSources sources) {
    (void)commands_.try_send(SetSources{std::move(sources)});
}

std::vector<PairingStatus> LipSyncRuntime::read_status() {
    return *status_->strict();
}

}  // namespace tandra::avatar

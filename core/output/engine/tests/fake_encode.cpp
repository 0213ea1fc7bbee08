#include "tests/fake_encode.h"

#include <gtest/gtest.h>

#include <utility>

#include "output/engine/beat/encode_beat.h"

namespace tandra::output::engine_test {

namespace {

template <typename Reply>
void answer(const Sender<Reply>& reply, Reply value) {
    (void)reply.try_send(std::move(value));
}

void carry_out(FakeState& state, EncodeCommand command) {
    if (state.let_commands_go) {
        return;
    }
    auto take = [&](uint64_t id) -> std::optional<OutputEntry> {
        auto table = state.outputs->strict();
        auto node = table->extract(id);
        if (node.empty()) {
            return std::nullopt;
        }
        return std::move(node.mapped());
    };
    std::visit(
        [&](auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, AddOutput>) {
                uint64_t id = 0;
                {
                    std::lock_guard lock(state.mutex);
                    state.adds.push_back(SeenAdd{c.track, c.picture_number, c.target, c.delay,
                                                 c.second_duration});
                    id = state.next_id++;
                }
                OutputEntry entry = fake_sink_entry(state, state.owner);
                entry.target = c.target;
                state.outputs->strict()->emplace(id, std::move(entry));
                answer<AddOutputReply>(c.reply, id);
            } else if constexpr (std::is_same_v<C, RemoveOutput> || std::is_same_v<C, RetireOutput>) {
                std::optional<OutputEntry> entry = take(c.id);
                answer<OutputSnapshot>(
                    c.reply, entry ? finish_output_with_note(*entry, "removed") : OutputSnapshot{});
            } else if constexpr (std::is_same_v<C, HandOverOutput>) {
                std::optional<OutputEntry> entry = take(c.id);
                std::optional<RunningOutputPtr> running;
                if (entry) {
                    auto fake = std::make_unique<FakeRunningOutput>();
                    fake->id = c.id;
                    running = std::move(fake);
                }
                answer(c.reply, std::move(running));
            } else if constexpr (std::is_same_v<C, SetOutputPaused>) {
                std::optional<bool> paused;
                auto table = state.outputs->strict();
                if (auto found = table->find(c.id); found != table->end()) {
                    found->second.status->status.strict()->paused = c.paused;
                    paused = c.paused;
                }
                answer(c.reply, paused);
            } else if constexpr (std::is_same_v<C, MarkOutput>) {
                bool marked = false;
                auto table = state.outputs->strict();
                if (auto found = table->find(c.id); found != table->end()) {
                    found->second.mark->store(1);
                    marked = true;
                }
                answer(c.reply, marked);
            } else if constexpr (std::is_same_v<C, DropLowerQualities>) {
                {
                    std::lock_guard lock(state.mutex);
                    ++state.drops_asked;
                }
                answer(c.reply, std::monostate{});
            } else if constexpr (std::is_same_v<C, AddReplayBuffer>) {
                uint64_t id = 0;
                {
                    std::lock_guard lock(state.mutex);
                    id = state.next_id++;
                }
                answer<AddReplayBufferReply>(c.reply, ReplayBufferAdded{id, nullptr});
            } else if constexpr (std::is_same_v<C, ReopenEncoder>) {
                std::lock_guard lock(state.mutex);
                state.reopen_reasons.push_back(c.reason);
            }
        },
        command);
}

void close_outputs(FakeState& state) {
    std::vector<OutputEntry> entries;
    {
        auto table = state.outputs->strict();
        for (auto& [id, entry] : *table) {
            entries.push_back(std::move(entry));
        }
        table->clear();
    }
    for (const OutputEntry& entry : entries) {
        finish_output_with_note(entry, "closed with the encode");
    }
}

void run_fake_body(const std::shared_ptr<FakeState>& state, EncodeThreadArgs args) {
    {
        std::lock_guard lock(state->mutex);
        state->started = true;
        state->settings = args.settings;
        state->beat = args.beat;
        state->input = args.input;
        state->stats = args.stats;
        state->outputs = args.outputs;
        state->generation = args.generation;
        state->card_path_allowed = args.card_path_allowed;
        state->owner = args.owner;
    }
    (void)state->began.sender.try_send({});
    stamp_beat(*args.beat, 0);
    OpenReply reply;
    switch (state->open) {
        case OpenScript::Succeed: break;
        case OpenScript::Fail: reply = std::unexpected(state->open_error); break;
        case OpenScript::EndSilently: return;
        case OpenScript::Hold: {
            auto held = state->held_open.receiver.recv();
            if (!held) {
                return;
            }
            reply = std::move(*held);
            break;
        }
    }
    if (!args.open_reply.try_send(reply) || !reply) {
        return;
    }
    args.open_reply = Sender<OpenReply>();
    for (;;) {
        auto ready = select_recv(std::chrono::hours(1), args.commands, state->hangs.receiver);
        if (!ready) {
            continue;
        }
        if (ready->index() == 0) {
            auto& command = std::get<0>(*ready);
            if (!command) {
                break;
            }
            carry_out(*state, std::move(*command));
            continue;
        }
        auto& hang = std::get<1>(*ready);
        if (!hang) {
            continue;
        }
        stamp_beat(*args.beat, hang->phase);
        (void)state->hung.sender.try_send({});
        (void)state->releases.receiver.recv();
        stamp_beat(*args.beat, 0);
    }
    stamp_beat(*args.beat, 8);
    close_outputs(*state);
    stamp_beat(*args.beat, 0);
}

}  // namespace

FakeState::~FakeState() {
    for (auto& stop : sink_stops) {
        stop->store(true);
        stop->notify_all();
    }
}

FakeEncode::FakeEncode() = default;

EncodeParts FakeEncode::parts() const {
    EncodeParts parts;
    parts.body = [state = state](EncodeThreadArgs args) {
        run_fake_body(state, std::move(args));
        (void)state->ended.sender.try_send({});
    };
    parts.watch = [started = watch_started.sender, ended = watch_ended.sender](
                      std::shared_ptr<EncodeShared>, Receiver<std::monostate> stop) {
        (void)started.try_send({});
        while (stop.recv()) {
        }
        (void)ended.try_send({});
    };
    parts.clock = clock;
    return parts;
}

bool FakeEncode::hang_in(uint8_t phase) {
    (void)state->hangs.sender.try_send(Hang{phase});
    return state->hung.receiver.recv_timeout(long_bound).has_value();
}

void FakeEncode::release() { (void)state->releases.sender.try_send({}); }

bool FakeEncode::wait_body_began() {
    return state->began.receiver.recv_timeout(long_bound).has_value();
}

bool FakeEncode::wait_body_ended() {
    return state->ended.receiver.recv_timeout(long_bound).has_value();
}

std::shared_ptr<StatsCell> FakeEncode::stats() {
    std::lock_guard lock(state->mutex);
    return state->stats;
}

std::shared_ptr<EncodeBeat> FakeEncode::beat() {
    std::lock_guard lock(state->mutex);
    return state->beat;
}

std::shared_ptr<InputCell> FakeEncode::input() {
    std::lock_guard lock(state->mutex);
    return state->input;
}

uint64_t FakeEncode::add_fake_output(EncodeShared& shared, uint64_t id) {
    shared.outputs->strict()->emplace(id, fake_sink_entry(*state, state->owner));
    return id;
}

EncodeHandle start_fake(FakeEncode& fake, const EncodeSettings& settings) {
    auto handle = start_encode(settings, fake.parts());
    EXPECT_TRUE(handle) << (handle ? "" : fmt_output_error(handle.error()));
    return handle ? std::move(*handle) : EncodeHandle{};
}

OutputEntry fake_sink_entry(FakeState& state, uint64_t owner) {
    OutputEntry entry;
    entry.target = FileTarget{"/tmp/fake.mkv", false};
    entry.status = std::make_shared<SinkStatusCell>();
    entry.status->status.strict()->phase = "live";
    entry.stop = std::make_shared<std::atomic<bool>>(false);
    entry.mark = std::make_shared<std::atomic<uint8_t>>(0);
    entry.owner = owner;
    std::lock_guard lock(state.mutex);
    state.sink_statuses.push_back(entry.status);
    state.sink_stops.push_back(entry.stop);
    state.sink_threads.emplace_back([status = entry.status, stop = entry.stop] {
        stop->wait(false);
        SinkStatusGuard record(*status);
        record->phase = "stopped";
        record->finished = true;
    });
    return entry;
}

}  // namespace tandra::output::engine_test

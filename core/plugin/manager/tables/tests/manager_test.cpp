// The manager against the stand-in host program: what reaches the host is read back from the
// lines it logs, and what a host sends is encoded by the protocol's own encoder and written by
// the host as it stands ("raw:" values).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "json/text_reader.h"
#include "json/write.h"
#include "plugin/manager/plugin_audio_feeds.h"
#include "plugin/manager/tables/manager.h"
#include "plugin/manager/tables/transport_codes.h"
#include "plugin/shared/shared_memory.h"

namespace tandra::plugin::manager {
namespace {

using namespace std::chrono_literals;
using namespace protocol;

class FakeClock final : public host::HostClock {
  public:
    std::chrono::nanoseconds monotonic() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    std::chrono::nanoseconds wall() override { return monotonic() + 1'700'000'000s; }
    void sleep_for(std::chrono::nanoseconds duration) override {
        std::lock_guard lock(mutex_);
        now_ += duration;
    }

  private:
    std::mutex mutex_;
    std::chrono::nanoseconds now_ = 1000s;
};

// Waits for `done` with a bound only a hang reaches.
template <typename F>
bool eventually(F done) {
    for (int i = 0; i < 6000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

std::string raw(const PluginMessage& message) {
    std::string out = "raw:";
    for (uint8_t byte : encode_message(message)) {
        out += fmt::format("{:02x}", byte);
    }
    return out;
}

const std::string plugin = "acme.test";

struct Studio {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> captions;
    std::shared_ptr<Manager> manager;
    int sent = 0;  // raw sends so far, each followed by a marker

    explicit Studio(std::string library = "test-plugin.so") {
        ManagerSettings settings;
        settings.installed = [library](std::string_view) -> Result<host::PluginInstallation> {
            return host::PluginInstallation{library, "00ff", host::PluginTrust::Community, "1.2.0"};
        };
        settings.host_program = TANDRA_PLUGIN_TEST_HOST;
        settings.clock = clock;
        manager = Manager::make(std::move(settings));
        manager->set_log_sink([this](std::string_view, uint8_t, std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        });
        manager->set_caption_sink([this](std::string_view id, std::string_view text) {
            std::lock_guard lock(mutex);
            captions.emplace_back(id, text);
        });
    }

    bool heard(const std::string& text) {
        return eventually([&] {
            std::lock_guard lock(mutex);
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.find(text) != std::string::npos;
            });
        });
    }

    // An instance whose host has told of it.
    uint64_t ready_instance(const std::string& key, const std::string& type = "card",
                            const std::string& values = "{}",
                            const std::string& plugin_id = plugin) {
        const uint64_t id = manager->ensure_plugin_instance(key, plugin_id, type, values);
        EXPECT_TRUE(eventually([&] {
            auto status = manager->instance_status(id);
            return status && std::holds_alternative<host::state::Running>(status->phase);
        }));
        return id;
    }

    // Has the host write `message` as though it sent it, and waits until the studio has taken
    // it (a log line sent after it has arrived).
    void host_says(uint64_t instance, const PluginMessage& message) {
        const std::string marker = fmt::format("marker {}", ++sent);
        std::string values = raw(message) + raw(Log{3, 0, marker}).substr(4);
        // Sent as new values of the instance, which the host writes out as they are.
        InstanceRecordKey key = key_of(instance);
        manager->ensure_plugin_instance(key.source, key.plugin_id, key.type, values);
        ASSERT_TRUE(heard(marker));
    }

    struct InstanceRecordKey {
        std::string source;
        std::string type;
        std::string plugin_id = plugin;
    };
    std::map<uint64_t, InstanceRecordKey> keys;
    InstanceRecordKey key_of(uint64_t instance) { return keys.at(instance); }
    uint64_t made(const std::string& key, const std::string& type = "card",
                  const std::string& plugin_id = plugin) {
        const uint64_t id = ready_instance(key, type, "{}", plugin_id);
        keys[id] = {key, type, plugin_id};
        return id;
    }

    uint32_t violations(const std::string& plugin_id = plugin) {
        return manager->host_view(plugin_id).value().violations;
    }
    HostState state() { return manager->host_view(plugin).value().state; }
};

std::string window_text(const std::string& props, const std::string& values = "{}") {
    return fmt::format(R"({{"title":"Pads","width":480,"height":320,"modal":false,)"
                       R"("schema":{{"props":[{}]}},"values":{}}})",
                       props, values);
}

const std::string go_button = R"({"key":"go","label":"Go","type":"button"})";
const std::string pad_preview = R"({"key":"pad","label":"Pad","type":"preview"})";
const std::string token_secret = R"({"key":"token","label":"Token","type":"secret"})";

TEST(PluginManagerInstances, AKeyKeepsItsInstanceUntilItNamesAnotherTypeAndValuesFollow) {
    Studio studio;
    const uint64_t first = studio.manager->ensure_plugin_instance("node-1", plugin, "card", "{}");
    EXPECT_EQ(first, 1u);
    ASSERT_TRUE(studio.heard("[node-1] created card {}"));
    EXPECT_EQ(studio.manager->ensure_plugin_instance("node-1", plugin, "card", "{}"), first);
    ASSERT_TRUE(eventually([&] {
        auto status = studio.manager->instance_status(first);
        return status && std::holds_alternative<host::state::Running>(status->phase);
    }));
    EXPECT_EQ(studio.manager->ensure_plugin_instance("node-1", plugin, "card", R"({"a":null})"),
              first);
    ASSERT_TRUE(studio.heard(R"([node-1] updated {"a":null})"));

    // Another type under the same key: a new instance with a larger id, a new host since the
    // old one served only the instance that went.
    const uint64_t second = studio.manager->ensure_plugin_instance("node-1", plugin, "meter", "{}");
    EXPECT_GT(second, first);
    EXPECT_FALSE(studio.manager->instance_known(first));
    ASSERT_TRUE(studio.heard("[node-1] created meter {}"));
    EXPECT_EQ(studio.manager->instance_for_source("node-1"), second);
}

TEST(PluginManagerInstances, TheHostGoesWithTheLastInstanceOfItsPlugin) {
    Studio studio;
    studio.ready_instance("a");
    studio.ready_instance("b");
    const pid_t host = studio.manager->host_view(plugin).value().host_pid;
    studio.manager->destroy_instance("a");
    ASSERT_TRUE(studio.manager->host_view(plugin).has_value());
    EXPECT_EQ(studio.manager->host_view(plugin)->host_pid, host);
    EXPECT_FALSE(studio.manager->instance_for_source("a"));
    studio.manager->destroy_instance("b");
    EXPECT_FALSE(studio.manager->host_view(plugin).has_value());
    // A host run that went leaves its instances waiting unready; none here, so nothing answers.
    EXPECT_FALSE(studio.manager->press_button(2, "go"));
}

TEST(PluginManagerInstances, AButtonPressReachesTheHostOnlyWithAButtonKey) {
    Studio studio;
    const uint64_t id = studio.ready_instance("node-1");
    EXPECT_TRUE(studio.manager->press_button(id, std::string(64, 'k')));
    ASSERT_TRUE(studio.heard("pressed " + std::string(64, 'k')));
    for (const std::string& key :
         {std::string(65, 'k'), std::string("Start"), std::string("go-now"), std::string()}) {
        EXPECT_FALSE(studio.manager->press_button(id, key)) << key;
    }
    EXPECT_FALSE(studio.manager->press_button(id + 100, "go"));
}

TEST(PluginManagerInstances, ShownIsToldOnceAndAgainWhenTheInstanceIsBoundToANewRun) {
    Studio studio;
    const uint64_t id = studio.ready_instance("node-1");
    studio.manager->set_instance_shown(id, true);
    studio.manager->set_instance_shown(id, true);
    ASSERT_TRUE(studio.heard("[node-1] shown true"));
    ASSERT_TRUE(studio.manager->reload_plugin(plugin));
    // The new run creates the instance and shows it again; the reload counted no failure.
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(studio.mutex);
        return std::count(studio.lines.begin(), studio.lines.end(), "[node-1] shown true") == 2;
    }));
    EXPECT_EQ(studio.manager->host_view(plugin)->restarts, 0u);
    EXPECT_FALSE(studio.manager->reload_plugin("unknown.plugin"));
}

TEST(PluginManagerInstances, AStoppedHostLeavesItsInstancesWaitingAndOnlyANewKeyStartsOneAgain) {
    Studio studio;
    const uint64_t id = studio.ready_instance("node-1");
    EXPECT_TRUE(studio.manager->stop_plugin_host(plugin, 3s));
    EXPECT_TRUE(studio.manager->stop_plugin_host(plugin, 3s)) << "none left: at once";
    EXPECT_FALSE(studio.manager->host_view(plugin).has_value());
    EXPECT_TRUE(
        std::holds_alternative<host::state::Starting>(studio.manager->instance_status(id)->phase));
    EXPECT_FALSE(studio.manager->press_button(id, "go"));
    // New values of the waiting instance are kept and start nothing.
    EXPECT_EQ(studio.manager->ensure_plugin_instance("node-1", plugin, "card", R"({"b":null})"),
              id);
    EXPECT_FALSE(studio.manager->host_view(plugin).has_value());
    // A new source of the plug-in starts a host, which binds both, with the values kept.
    studio.manager->ensure_plugin_instance("node-2", plugin, "card", "{}");
    ASSERT_TRUE(studio.heard(R"([node-1] created card {"b":null})"));
    ASSERT_TRUE(studio.heard("[node-2] created card {}"));
}

TEST(PluginManagerInstances, TheEndOfAHostRunTakesItsWindowsAndPreviewsAndKeepsItsSources) {
    Studio studio;
    const uint64_t id = studio.made("node-1");
    studio.host_says(id, OpenWindow{id, "pads", window_text(go_button + "," + pad_preview)});
    const auto [opened, preview] = studio.manager->open_preview(id, "pads", "pad", 320, 180);
    ASSERT_TRUE(opened);
    const pid_t first = studio.manager->host_view(plugin)->host_pid;
    ASSERT_TRUE(studio.manager->reload_plugin(plugin));
    ASSERT_TRUE(eventually([&] {
        auto view = studio.manager->host_view(plugin);
        auto status = studio.manager->instance_status(id);
        return view && view->host_pid != first && view->linked && status &&
               std::holds_alternative<host::state::Running>(status->phase);
    }));
    EXPECT_TRUE(studio.manager->list_windows().if_array()->empty());
    EXPECT_FALSE(studio.manager->instance_known(preview));
    EXPECT_FALSE(studio.manager->instance_for_source(fmt::format("preview:{}", preview)));
    EXPECT_TRUE(studio.manager->instance_known(id));
    EXPECT_GE(studio.manager->instance_status(id)->epoch, 2u)
        << "slots of the old run can't be kept";
}

TEST(PluginManagerInstances, DestroyingAnInstanceTakesItsWindowsAndPreviews) {
    Studio studio;
    const uint64_t keep = studio.ready_instance("node-0");
    const uint64_t id = studio.made("node-1");
    studio.host_says(id, OpenWindow{id, "pads", window_text(go_button + "," + pad_preview)});
    const auto [opened, preview] = studio.manager->open_preview(id, "pads", "pad", 320, 180);
    ASSERT_TRUE(opened);
    studio.manager->destroy_instance("node-1");
    EXPECT_FALSE(studio.manager->instance_known(preview));
    EXPECT_TRUE(studio.manager->list_windows().if_array()->empty());
    ASSERT_TRUE(studio.heard(fmt::format("destroyed {}", preview)));
    ASSERT_TRUE(studio.heard(fmt::format("destroyed {}", id)));
    EXPECT_TRUE(studio.manager->instance_known(keep));
    EXPECT_TRUE(studio.manager->host_view(plugin).has_value());
    // Ids are never handed out twice.
    EXPECT_GT(studio.manager->ensure_plugin_instance("node-1", plugin, "card", "{}"), preview);
}

TEST(PluginManagerInstances, DestroyingEveryInstanceEndsEveryHostBeforeItReturns) {
    Studio studio;
    const uint64_t id = studio.ready_instance("node-1");
    studio.ready_instance("node-2", "card", "{}", "acme.other");
    const pid_t hosts[] = {studio.manager->host_view(plugin)->host_pid,
                           studio.manager->host_view("acme.other")->host_pid};
    studio.manager->destroy_all_instances();
    for (pid_t host : hosts) {
        EXPECT_NE(::kill(host, 0), 0) << "host " << host << " still runs";
    }
    EXPECT_FALSE(studio.manager->instance_known(id));
    EXPECT_FALSE(studio.manager->host_view(plugin).has_value());
    // The manager serves again as made.
    studio.ready_instance("node-1");
    EXPECT_TRUE(studio.manager->host_view(plugin)->linked);
}

TEST(PluginManagerInstances, ANewTransportOfferRestartsTheLiveHostAndTheSameOneDoesNot) {
    Studio studio;
    const uint64_t id = studio.made("node-1");
    const pid_t first = studio.manager->host_view(plugin)->host_pid;
    studio.manager->set_transports(0, {});  // shared memory is always there: the same offer
    studio.manager->set_transports(1, {});
    studio.host_says(id, Log{3, 0, "still here"});
    EXPECT_EQ(studio.manager->host_view(plugin)->host_pid, first);
    studio.manager->set_transports(1, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(eventually([&] {
        auto view = studio.manager->host_view(plugin);
        return view && view->linked && view->host_pid != first;
    }));
    EXPECT_EQ(studio.manager->host_view(plugin)->restarts, 0u);
    EXPECT_EQ(studio.manager->host_transports(id), 1u);
}

// ---- Frames ----

struct Slots {
    SharedMemory memory;
    FrameSlotSet set;
};

Slots shared_memory_slots(uint32_t serial, uint32_t width = 64, uint32_t height = 32) {
    Slots out;
    const uint64_t slot_bytes = uint64_t{width} * 4 * height;
    out.memory = make_shared_memory(slot_bytes * 3).value();
    out.set.serial = serial;
    out.set.width = width;
    out.set.height = height;
    for (uint64_t i = 0; i < 3; ++i) {
        out.set.slots.push_back(FrameSlot{i * slot_bytes, uint64_t{width} * 4, 0, 0});
    }
    out.set.handles.push_back(duplicate_descriptor(out.memory.fd()).value());
    return out;
}

TEST(PluginManagerFrames, ARequestedFrameIsDrawnIntoItsSlotAndDeliveredOnce) {
    Studio studio;
    const uint64_t id = studio.ready_instance("node-1");
    Slots slots = shared_memory_slots(1);
    studio.manager->give_frame_slots(id, std::move(slots.set));
    EXPECT_EQ(studio.manager->instance_status(id)->transport, "shared memory");

    FrameRequest request{
        .frame = 0x2A, .time_ns = 1, .deadline_ns = 2, .delta = 0.02, .rate = 50, .slot = 1};
    ASSERT_TRUE(studio.manager->request_frame(id, request));
    // Outstanding: a second request counts a skip and sends nothing.
    EXPECT_FALSE(studio.manager->request_frame(id, request));
    std::vector<DeliveredFrame> delivered;
    ASSERT_TRUE(eventually([&] {
        delivered = studio.manager->take_delivered_frames(id);
        return !delivered.empty();
    }));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].frame, 0x2Au);
    EXPECT_EQ(delivered[0].slot, 1);
    EXPECT_EQ(delivered[0].serial, 1u);
    EXPECT_FALSE(delivered[0].error);
    const uint8_t* pixels = slots.memory.data() + 64 * 4 * 32;
    EXPECT_EQ(pixels[0], 0x2A);
    EXPECT_EQ(pixels[64 * 4 * 32 - 1], 0x2A);
    EXPECT_EQ(slots.memory.data()[0], 0) << "slot 0 was not asked for";

    studio.manager->record_frame_timing(id, std::nullopt, 7);
    studio.manager->record_frame_timing(id, 1500us + 999ns, 3);
    const auto status = studio.manager->instance_status(id).value();
    EXPECT_EQ(status.stats.frames, 2u);
    EXPECT_EQ(status.stats.skipped, 1u);
    EXPECT_EQ(status.stats.latency_last, 1500u);
    EXPECT_EQ(status.stats.latency_sum, 1500u);
    EXPECT_EQ(status.stats.render_last, 3u);
    EXPECT_EQ(status.latency_us_mean, 750u);
    auto perf = studio.manager->take_perf_window();
    ASSERT_EQ(perf.size(), 1u);
    EXPECT_EQ(perf[0].perf, (PerfWindow{2, 0, 1, 0, 1500, 1500, 10, 7}));
    EXPECT_EQ(studio.manager->take_perf_window()[0].perf, PerfWindow{});
    EXPECT_EQ(studio.violations(), 0u);
}

TEST(PluginManagerFrames, AnAnswerToARequestGivenUpWithItsSlotsIsDroppedQuietly) {
    Studio studio;
    const uint64_t id = studio.made("node-1");
    Slots first = shared_memory_slots(1);
    studio.manager->give_frame_slots(id, std::move(first.set));
    // A frame the stand-in host never answers by itself.
    ASSERT_TRUE(studio.manager->request_frame(id, FrameRequest{.frame = 1'000'005, .slot = 0}));
    EXPECT_TRUE(studio.manager->pending_frame_request(id).has_value());
    Slots second = shared_memory_slots(2);
    studio.manager->give_frame_slots(id, std::move(second.set));
    EXPECT_FALSE(studio.manager->pending_frame_request(id).has_value());
    studio.host_says(id, FrameDone{id, 1'000'005, 0, 1, 0, 1, false});
    EXPECT_EQ(studio.violations(), 0u);
    EXPECT_TRUE(studio.manager->take_delivered_frames(id).empty());
    // Given up once: the same answer again is unsolicited.
    studio.host_says(id, FrameDone{id, 1'000'005, 0, 1, 0, 1, false});
    EXPECT_EQ(studio.violations(), 1u);
    // An answer with a fence on shared memory is refused even for the request made.
    ASSERT_TRUE(studio.manager->request_frame(id, FrameRequest{.frame = 1'000'006, .slot = 2}));
    studio.host_says(id, FrameDone{id, 1'000'006, 2, 2, 9, 1, false});
    EXPECT_EQ(studio.violations(), 2u);
    studio.host_says(id, FrameFailed{id, 1'000'006, 2, 2, "the camera went away"});
    const auto delivered = studio.manager->take_delivered_frames(id);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].error, "the camera went away");
    EXPECT_EQ(studio.manager->instance_status(id)->status_text, "the camera went away");
    EXPECT_EQ(studio.manager->instance_status(id)->stats.failed, 1u);
}

TEST(PluginManagerFrames, TheRenderersTransportNumbersMeetTheProtocolsInOnePlace) {
    // Studio numbering: 0 shared memory, 1 dmabuf, 2 D3D12, 3 IOSurface; the protocol's
    // FrameSlots codes: 0 shared memory, 1 IOSurface, 2 shared texture, 3 dmabuf.
    const std::pair<uint8_t, uint8_t> codes[] = {{0, 0}, {1, 3}, {2, 2}, {3, 1}};
    for (auto [studio, wire] : codes) {
        EXPECT_EQ(protocol_transport_code(studio), wire);
        EXPECT_EQ(studio_transport_code(wire), studio);
    }
    EXPECT_EQ(protocol_transport_bits(1 | 2), transport_bit_shared_memory | transport_bit_dmabuf);
    EXPECT_EQ(protocol_transport_bits(8), transport_bit_iosurface);
    EXPECT_EQ(studio_transport_bits(transport_bit_shared_texture | transport_bit_iosurface),
              4u | 8u);
}

// ---- Host messages ----

TEST(PluginManagerHostMessages, EachFailedCheckIsAViolationAndTheThirdDisablesWithItsText) {
    struct Case {
        const char* name;
        std::function<PluginMessage(uint64_t id)> message;
        std::string text;  // empty: the message passes
    };
    const std::string values_1mib = [] {
        std::string filler(1024 * 1024 - 30, 'x');
        return R"({"a":{"t":"string","v":")" + filler + R"("}})";
    }();
    const std::vector<Case> cases = {
        {"zero width",
         [](uint64_t id) {
             return InstanceCreated{id, 0, 10};
         },
         "invalid source dimensions"},
        {"too tall",
         [](uint64_t id) {
             return SourceSize{id, 10, 16385};
         },
         "invalid source dimensions"},
        {"largest size",
         [](uint64_t id) {
             return SourceSize{id, 16384, 16384};
         },
         ""},
        {"another plug-in's instance",
         [](uint64_t id) {
             return Log{3, id + 77, "x"};
         },
         "instance does not belong to this host"},
        {"plug-in info of another",
         [](uint64_t) {
             return PluginInfo{plugin, R"({"id":"other"})"};
         },
         "plugin info for another plugin"},
        {"plug-in info not JSON",
         [](uint64_t) {
             return PluginInfo{plugin, "{"};
         },
         "plugin info for another plugin"},
        {"label of 256",
         [](uint64_t id) {
             return CommitProperties{id, std::string(256, 'l'), "{}"};
         },
         ""},
        {"label of 257",
         [](uint64_t id) {
             return CommitProperties{id, std::string(257, 'l'), "{}"};
         },
         "invalid property commit"},
        {"blank label",
         [](uint64_t id) {
             return CommitProperties{id, "   ", "{}"};
         },
         "invalid property commit"},
        {"values an array",
         [](uint64_t id) {
             return CommitProperties{id, "Set", "[]"};
         },
         "invalid property commit"},
        {"values cut off",
         [](uint64_t id) {
             return CommitProperties{id, "Set", R"({"a":)"};
         },
         "property commit isn't JSON"},
        {"upper-case key",
         [](uint64_t id) {
             return CommitProperties{id, "Set", R"({"Gain":null})"};
         },
         "invalid property commit"},
        {"member without v",
         [](uint64_t id) {
             return CommitProperties{id, "Set", R"({"gain":{"t":"float"}})"};
         },
         "invalid property commit"},
        {"values of 1 MiB",
         [values_1mib](uint64_t id) {
             return CommitProperties{id, "Set", values_1mib};
         },
         ""},
        {"readout key of 65",
         [](uint64_t id) {
             return SetReadout{id, std::string(65, 'k'), "x"};
         },
         "invalid readout"},
        {"readout text of 4001",
         [](uint64_t id) {
             return SetReadout{id, "level", std::string(4001, 't')};
         },
         "invalid readout"},
        {"caption of 4001",
         [](uint64_t id) {
             return SetCaption{id, std::string(4001, 't')};
         },
         "invalid caption"},
        {"layout of a source",
         [](uint64_t id) {
             return FilterLayout{id, 0, 0};
         },
         "a layout from an instance that isn't an audio filter"},
        {"frame without slots", [](uint64_t id) { return FrameDone{id, 1, 0, 0, 0, 0, false}; },
         "frame without slots"},
        {"closing an unknown window",
         [](uint64_t id) {
             return CloseWindow{id, "nope"};
         },
         "closing an unknown window"},
        {"bad window",
         [](uint64_t id) {
             return OpenWindow{id, "w", R"({"title":""})"};
         },
         "invalid window description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        const uint64_t id = studio.made("node-1");
        if (c.text.empty()) {
            for (int i = 0; i < 3; ++i) {
                studio.host_says(id, c.message(id));
            }
            EXPECT_EQ(studio.violations(), 0u);
            EXPECT_TRUE(std::holds_alternative<host::state::Running>(studio.state()));
            continue;
        }
        studio.host_says(id, c.message(id));
        studio.host_says(id, c.message(id));
        EXPECT_EQ(studio.violations(), 2u);
        EXPECT_TRUE(std::holds_alternative<host::state::Running>(studio.state()));
        // The third one's marker is never taken: the reader stops at the violation.
        studio.manager->ensure_plugin_instance("node-1", plugin, "card", raw(c.message(id)));
        ASSERT_TRUE(eventually(
            [&] { return std::holds_alternative<host::state::Disabled>(studio.state()); }));
        EXPECT_EQ(std::get<host::state::Disabled>(studio.state()).why,
                  "repeated protocol violations: " + c.text);
    }
}

TEST(PluginManagerHostMessages, CommitsQueueInOrderAndAreTakenOnce) {
    Studio studio;
    const uint64_t id = studio.made("node-1");
    studio.host_says(id, CommitProperties{id, "Louder", R"({"gain":{"t":"float","v":0.75}})"});
    studio.host_says(id, CommitProperties{id, "Off", R"({"gain":null})"});
    auto commits = studio.manager->take_commits();
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(json::to_compact_text(commits[0]),
              R"({"label":"Louder","source":"node-1","type_id":"plugin.acme.test/card",)"
              R"("values":{"gain":{"t":"float","v":0.75}}})");
    EXPECT_EQ(json::to_compact_text(commits[1].if_object()->at("values")), R"({"gain":null})");
    EXPECT_TRUE(studio.manager->take_commits().empty());
}

TEST(PluginManagerHostMessages, ReadoutsKeepSixtyFourKeysAndCaptionsReachTheSink) {
    Studio studio;
    const uint64_t id = studio.made("node-1");
    for (int i = 0; i < 65; ++i) {
        studio.host_says(id, SetReadout{id, fmt::format("k{:02}", i), "v"});
    }
    studio.host_says(id, SetReadout{id, "k00", "changed"});
    const json::Value readouts = studio.manager->instance_readouts("node-1");
    EXPECT_EQ(readouts.if_object()->size(), 64u);
    EXPECT_EQ(*readouts.find("k00")->if_string(), "changed");
    EXPECT_EQ(readouts.find("k64"), nullptr);
    EXPECT_EQ(studio.violations(), 0u);
    EXPECT_TRUE(studio.manager->instance_readouts("node-2").if_object()->empty());

    studio.host_says(id, SetCaption{id, ""});
    std::lock_guard lock(studio.mutex);
    ASSERT_EQ(studio.captions.size(), 1u);
    EXPECT_EQ(studio.captions[0], std::pair(plugin, std::string()));
}

TEST(PluginManagerHostMessages, WindowsTakeEventsValuesAndPreviewsWithinTheirLimits) {
    Studio studio;
    const uint64_t id = studio.made("node-1");
    studio.host_says(id, OpenWindow{id, "pads", window_text(go_button + "," + pad_preview)});
    const json::Value listed = studio.manager->list_windows();
    ASSERT_EQ(listed.if_array()->size(), 1u);
    const json::Value& entry = listed.if_array()->front();
    EXPECT_EQ(*entry.find("type_id")->if_string(), "plugin.acme.test/card");
    EXPECT_EQ(*entry.find("source")->if_string(), "node-1");
    EXPECT_EQ(*entry.find("key")->if_string(), "pads");
    EXPECT_EQ(*entry.find("window")->find("title")->if_string(), "Pads");

    struct Event {
        const char* element;
        uint32_t kind;
        double x;
        double y;
        uint32_t buttons;
        bool taken;
    };
    const Event events[] = {
        {"go", 1, 0, 0, 0, true},
        {"pad", 1, 0, 0, 0, false},
        {"pad", 3, 1.0, 0.0, 7, true},
        {"pad", 4, 1.0000001, 0, 0, false},
        {"pad", 5, std::nan(""), 0, 0, false},
        {"pad", 3, 0.5, 0.5, 8, false},
        {"go", 3, 0.5, 0.5, 0, false},
        {"go", 2, 0, 0, 0, false},
        {"", 6, 0, 0, 0, false},
        {"", 0, 0, 0, 0, false},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(fmt::format("{} kind {} x {} buttons {}", e.element, e.kind, e.x, e.buttons));
        EXPECT_EQ(
            studio.manager->send_window_event(id, "pads", e.element, e.kind, e.x, e.y, e.buttons),
            e.taken);
    }
    ASSERT_TRUE(studio.heard("[node-1] window pads go kind 1 at 0 0 buttons 0"));
    ASSERT_TRUE(studio.heard("[node-1] window pads pad kind 3 at 1 0 buttons 7"));
    EXPECT_FALSE(studio.manager->send_window_event(id, "other", "go", 1, 0, 0, 0));

    EXPECT_EQ(studio.manager->open_preview(id, "pads", "pad", 2049, 100), std::pair(false, 0ul));
    EXPECT_EQ(studio.manager->open_preview(id, "pads", "pad", 0, 100), std::pair(false, 0ul));
    EXPECT_EQ(studio.manager->open_preview(id, "pads", "go", 100, 100), std::pair(false, 0ul));
    const auto [opened, preview] = studio.manager->open_preview(id, "pads", "pad", 2048, 100);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(studio.heard(fmt::format("[node-1] preview {} of pads pad", preview)));
    EXPECT_EQ(studio.manager->open_preview(id, "pads", "pad", 320, 180), std::pair(true, preview));
    EXPECT_EQ(studio.manager->instance_for_source(fmt::format("preview:{}", preview)), preview);
    EXPECT_EQ(studio.manager->instance_status(preview)->size, std::pair(320u, 180u));
    EXPECT_TRUE(studio.manager->is_preview(preview));
    // A preview owns no windows.
    studio.host_says(id, OpenWindow{preview, "w", window_text(go_button)});
    EXPECT_EQ(studio.violations(), 1u);

    // Closing the window tells the host and closes its preview.
    EXPECT_TRUE(studio.manager->send_window_event(id, "pads", "", 2, 0, 0, 0));
    ASSERT_TRUE(studio.heard("[node-1] window pads  kind 2 at 0 0 buttons 0"));
    ASSERT_TRUE(studio.heard(fmt::format("destroyed {}", preview)));
    EXPECT_FALSE(studio.manager->instance_known(preview));
    EXPECT_TRUE(studio.manager->list_windows().if_array()->empty());
}

TEST(PluginManagerHostMessages, WindowValuesAreCheckedMergedAndSent) {
    Studio studio;
    const uint64_t id = studio.made("node-1");
    const std::string gain =
        R"({"key":"gain","label":"Gain","type":"float","default":0.5,"min":0,"max":1,"step":0.1,"unit":"fraction"})";
    const std::string name = R"({"key":"name","label":"Name","type":"string","default":""})";
    studio.host_says(
        id, OpenWindow{id, "mix",
                       window_text(gain + "," + name, R"({"gain":{"t":"float","v":0.25}})")});
    ASSERT_EQ(studio.violations(), 0u);
    json::Object values;
    values.emplace("name", json::parse_json_value(R"({"t":"text","v":"Mic"})").value());
    EXPECT_TRUE(studio.manager->set_window_values(id, "mix", values));
    ASSERT_TRUE(studio.heard(
        R"([node-1] window mix values {"gain":{"t":"float","v":0.25},"name":{"t":"text","v":"Mic"}})"));
    json::Object unknown;
    unknown.emplace("level", json::parse_json_value(R"({"t":"float","v":1})").value());
    EXPECT_FALSE(studio.manager->set_window_values(id, "mix", unknown));
    EXPECT_FALSE(studio.manager->set_window_values(id, "nope", values));
}

TEST(PluginManagerHostMessages, WindowLimitsCountTheStudioAndThePlugin) {
    Studio studio;
    const uint64_t id = studio.made("node-1");
    for (int i = 0; i < 8; ++i) {
        studio.host_says(id, OpenWindow{id, fmt::format("w{}", i), window_text(go_button)});
    }
    EXPECT_EQ(studio.violations(), 0u);
    // The same key again replaces; a ninth key of the plug-in is refused.
    studio.host_says(id, OpenWindow{id, "w0", window_text(go_button + "," + pad_preview)});
    EXPECT_EQ(studio.violations(), 0u);
    studio.host_says(id, OpenWindow{id, "w8", window_text(go_button)});
    EXPECT_EQ(studio.violations(), 1u);
    EXPECT_EQ(studio.manager->list_windows().if_array()->size(), 8u);
}

TEST(PluginManagerHostMessages, TheStudioHoldsThirtyTwoPluginWindowsAcrossItsPlugins) {
    Studio studio;
    std::vector<std::pair<std::string, uint64_t>> owners;
    for (int p = 0; p < 5; ++p) {
        const std::string id = fmt::format("acme.part{}", p);
        owners.emplace_back(id, studio.made(fmt::format("node-{}", p), "card", id));
    }
    for (int p = 0; p < 4; ++p) {
        const auto& [id, owner] = owners[p];
        for (int w = 0; w < 8; ++w) {
            studio.host_says(owner,
                             OpenWindow{owner, fmt::format("w{}", w), window_text(go_button)});
        }
    }
    const auto& [fifth, owner] = owners[4];
    // The 33rd window is refused though its plug-in has none yet; a window opened again is not
    // a new one.
    studio.host_says(owner, OpenWindow{owner, "w0", window_text(go_button)});
    EXPECT_EQ(studio.violations(fifth), 1u);
    studio.host_says(owners[0].second, OpenWindow{owners[0].second, "w0",
                                                  window_text(go_button + "," + pad_preview)});
    EXPECT_EQ(studio.violations(owners[0].first), 0u);
    EXPECT_EQ(studio.manager->list_windows().if_array()->size(), 32u);
}

TEST(PluginManagerHostMessages, ASecretIsAskedOfTheStoreByTheReferenceItsSettingsHold) {
    Studio studio;
    const std::string reference = "0b5c1b52-8a7d-4a55-9b43-6a1f2c3d4e5f";
    std::vector<std::string> asked;
    studio.manager->set_secret_store(
        [&](std::string_view id, std::string_view ref) -> std::optional<std::string> {
            asked.push_back(fmt::format("{} {}", id, ref));
            return ref == reference ? std::optional<std::string>("hunter2") : std::nullopt;
        });
    const std::string values =
        fmt::format(R"({{"token":{{"t":"opaque","v":{{"secret":"{}"}}}}}})", reference);
    const uint64_t id = studio.manager->ensure_plugin_instance("node-1", plugin, "card", values);
    ASSERT_TRUE(eventually([&] { return studio.manager->instance_status(id)->size.has_value(); }));
    studio.keys[id] = {"node-1", "card"};
    // Asked while its values are the raw frames, so the window's reference is the one found.
    studio.host_says(
        id,
        OpenWindow{id, "login",
                   window_text(token_secret,
                               fmt::format(R"({{"token":{{"t":"opaque","v":{{"secret":"{}"}}}}}})",
                                           reference))});
    studio.host_says(id, SecretRequest{41, id, "token"});
    ASSERT_TRUE(studio.heard("secret 41 true \"hunter2\""));
    studio.host_says(id, SecretRequest{42, id, "missing"});
    ASSERT_TRUE(studio.heard("secret 42 false \"\""));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], plugin + " " + reference);
}

// ---- Sound ----

TEST(PluginManagerSound, AnInstanceWithSoundGetsItsRingAndTheHostsFramesAreRead) {
    Studio studio(R"(info:{"id":"acme.test","sources":[{"id":"tone","audio":true}]})");
    const uint64_t id = studio.ready_instance("node-1", "tone");
    ASSERT_TRUE(studio.heard("[node-1] wrote 480 frames"));
    std::vector<float> sound;
    EXPECT_EQ(studio.manager->read_instance_audio(id, sound), 480u);
    ASSERT_EQ(sound.size(), 960u);
    EXPECT_EQ(sound[2 * 7], 7.0f / 512);
    EXPECT_EQ(sound[2 * 7 + 1], -7.0f / 512);
    EXPECT_EQ(studio.manager->read_instance_audio(id, sound), 0u);
    EXPECT_EQ(studio.manager->instance_status(id)->audio_lost_frames, 0u);
    EXPECT_EQ(studio.manager->instance_status(id)->audio_repairs, ring::SampleRepairs{});
}

// What a host writes into an instance's ring is a stranger's: a sample that is not a number or
// infinite is read as silence, one beyond full scale as full scale, and the status counts both.
TEST(PluginManagerSound, SamplesUnfitForTheMixerAreRepairedAndCounted) {
    Studio studio(R"(info:{"id":"acme.test","sources":[{"id":"tone","audio":true}]})");
    const uint64_t id = studio.ready_instance("node-1", "tone");
    ASSERT_TRUE(studio.heard("[node-1] wrote 480 frames"));
    std::vector<float> sound;
    ASSERT_EQ(studio.manager->read_instance_audio(id, sound), 480u);
    ASSERT_TRUE(studio.manager->press_button(id, "spoil"));
    ASSERT_TRUE(studio.heard("[node-1] spoilt"));
    sound.clear();
    ASSERT_EQ(studio.manager->read_instance_audio(id, sound), 4u);
    EXPECT_EQ(sound, (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.5f, -0.25f}));
    EXPECT_EQ(studio.manager->instance_status(id)->audio_repairs,
              (ring::SampleRepairs{.silenced = 3, .clamped = 3}));
}

TEST(PluginManagerSound, AnAudioFilterGetsItsRingsAndAnswersThroughThem) {
    Studio studio(
        R"(info:{"id":"acme.test","sources":[{"id":"gain","filter":true,"schema":{"outputs":[{}]}}]})");
    const uint64_t id = studio.made("filter-1", "gain");
    ASSERT_TRUE(studio.heard("[filter-1] filter output of 4 channels"));
    ASSERT_TRUE(studio.heard("[filter-1] filter input"));
    auto rings = studio.manager->audio_filter_rings(id);
    ASSERT_TRUE(rings.has_value());
    EXPECT_EQ(rings->buses, 2u);
    std::vector<float> stereo;
    for (int i = 0; i < 480; ++i) {
        stereo.push_back(1.0f);
        stereo.push_back(-0.5f);
    }
    ring::write_ring(*rings->input, stereo, ring::monotonic_ns());
    std::vector<float> out;
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(rings->output->lock);
        ring::read_ring_available(rings->output->reader, out);
        return out.size() >= 480 * 4;
    }));
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], -0.25f);
    EXPECT_EQ(out[2], 0.0f);
    studio.host_says(id, FilterLayout{id, 3, 10'000'000'000});
    EXPECT_EQ(studio.manager->instance_filter_layout(id), (FilterLayoutRecord{3, 10'000'000'000}));
    EXPECT_EQ(studio.violations(), 0u);
}

TEST(PluginManagerSound, FeedsFollowTheSchemaAndTheValuesTheyName) {
    Studio studio(
        R"(info:{"id":"acme.test","sources":[{"id":"viz","schema":{"props":[)"
        R"({"type":"group","props":[{"type":"group","props":[{"key":"music","type":"noderef","audio_feed":true}]}]},)"
        R"({"key":"mic","type":"deviceref","audio_feed":true},)"
        R"({"key":7,"type":"noderef","audio_feed":true}]}}]})");
    const uint64_t id = studio.manager->ensure_plugin_instance(
        "node-1", plugin, "viz", R"({"music":{"t":"noderef","v":"src-9"}})");
    ASSERT_TRUE(studio.heard("[node-1] read 0 frames from \"music\""));
    ASSERT_TRUE(studio.heard("[node-1] read 0 frames from \"mic\""));
    auto feeds = studio.manager->audio_feeds();
    ASSERT_EQ(feeds.size(), 2u);
    std::sort(feeds.begin(), feeds.end(), [](auto& a, auto& b) { return a.key < b.key; });
    EXPECT_EQ(feeds[0].target, (FeedTarget{FeedTarget::Kind::device, ""}));
    EXPECT_EQ(feeds[1].target, (FeedTarget{FeedTarget::Kind::node, "src-9"}));
    EXPECT_EQ(ring::read_ring_header(feeds[1].ring->memory.bytes()).capacity, 4096u);
    EXPECT_EQ(feeds[1].ring->memory.size(), 32896u);
    EXPECT_EQ(feeds[1].instance, id);
    // What the audio cycle reads: the same feeds, published.
    auto published = plugin_audio_feeds();
    ASSERT_EQ(published.size(), 2u);
}

}  // namespace
}  // namespace tandra::plugin::manager

// The studio's host for remote control, as the server calls it: requests the window carries out
// reach its callback with their "op" and come back with its answer, while a request waits the
// window answers from another thread; the collections, the variables, the automations and the
// operations that need the preview work on a real core.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "automation/variables/session_variables.h"
#include "clock/renderer/card_inventory.h"
#include "control/host/collection_list.h"
#include "control/host/studio_control_host.h"
#include "control/window_requests.h"
#include "chat/chat_bus.h"
#include "ffi/chat/chat_control_slot.h"
#include "ffi/tests/c_interface_support.h"
#include "json/write.h"

namespace tandra {
namespace {

using control::HostAnswer;

std::string host_text(const HostAnswer& answer) {
    return answer ? json::to_compact_text(*answer) : "error: " + answer.error();
}

struct HostCall {
    uint64_t id = 0;
    std::string request;
};

// The window's callback: what it was handed.
struct HostWindow {
    std::mutex mutex;
    std::vector<HostCall> seen;

    static void callback(void* user, uint64_t id, const char* request) {
        auto* window = static_cast<HostWindow*>(user);
        std::lock_guard lock(window->mutex);
        window->seen.push_back({id, request});
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return seen.size();
    }
    HostCall at(size_t index) {
        std::lock_guard lock(mutex);
        return seen.at(index);
    }
};

// Counts the server's wake-ups.
class WakeCounter final : public RemoteServer {
  public:
    explicit WakeCounter(std::atomic<int>& wakes) : wakes_(wakes) {}
    json::Value status() override { return json::Object{{"running", true}}; }
    json::Value apply_settings(const json::Value&) override { return status(); }
    json::Value begin_pairing() override { return status(); }
    void cancel_pairing() override {}
    json::Value renew_local_token() override { return status(); }
    json::Value renew_relay_identity() override { return status(); }
    json::Value remove_device(const std::string&) override { return status(); }
    json::Value set_device_access(const std::string&, const json::Value&) override { return status(); }
    void core_attached(TandraCore*) override {}
    void wake() override { ++wakes_; }
    void stop() override {}

  private:
    std::atomic<int>& wakes_;
};

class StudioHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_remote_server_maker([this](const RemoteServerSetup&) {
            return std::make_shared<WakeCounter>(wakes);
        });
        ffi_testing::take(core_remote_start("/srv/host-test", "1.0", &HostWindow::callback, &window));
        auto made = control_host();
        ASSERT_TRUE(made);
        host = *made;
    }
    void TearDown() override {
        core_remote_stop();
        set_remote_server_maker(nullptr);
    }

    // Runs the operation on a server thread; the window answers `reply` to what it was sent.
    std::pair<std::string, std::string> forwarded(const std::function<HostAnswer()>& operation,
                                                  const char* reply = R"({"ok":true})") {
        const size_t before = window.count();
        auto answer = std::async(std::launch::async, operation);
        if (!poll_until([&] { return window.count() == before + 1; })) {
            return {"(not sent)", ""};
        }
        const HostCall call = window.at(before);
        core_remote_answer(call.id, reply);
        if (answer.wait_for(hang_limit) != std::future_status::ready) {
            return {call.request, "(no answer)"};
        }
        return {call.request, host_text(answer.get())};
    }

    std::atomic<int> wakes{0};
    HostWindow window;
    std::shared_ptr<control::ControlHost> host;
};

TEST_F(StudioHostTest, WindowOperationsReachTheWindowWithTheirOpAndEveryMember) {
    control::ControlHost& h = *host;
    struct Case {
        std::function<HostAnswer()> operation;
        std::string request;
    };
    const std::vector<Case> cases = {
        {[&] { return h.go_live(std::nullopt); }, R"({"destination":null,"op":"go_live"})"},
        {[&] { return h.go_live("orbisk"); }, R"({"destination":"orbisk","op":"go_live"})"},
        {[&] { return h.stop_stream(); }, R"({"op":"stop_stream"})"},
        {[&] { return h.add_destinations(std::nullopt); }, R"({"destination":null,"op":"add_destinations"})"},
        {[&] { return h.stop_destination("whip:0a1b2c3d4e5f"); },
         R"({"id":"whip:0a1b2c3d4e5f","op":"stop_destination"})"},
        {[&] { return h.reconnect_destination(""); }, R"({"id":"","op":"reconnect_destination"})"},
        {[&] { return h.request_recording(true); }, R"({"op":"record","start":true})"},
        {[&] { return h.set_recording(false, "vertical"); },
         R"({"canvas":"vertical","op":"record","start":false})"},
        {[&] { return h.set_virtual_camera(true); }, R"({"op":"vcam","start":true})"},
        {[&] { return h.set_ndi_output(false); }, R"({"op":"ndi","start":false})"},
        {[&] { return h.select_destination("platform:twitch"); },
         R"({"id":"platform:twitch","op":"select_destination"})"},
        {[&] { return h.set_orbisk_send(std::nullopt, 3u); },
         R"({"layers":3,"op":"orbisk_send","protocol":null})"},
        {[&] { return h.set_destination_audio("orbisk", "mix-2"); },
         R"({"audio_mix":"mix-2","id":"orbisk","op":"destination_audio"})"},
        {[&] { return h.set_monitor_bus(2, std::nullopt, std::nullopt, std::nullopt); },
         R"({"bus":2,"device":null,"enabled":null,"op":"monitor_bus","volume":null})"},
        {[&] { return h.set_monitor_bus(1, "hw:1", std::nan(""), true); },
         R"({"bus":1,"device":"hw:1","enabled":true,"op":"monitor_bus","volume":null})"},
        {[&] { return h.set_monitor_bus(1, std::nullopt, 0.5, false); },
         R"({"bus":1,"device":null,"enabled":false,"op":"monitor_bus","volume":0.5})"},
        {[&] { return h.request_replay_buffer(false); }, R"({"op":"replay","start":false})"},
        {[&] { return h.set_replay_buffer(true, std::nullopt); },
         R"({"canvas":null,"op":"replay","start":true})"},
        {[&] { return h.render_chat(json::Object{{"op", "x"}, {"rows", json::Array{1}}}); },
         R"({"op":"render_chat","rows":[1]})"},
        {[&] { return h.choose_graphics_cards(json::Object{{"card", "0000:01:00.0"}}); },
         R"({"choice":{"card":"0000:01:00.0"},"op":"gpu_choice"})"},
        {[&] { return h.choose_network_cards(json::Object{{"card", "eth0"}}); },
         R"({"choice":{"card":"eth0"},"op":"network_choice"})"},
    };
    for (const Case& one : cases) {
        const auto [request, answer] = forwarded(one.operation);
        EXPECT_EQ(request, one.request);
        EXPECT_EQ(answer, R"({"ok":true})") << one.request;
    }
}

TEST_F(StudioHostTest, TheWindowsRefusalIsTheOperationsErrorAndNoWindowFailsAtOnce) {
    EXPECT_EQ(forwarded([&] { return host->set_monitor_bus(7, std::nullopt, std::nullopt, std::nullopt); },
                        R"({"error":"Monitor bus must be 1 to 4."})")
                  .second,
              "error: Monitor bus must be 1 to 4.");
    EXPECT_EQ(forwarded([&] { return host->stop_stream(); }, R"({"error":3})").second, R"({"error":3})");
    core_remote_stop();
    const size_t sent = window.count();
    EXPECT_EQ(host_text(host->go_live(std::nullopt)), "error: Studio's window isn't ready");
    EXPECT_EQ(window.count(), sent);
}

// The window's answer comes from another thread while two calls wait; the host's other
// operations and the window's entries go on meanwhile.
TEST_F(StudioHostTest, TheWindowAnswersFromAnotherThreadWhileCallsWait) {
    auto live = std::async(std::launch::async, [&] { return host->go_live(std::nullopt); });
    auto record = std::async(std::launch::async, [&] { return host->request_recording(true); });
    ASSERT_TRUE(poll_until([&] { return window.count() == 2; }));
    core_remote_shell_state(R"({"destinations":[{"id":"orbisk"}],"viewers":{"kick":4}})");
    EXPECT_EQ(json::to_compact_text(json::Value(host->list_destinations())), R"([{"id":"orbisk"}])")
        << "the shell state is taken and read while the calls wait";
    std::thread answering([&] {
        for (size_t i = 0; i < 2; ++i) {
            const HostCall call = window.at(i);
            const bool is_live = call.request.find("go_live") != std::string::npos;
            core_remote_answer(call.id, is_live ? R"({"live":true})" : R"({"recording":true})");
        }
    });
    answering.join();
    ASSERT_EQ(live.wait_for(hang_limit), std::future_status::ready);
    ASSERT_EQ(record.wait_for(hang_limit), std::future_status::ready);
    EXPECT_EQ(host_text(live.get()), R"({"live":true})");
    EXPECT_EQ(host_text(record.get()), R"({"recording":true})");
    EXPECT_EQ(json::to_compact_text(json::Value(host->viewer_counts())), R"({"kick":4})");
}

TEST_F(StudioHostTest, CollectionsAreListedWithTheOpenOneMarkedAndOpenedThroughTheWindow) {
    ffi_testing::ScratchFolder data;
    const auto collections = data.path() / "collections";
    for (const char* name : {"c", "a"}) {
        std::filesystem::create_directories(collections / name);
        ffi_testing::write_file(collections / name / "collection.json", "{}");
    }
    std::filesystem::create_directories(collections / "not-one" / "collection.json");
    std::filesystem::create_directories(collections / "b");
    ffi_testing::CoreHandle core(core_open((collections / "b").c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    // An edit gives the new collection its file.
    ffi_testing::take(core_apply_transaction(
        core.get(), ffi_testing::ui_transaction(
                        "Scene", ffi_testing::create_scene("5b6f0d0e-8f51-4c39-9d4a-7c0f6a1e2b3c", "Show"))
                        .c_str()));
    ASSERT_EQ(core_save_now(core.get(), 5000), 1);
    ASSERT_TRUE(std::filesystem::is_regular_file(collections / "b" / "collection.json"));
    StudioControlHost collection_host(collections);

    const auto listed = [&] {
        std::string text;
        for (const control::CollectionEntry& entry : collection_host.list_collections()) {
            text += entry.key + (entry.open ? "*" : "") + " ";
        }
        return text;
    };
    EXPECT_EQ(listed(), "a b c ") << "no core attached: none is open";
    core_remote_attach(core.get(), nullptr);
    EXPECT_EQ(listed(), "a b* c ");

    const auto [request, answer] = forwarded([&] { return collection_host.switch_collection("c"); });
    EXPECT_EQ(request, R"({"dir":")" + (collections / "c").string() + R"(","op":"open_collection"})");
    EXPECT_EQ(answer, R"({"ok":true})");
    std::filesystem::remove_all(collections / "c");
    EXPECT_EQ(host_text(collection_host.switch_collection("c")), "error: that collection is gone");
}

TEST(CollectionFolderList, FoldersWithTheirOwnCollectionFileInPathOrder) {
    ffi_testing::ScratchFolder scratch;
    const auto collections = scratch.path() / "collections";
    const auto elsewhere = scratch.path() / "elsewhere";
    const auto collection = [](const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        ffi_testing::write_file(folder / "collection.json", "{}");
    };
    collection(collections / "b");
    collection(collections / "a");
    collection(collections / "default");
    collection(elsewhere / "default");
    collection(elsewhere / "show");
    std::filesystem::create_directories(elsewhere / "bare");
    std::filesystem::create_directories(collections / "folder-file" / "collection.json");
    std::filesystem::create_directories(collections / "linked");
    std::filesystem::create_symlink(collections / "a" / "collection.json",
                                    collections / "linked" / "collection.json");
    ffi_testing::write_file(collections / "loose.json", "{}");

    struct Case {
        std::optional<std::filesystem::path> open;
        std::string listed;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "a b Default collection "},
        {collections / "b", "a b* Default collection "},
        {elsewhere / "show", "a b Default collection show* "},
        {elsewhere / "default", "a b Default collection* show "},
        {elsewhere / "bare", "bare* a b Default collection show "},
        {collections / "b" / "", "a b* Default collection "},
    };
    for (const Case& one : cases) {
        std::string text;
        for (const CollectionFolder& entry : list_collection_folders(collections, one.open)) {
            text += entry.display_name + (entry.open ? "*" : "") + " ";
        }
        EXPECT_EQ(text, one.listed) << (one.open ? one.open->string() : "none open");
    }
    EXPECT_TRUE(list_collection_folders(scratch.path() / "missing", std::nullopt).empty());
}

TEST_F(StudioHostTest, ATextVariableIsSetThroughTheHostAndTheServerIsWoken) {
    const int before = wakes;
    EXPECT_EQ(host_text(host->set_variable("host test: lower third", "Ada Lovelace")), "null");
    EXPECT_EQ(host->session_variables().at("host test: lower third"), "Ada Lovelace");
    EXPECT_GT(wakes, before);
    EXPECT_EQ(host_text(host->set_variable("host test: lower third", std::nullopt)), "null");
    EXPECT_FALSE(host->session_variables().contains("host test: lower third"));
    EXPECT_EQ(host_text(host->set_variable("host test: never set", std::nullopt)), "null");
    EXPECT_EQ(host_text(host->set_variable("bad\nname", "x")),
              "error: \"bad\nname\" can't be a variable name (letters, digits, spaces and _ - . : only)");
}

TEST_F(StudioHostTest, OperationsOnTheCoreAnswerForThemselvesWithoutOne) {
    EXPECT_EQ(host_text(host->run_automation(Uuid{})), "error: automations are stopped");
    EXPECT_EQ(host_text(host->save_screenshot(json::Object{{"kind", "program"}}, std::nullopt, "", "", "")),
              "error: screenshots need the GPU preview running");
    EXPECT_EQ(json::to_compact_text(json::Value(host->transition_status())), R"({"error":null,"transitions":[]})");
    const control::OutputsStatus outputs = host->outputs_status();
    EXPECT_EQ(json::to_compact_text(outputs.clock), "{}");
    for (const json::Value* part : {&outputs.capture, &outputs.live, &outputs.recording,
                                    &outputs.virtual_camera, &outputs.ndi}) {
        EXPECT_TRUE(part->is_null());
    }

    // With a core but no preview, the automations run and a screenshot still needs the preview.
    auto core = ffi_testing::open_in_memory();
    core_remote_attach(core.get(), nullptr);
    EXPECT_EQ(host_text(host->run_automation(Uuid{})), "error: no such automation");
    EXPECT_EQ(host_text(host->save_screenshot(json::Object{{"kind", "program"}}, std::nullopt, "", "", "")),
              "error: screenshots need the GPU preview running");
}


// The "gpus" topic is asked every second: it reads the kept listing, where each fresh one made a
// graphics instance whose driver probe logged its warnings again.
TEST_F(StudioHostTest, TheCardsAskedEverySecondAreListedOnce) {
    auto core = ffi_testing::open_in_memory();
    core_remote_attach(core.get(), nullptr);
    const uint64_t before = card_listings_made();
    for (int ask = 0; ask < 100; ++ask) {
        EXPECT_TRUE(host->graphics_card_inventory()) << "ask " << ask;
    }
    EXPECT_LE(card_listings_made() - before, 1u);
}


// The shell's viewer counts and chat switches meet the chat bus of the open core.
TEST_F(StudioHostTest, ViewerCountsAndLitChatsJoinTheShellStateWithTheChatBus) {
    auto core = ffi_testing::open_in_memory();
    chat::ChatBus& bus = current_chat_control()->bus();
    bus.set_viewer_count(ChatPlatform::twitch, 9);
    for (ChatPlatform platform : {ChatPlatform::youtube, ChatPlatform::kick, ChatPlatform::twitch}) {
        bus.set_connection_state(platform, connections::Live{});
    }
    core_remote_shell_state(R"({"chat_off":["kick"],"viewers":{"kick":7,"twitch":5}})");
    EXPECT_EQ(json::to_compact_text(json::Value(host->viewer_counts())), R"({"kick":7,"twitch":9})");
    EXPECT_EQ(host->lit_chat_platforms(), (std::vector<std::string>{"twitch", "youtube"}));
    core_remote_shell_state(R"({"chat_off":[]})");
    EXPECT_EQ(host->lit_chat_platforms(), (std::vector<std::string>{"kick", "twitch", "youtube"}));
    bus.set_viewer_count(ChatPlatform::twitch, std::nullopt);
}

}  // namespace
}  // namespace tandra

// The service chat through the chat control with the service's chat client, over a connection
// double that notes what the client hands it.
#include <gtest/gtest.h>

#include "chat/control/chat_moderation.h"
#include "chat/control/chat_sending.h"
#include "chat/control/platform_actions.h"
#include "chat/control/clients/platform_clients.h"
#include "chat/orbisk/orbisk_chat_workers.h"
#include "control_fixture.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

using testing::poll_until;

// What the connection double was handed, and by whom.
struct Handed {
    std::mutex lock;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard guard(lock);
        lines.push_back(std::move(line));
    }
    bool has(const std::string& line) {
        std::lock_guard guard(lock);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

OrbiskConnector connection_double(std::shared_ptr<Handed> handed) {
    OrbiskConnector connector;
    connector.run_connection = [handed](const std::string& base, const std::string& token,
                                        const std::string& channel, ChatBus& bus,
                                        OrbiskWorkerContext& context) -> std::optional<std::string> {
        handed->add("connect " + base + " " + token + " " + channel);
        bus.set_connection_state(ChatPlatform::orbisk, connections::Live{});
        while (!stop_requested(context.stop)) {
            if (auto command = context.commands.try_recv()) {
                if (const auto* say = std::get_if<orbisk_commands::Say>(&*command)) {
                    handed->add("say " + say->text +
                                (say->reply_to ? " to " + say->reply_to->native_id : ""));
                } else if (const auto* gone = std::get_if<orbisk_commands::Delete>(&*command)) {
                    handed->add("delete " + gone->native_id);
                } else if (const auto* emit = std::get_if<orbisk_commands::Emit>(&*command)) {
                    handed->add("emit " + emit->event);
                }
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    };
    return connector;
}

bool service_worker_runs() { return testing::thread_runs("tandra-chat-orb"); }

TEST(ServiceChat, SendsModeratesAndPinsThroughTheServiceClientAndStopsOnClose) {
    auto handed = std::make_shared<Handed>();
    auto bus = std::make_shared<ChatBus>();
    MemorySecretStore store;
    CredentialSlots slots(store);
    ChatControlSetup setup;
    setup.bus = bus;
    setup.slots = &slots;
    setup.clients = platform_clients(connection_double(handed));
    setup.service_session = [] { return std::optional<ServiceSession>({"tok", "my-chan"}); };
    ChatControl control(std::move(setup));

    EXPECT_EQ(service_chat_sender(control), nullptr);
    ASSERT_EQ(control.connect_service_chat("https://service.example/api/"), std::nullopt);
    ASSERT_TRUE(poll_until([&] { return handed->has("connect https://service.example tok my-chan"); }));
    const std::shared_ptr<ServiceChat> sender = service_chat_sender(control);
    ASSERT_NE(sender, nullptr);

    ASSERT_TRUE(send_chat_to_platform(control, "orbisk", " hello ", ChatReplyTo{"m-1", "a", "e"}));
    const auto moderate = [&](std::string_view action, std::string_view arguments) {
        return moderate_chat(control, "orbisk", action, json::parse_json_value(arguments).value());
    };
    ASSERT_TRUE(moderate("ban", R"({"login":"Some One!"})"));
    ASSERT_TRUE(moderate("timeout", R"({"login":"x","seconds":0})"));
    ASSERT_TRUE(moderate("ban", R"({"login":"!!"})"));  // nothing left of the login: nothing sent
    ASSERT_TRUE(moderate("delete", R"({"native_id":"m-2"})"));
    ChatEvent message;
    message.native_id = "m-3";
    message.author = ChatAuthor{};
    message.author->id = "u-1";
    ASSERT_TRUE(pin_service_chat_message(control, "orbisk", message));
    ASSERT_TRUE(poll_until([&] {
        return handed->has("say hello to m-1") && handed->has("say /ban SomeOne") &&
               handed->has("say /timeout x 1") && handed->has("delete m-2") &&
               handed->has("emit pinMessage");
    }));

    EXPECT_TRUE(service_worker_runs());
    control.close();
    EXPECT_FALSE(service_worker_runs());
    const Result<void> after = send_chat_to_platform(control, "orbisk", "late", std::nullopt);
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().message, "Orbisk chat isn't connected");
    // The sender taken while connected outlives the connection: its commands fail.
    EXPECT_FALSE(sender->command("/raid someone", std::chrono::seconds(5)).has_value());
    EXPECT_EQ(service_chat_sender(control), nullptr);
}

TEST(ServiceChat, DoesNotOpenWithoutAConnection) {
    auto bus = std::make_shared<ChatBus>();
    MemorySecretStore store;
    CredentialSlots slots(store);
    ChatControlSetup setup;
    setup.bus = bus;
    setup.slots = &slots;
    setup.clients = platform_clients();
    ChatControl control(std::move(setup));
    EXPECT_EQ(control.connect_service_chat("https://service.example"),
              "Orbisk chat isn't available in this build yet");
    EXPECT_FALSE(control.service_chat());
    EXPECT_EQ(control.service_api_base(), "https://service.example");
}

}  // namespace
}  // namespace tandra::chat

// Compatibility requests that run one of the studio's own actions, through the real action
// executor and controller with the stand-in host: each reaches the action's body, which asks the
// studio window, and the compatibility answer is made from what that body really answers.

#include <gtest/gtest.h>

#include "control/catalog/executor.h"
#include "control/compat/mapping.h"
#include "control/compat/tests/messages.h"
#include "control/controller/session/controller.h"
#include "control/testing/fake_host.h"
#include "json/write.h"

namespace tandra::control::compat {
namespace {

// The studio's actions as the compatibility layer calls them, straight to the executor.
class ExecutorActions final : public NativeActions {
  public:
    explicit ExecutorActions(ActionContext context) : context_(std::move(context)) {}
    std::optional<std::optional<std::string>> scope(std::string_view) const override {
        return std::optional<std::string>("control");
    }
    std::expected<json::Value, NativeError> run(const std::string& caller, std::string_view id,
                                                const json::Value& params) override {
        CallerRecord record{.label = caller};
        ActionResult result = execute_action(context_, record, id, params);
        if (!result) {
            return std::unexpected(NativeError{result.error().code, result.error().message});
        }
        return std::move(*result);
    }
    std::optional<json::Value> catalog() const override { return std::nullopt; }

  private:
    ActionContext context_;
};

struct RoutedStudio {
    std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
    std::unique_ptr<Controller> controller = start_controller(host, nullptr);
    Session session;

    RoutedStudio() {
        auto studio = std::make_shared<Studio>();
        studio->host = host;
        studio->controller = controller->shared_core();
        studio->actions = std::make_shared<ExecutorActions>(
            ActionContext{.host = host, .controller = controller->shared_core()});
        session = new_session(studio, "", "");
        session.record->label = "obs-websocket:Deck";
    }
    std::string ask(std::string_view type, const char* data = nullptr) {
        const Outcome outcome = dispatch_request(session, type, data ? parsed(data) : json::Value());
        return outcome ? json::to_compact_text(*outcome)
                       : std::to_string(outcome.error().code) + " " + outcome.error().comment;
    }
    std::vector<std::string> calls(std::string_view operation) const {
        std::vector<std::string> seen;
        for (const testing::FakeCall& call : host->calls()) {
            if (call.operation == operation) {
                seen.push_back(json::to_compact_text(json::Value(call.arguments)));
            }
        }
        return seen;
    }
};

TEST(CompatNativeRoutes, OutputRequestsRunTheStudiosOwnActions) {
    RoutedStudio studio;
    studio.host->answer("set_virtual_camera", parsed(R"({"ok":true})"));
    EXPECT_EQ(studio.ask("StartVirtualCam"), "{}");
    EXPECT_EQ(studio.calls("set_virtual_camera"), std::vector<std::string>{"[true]"});

    studio.host->answer("outputs_status", parsed(R"({"recording":{"seconds":3}})"));
    studio.host->answer("set_recording", parsed(R"({"path":"/rec/show.mkv"})"));
    EXPECT_EQ(studio.ask("StopRecord"), R"({"outputPath":"/rec/show.mkv"})");
    EXPECT_EQ(studio.calls("set_recording"), std::vector<std::string>{"[false,null]"});

    studio.host->answer("pause_recording", std::unexpected(std::string("the recording is stopping")));
    EXPECT_EQ(studio.ask("PauseRecord"), "702 the recording is stopping");
}

TEST(CompatNativeRoutes, ACollectionSwitchRunsTheStudiosOwnAction) {
    RoutedStudio studio;
    studio.host->answer("list_collections",
                        parsed(R"([{"key":"c1","name":"Morning","open":true},{"key":"c2","name":"Late","open":false}])"));
    studio.host->answer("switch_collection", parsed(R"({"ok":true})"));
    EXPECT_EQ(studio.ask("SetCurrentSceneCollection", R"({"sceneCollectionName":"Late"})"), "{}");
    EXPECT_EQ(studio.calls("switch_collection"), std::vector<std::string>{R"(["c2"])"});
}

}  // namespace
}  // namespace tandra::control::compat

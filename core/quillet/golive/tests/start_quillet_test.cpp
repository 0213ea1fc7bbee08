// Going live over Quillet: the answers it gives before anything is started.

#include "quillet/golive/start_quillet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "json/text_reader.h"
#include "json/write.h"
#include "model/state/model_state.h"

namespace tandra::quillet {
namespace {

class Script final : public orbisk::ServiceClient {
  public:
    std::map<std::string, orbisk::ServiceAnswer> answers;
    std::vector<std::string> paths;
    orbisk::ServiceResult<orbisk::ServiceAnswer> call_service_api(
        std::string_view, std::string_view path, std::optional<json::Value>) override {
        paths.emplace_back(path);
        auto found = answers.find(std::string(path));
        return found != answers.end() ? found->second
                                      : orbisk::ServiceAnswer{404, json::Value(nullptr)};
    }
    orbisk::ServiceResult<std::string> account_user_id() override { return std::string("u1"); }
};

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value(nullptr);
}

EnvironmentRead no_environment() {
    return [](const char*) -> std::optional<std::string> { return std::nullopt; };
}

struct StartQuillet : ::testing::Test {
    live::LiveControl live;
    live::ProgramServices services;
    std::shared_ptr<Script> service = std::make_shared<Script>();

    void SetUp() override {
        services.model =
            std::make_shared<const ModelState>(new_collection(1920, 1080, 60, "Scene"));
    }
    void TearDown() override { quillet_service_source() = {}; }

    std::string start(std::string_view destination, bool vertical = false) {
        return json::to_compact_text(start_quillet_destination(live, services, parsed(destination),
                                                               vertical, no_environment()));
    }
};

TEST_F(StartQuillet, NobodySignedInAndNoTestIngestIsSignInFirst) {
    EXPECT_EQ(start(R"({"kind":"orbisk","protocol":"quillet"})"),
              R"({"error":"Sign in to Orbisk first."})");
    quillet_service_source() = [] { return std::shared_ptr<orbisk::ServiceClient>(); };
    EXPECT_EQ(start(R"({"kind":"orbisk","protocol":"quillet"})"),
              R"({"error":"Sign in to Orbisk first."})");
}

TEST_F(StartQuillet, OrbiskTakesTheHorizontalCanvasOnly) {
    quillet_service_source() = [this] { return service; };
    EXPECT_EQ(start(R"({"kind":"orbisk","protocol":"quillet"})", true),
              R"({"error":"Orbisk takes the horizontal canvas only."})");
    EXPECT_TRUE(service->paths.empty());
}

TEST_F(StartQuillet, EncoderOptionsThatDoNotReadAreRefusedBeforeTheAdmission) {
    quillet_service_source() = [this] { return service; };
    const std::string answer = start(R"({"kind":"orbisk","protocol":"quillet","x264":{"preset":7}})");
    EXPECT_EQ(answer.rfind(R"({"error":"x264 settings: )", 0), 0u) << answer;
    EXPECT_TRUE(service->paths.empty()) << "no admission was asked";
}

TEST_F(StartQuillet, ARefusedAdmissionIsTheAnswerAndNoTitleIsSent) {
    quillet_service_source() = [this] { return service; };
    service->answers["/streams/admission-quillet"] = {403, parsed(R"({"message":"Not today."})")};
    EXPECT_EQ(start(R"({"kind":"orbisk","protocol":"quillet","title":"T","category":"c"})"),
              R"({"error":"Not today."})");
    EXPECT_EQ(service->paths, (std::vector<std::string>{"/streams/admission-quillet"}));
}

TEST_F(StartQuillet, ATitleOfSpacesSendsNoTitleRequest) {
    quillet_service_source() = [this] { return service; };
    service->answers["/streams/admission-quillet"] = {
        200, parsed(R"({"publishUrl":"https://127.0.0.1:9","broadcastPath":"b"})")};
    services.model = std::make_shared<const ModelState>();  // no canvas: the start ends there
    EXPECT_EQ(start(R"({"kind":"orbisk","protocol":"quillet","title":"  ","category":"c"})"),
              R"({"error":"no canvas"})");
    ASSERT_TRUE(pending_end_calls().wait_until_none(std::chrono::steady_clock::now() +
                                                    std::chrono::seconds(30)));
    ASSERT_GE(service->paths.size(), 1u);
    for (const std::string& path : service->paths) {
        EXPECT_NE(path, "/users/me/stream-info");
    }
    EXPECT_EQ(service->paths.back(), "/streams/stop-quillet") << "the end notice was sent";
}

TEST_F(StartQuillet, OnlyOrbiskOverQuilletIsTakenHere) {
    EXPECT_TRUE(is_quillet_destination(parsed(R"({"kind":"orbisk","protocol":"quillet"})")));
    EXPECT_FALSE(is_quillet_destination(parsed(R"({"kind":"orbisk","protocol":"whip"})")));
    EXPECT_FALSE(is_quillet_destination(parsed(R"({"kind":"orbisk"})")));
    EXPECT_FALSE(is_quillet_destination(parsed(R"({"kind":"custom","protocol":"quillet"})")));
    EXPECT_FALSE(is_quillet_destination(parsed("[]")));
}

}  // namespace
}  // namespace tandra::quillet

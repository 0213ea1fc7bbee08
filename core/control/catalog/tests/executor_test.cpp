// The executor's checks before an action runs: each failure's code and exact message, in the
// order the checks run, and the answer for a catalog method whose action is not built.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/catalog/executor.h"
#include "control/catalog/tests/catalog_test_support.h"
#include "control/testing/fake_host.h"

namespace tandra::control {
namespace {

using catalog_tests::parse;

struct Outcome {
    int32_t code = 0;
    std::string message;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << outcome.code << " " << outcome.message;
}

class Executor : public ::testing::Test {
  protected:
    Outcome run(std::string_view method, std::string_view params) {
        CallerRecord caller{.label = "api:test"};
        ActionResult result = execute_action(context_, caller, method, parse(params));
        if (result) {
            return Outcome{0, "answered"};
        }
        return Outcome{result.error().code, result.error().message};
    }

    std::shared_ptr<testing::FakeHost> host_ = std::make_shared<testing::FakeHost>();
    ActionContext context_{.host = host_, .controller = nullptr};
};

const std::string no_action = "no action \"";

TEST_F(Executor, RefusesWithTheCodeAndMessageOfTheFirstCheckThatFails) {
    struct Case {
        std::string_view method;
        std::string_view params;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"scene.switch", "{}", {-32602, "scene.switch needs \"scene\": The scene to put on air."}},
        {"scene.switch",
         "{\"scene\":null}",
         {-32602, "scene.switch needs \"scene\": The scene to put on air."}},
        {"SCENE.SWITCH", "{}", {-32010, "no action \"SCENE.SWITCH\" (catalog.list has them all)"}},
        {"scene.switch ",
         "null",
         {-32010, "no action \"scene.switch \" (catalog.list has them all)"}},
        {"scene.switch", "[]", {-32602, "params must be an object"}},
        {"scene.switch", "\"Intro\"", {-32602, "params must be an object"}},
        {"scene.next", "{\"x\":1}", {-32602, "scene.next has no parameter \"x\" (it takes: none)"}},
        // An unknown member is reported before a missing parameter.
        {"scene.switch",
         "{\"x\":1}",
         {-32602,
          "scene.switch has no parameter \"x\" (it takes: scene, transition, duration_ms, "
          "reverse)"}},
        {"scene.switch",
         "{\"scene\":\"   \"}",
         {-32602, "\"scene\" must be an id or a name (a string)"}},
        {"scene.switch",
         "{\"scene\":\"\\u3000\\t\"}",
         {-32602, "\"scene\" must be an id or a name (a string)"}},
        {"scene.switch", "{\"scene\":7}", {-32602, "\"scene\" must be an id or a name (a string)"}},
        {"scene.switch",
         "{\"scene\":\"Intro\",\"duration_ms\":5.0}",
         {-32602, "\"duration_ms\" must be a whole number from 0 to 20000"}},
        {"scene.switch",
         "{\"scene\":\"Intro\",\"duration_ms\":20001}",
         {-32602, "\"duration_ms\" must be a whole number from 0 to 20000"}},
        {"scene.switch",
         "{\"scene\":\"Intro\",\"duration_ms\":18446744073709551615}",
         {-32602, "\"duration_ms\" must be a whole number from 0 to 20000"}},
        {"scene.switch",
         "{\"scene\":\"Intro\",\"reverse\":\"yes\"}",
         {-32602, "\"reverse\" must be true or false"}},
        {"layer.visibility",
         "{\"layer\":2.0}",
         {-32602, "\"layer\" must be a layer's id or name (a string) or its per-scene number"}},
        {"layer.visibility",
         "{\"layer\":0}",
         {-32602, "\"layer\" must be a layer's id or name (a string) or its per-scene number"}},
        {"layer.visibility",
         "{\"layer\":2.5}",
         {-32602, "\"layer\" must be a layer's id or name (a string) or its per-scene number"}},
        {"layer.visibility",
         "{\"layer\":3,\"mode\":\"Show\"}",
         {-32602, "\"mode\" must be one of show, hide, toggle"}},
        {"layer.opacity",
         "{\"layer\":3,\"percent\":100.5}",
         {-32602, "\"percent\" must be a number from 0 to 100"}},
        {"media.speed",
         "{\"source\":\"Clip\",\"step\":4.5}",
         {-32602, "\"step\" must be a number from -4 to 4"}},
        {"layer.copy_style",
         "{\"from\":1,\"to\":2,\"parts\":[\"crop\",\"size\"]}",
         {-32602,
          "\"parts\" must be a list of all_style, border, border_shape, corners, effects, crop, "
          "transform, blend, transitions"}},
        {"layer.copy_style",
         "{\"from\":1,\"to\":2,\"parts\":\"crop\"}",
         {-32602,
          "\"parts\" must be a list of all_style, border, border_shape, corners, effects, crop, "
          "transform, blend, transitions"}},
        {"scene.switch",
         "{\"scene\":\"Intro\",\"transition\":7}",
         {-32602, "\"transition\" must be text"}},
        {"source.merge",
         "{\"keep\":\"A\",\"merge\":[\"B\",3],\"confirm\":true}",
         {-32602, "\"merge\" must be a list of text"}},
        // "confirm" is asked for even before the required parameters that come ahead of it.
        {"stream.stop", "{}", {-32012, "stream.stop needs \"confirm\": true"}},
        {"stream.stop", "{\"confirm\":null}", {-32012, "stream.stop needs \"confirm\": true"}},
        {"stream.stop", "{\"confirm\":1}", {-32602, "\"confirm\" must be true or false"}},
        {"source.delete_everywhere",
         "{\"source\":\"Cam\"}",
         {-32012, "source.delete_everywhere needs \"confirm\": true"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.method, c.params), c.outcome) << c.method << " " << c.params;
    }
}

TEST_F(Executor, ParamsThatPassTheChecksReachTheMethodsAction) {
    struct Case {
        std::string_view method;
        std::string_view params;
        bool built;  // its action runs, and finds no collection open
        // What the action itself answers, when it refuses before looking for a collection.
        std::optional<Outcome> own = std::nullopt;
    };
    for (const Case& c : std::vector<Case>{
             {"scene.switch",
              "{\"scene\":\"Intro\",\"duration_ms\":300,\"reverse\":false}",
              true},
             {"scene.switch", "{\"scene\":\"Intro\"}", true},
             {"scene.next", "null", true},
             {"scene.next", "{}", true},
             {"scene.refresh", "{\"scene\":null}", true},
             {"layer.visibility", "{\"layer\":3,\"scene\":\"Intro\",\"mode\":\"hide\"}", true},
             {"layer.opacity", "{\"layer\":\"x\",\"percent\":5}", true},
             {"layer.opacity", "{\"layer\":\"x\",\"percent\":5.0}", true},
             {"layer.copy_style", "{\"from\":1,\"to\":2,\"parts\":[]}", true},
             // "confirm": false passes the catalog's checks; the action refuses it.
             {"stream.stop", "{\"confirm\":false}", true,
              Outcome{-32012, "ending the stream needs \"confirm\": true"}},
             {"raw.transaction", "{\"commands\":[{\"cmd\":\"set_vcam_scene\"}]}", true},
             {"filter.set",
              "{\"filter\":\"Blur\",\"setting\":\"size\",\"value\":{\"any\":1}}",
              true},
         }) {
        const Outcome reached = c.own    ? *c.own
                                : c.built ? Outcome{-32015, "no collection is open"}
                                    : Outcome{-32010, no_action + std::string(c.method) + "\""};
        EXPECT_EQ(run(c.method, c.params), reached) << c.method << " " << c.params;
    }
}

TEST(ActionErrors, TheMakersGiveTheirCodesAndFixedTexts) {
    struct Case {
        ActionResult result;
        Outcome outcome;
    };
    for (const Case& c : std::vector<Case>{
             {no_canvas_error(), {-32015, "no canvas"}},
             {still_needs_scene_error(), {-32602, "a still of a scene needs scene"}},
             {still_needs_picture_error(), {-32602, "into picture needs picture"}},
             {param_type_error("speed", "a number from 0.25 to 4"),
              {-32602, "\"speed\" must be a number from 0.25 to 4"}},
             {refused_error("the window said no"), {-32014, "the window said no"}},
             {action_error(-32012, "ending the stream needs \"confirm\": true"),
              {-32012, "ending the stream needs \"confirm\": true"}},
         }) {
        ASSERT_FALSE(c.result);
        EXPECT_EQ((Outcome{c.result.error().code, c.result.error().message}), c.outcome);
        EXPECT_FALSE(c.result.error().data);
    }
}

TEST_F(Executor, ATextLimitCountsCharactersNotBytes) {
    // "transition" takes at most 120 characters.
    auto switch_with = [&](const std::string& repeated, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text += repeated;
        }
        return run("scene.switch", "{\"scene\":\"Intro\",\"transition\":\"" + text + "\"}");
    };
    // Within the limit the request reaches the action, which finds no collection open.
    const Outcome reached{-32015, "no collection is open"};
    const Outcome over{-32602, "\"transition\" must be at most 120 characters"};
    EXPECT_EQ(switch_with("a", 120), reached);
    EXPECT_EQ(switch_with("\xe6\x97\xa5", 120), reached);      // 360 bytes
    EXPECT_EQ(switch_with("\xf0\x9f\x8e\xac", 120), reached);  // 480 bytes
    EXPECT_EQ(switch_with("a", 121), over);
    EXPECT_EQ(switch_with("\xe6\x97\xa5", 121), over);
}

TEST_F(Executor, AnEncoderSettingForAnOrbiskDestinationIsRefusedBeforeTheOtherChecks) {
    host_->answer("list_destinations",
                  parse("[{\"id\":\"d1\",\"kind\":\"rtmp\",\"name\":\"Backup\",\"selected\":false},"
                        "{\"id\":\"d2\",\"kind\":\"orbisk\",\"name\":\"Orbisk Main\","
                        "\"selected\":true}]"));
    const std::string refusal_tail =
        "\": Orbisk's encode is set by Studio and can't be overridden (no resolution, frame "
        "rate, bitrate, encoder, codec or ingest)";
    struct Case {
        std::string_view method;
        std::string_view params;
        Outcome outcome;
    };
    for (const Case& c : std::vector<Case>{
             // The selected destination is Orbisk's; the first key in the fixed order is named.
             {"stream.golive", "{\"codec\":\"h264\",\"fps\":60}", {-32602, "\"fps" + refusal_tail}},
             {"destination.start",
              "{\"destination\":\"  orbisk MAIN \",\"ingest\":\"x\"}",
              {-32602, "\"ingest" + refusal_tail}},
             {"destination.start",
              "{\"destination\":\"d2\",\"bitrate_kbps\":6000}",
              {-32602, "\"bitrate_kbps" + refusal_tail}},
             // Another destination's request meets the unknown-member check instead.
             {"stream.golive",
              "{\"destination\":\"d1\",\"fps\":60}",
              {-32602, "stream.golive has no parameter \"fps\" (it takes: destination)"}},
             {"destination.start",
              "{\"destination\":\"nobody\",\"fps\":60}",
              {-32602, "destination.start has no parameter \"fps\" (it takes: destination)"}},
         }) {
        EXPECT_EQ(run(c.method, c.params), c.outcome) << c.method << " " << c.params;
    }
}

}  // namespace
}  // namespace tandra::control

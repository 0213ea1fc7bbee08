#include <gtest/gtest.h>

#include <string>

#include "model/records/transitions/move_item.h"
#include "model/records/transitions/transition.h"
#include "values/tests/package_records_support.h"

namespace tandra::bundle {
namespace {

using testing::expect_package_reads;
using testing::expect_package_round_trip;
using testing::package_record;
using testing::package_text;

TEST(PackageTransitions, MembersInByteOrderWithTheKindsAmongThem) {
    const Transition swipe = package_record<Transition>(
        R"({"type":"swipe","direction":"up","swipe_in":true,"duration_ms":300,"name":"Up",)"
        R"("reverse":true,"easing":{"curve":"linear","mode":"in"}})");
    const std::string text = package_text(swipe);
    EXPECT_LT(text.find("\"direction\""), text.find("\"duration_ms\"")) << text;
    EXPECT_LT(text.find("\"duration_ms\""), text.find("\"easing\"")) << text;
    EXPECT_LT(text.find("\"easing\""), text.find("\"name\"")) << text;
    EXPECT_LT(text.find("\"name\""), text.find("\"reverse\"")) << text;
    EXPECT_LT(text.find("\"reverse\""), text.find("\"swipe_in\"")) << text;
    EXPECT_LT(text.find("\"swipe_in\""), text.find("\"type\"")) << text;
    expect_package_round_trip(swipe);

    EXPECT_EQ(package_text(package_record<Transition>(R"({"type":"slide","duration_ms":5})")),
              R"({"direction":"left","duration_ms":5,"type":"slide"})");
}

TEST(PackageTransitions, KindsLeaveOutWhatTheyDoNotHold) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"type":"cut","duration_ms":0,"color":"red"})", R"({"duration_ms":0,"type":"cut"})"},
        {R"({"type":"layer_by_layer","duration_ms":0})", R"({"duration_ms":0,"type":"layer_by_layer"})"},
        {R"({"type":"layer_by_layer","duration_ms":0,"glide":false,"nested":true})",
         R"({"duration_ms":0,"glide":false,"nested":true,"type":"layer_by_layer"})"},
    };
    for (const auto& [input, written] : cases) {
        EXPECT_EQ(package_text(package_record<Transition>(input)), written) << input;
    }
    const std::string shader = package_text(
        package_record<Transition>(R"({"type":"shader","duration_ms":0,"path":"a.glsl"})"));
    EXPECT_EQ(shader.find("\"settings\""), std::string::npos) << shader;
    const std::string pack =
        package_text(package_record<Transition>(R"({"type":"pack","duration_ms":0,"pack":"p","id":"i"})"));
    EXPECT_EQ(pack.find("\"params\""), std::string::npos) << pack;
}

TEST(PackageTransitions, KindsByNameOrIndex) {
    expect_package_reads<Transition>({
        {R"({"type":3,"duration_ms":1})", R"(ok {"type":"slide","direction":"left","duration_ms":1})"},
        {R"({"type":12,"duration_ms":1})", "invalid value: integer `12`, expected variant index 0 <= i < 12"},
        {R"([["cut"],1])", "invalid type: sequence, expected struct Transition"},
        {R"({"duration_ms":1})", "missing field `type`"},
    });
    expect_package_reads<MoveItem>({
        {"[]", R"(ok {"skip":false})"},
        {R"({"path":{"kind":"arc","bend":0.5}})", R"(ok {"skip":false,"path":{"kind":"arc","bend":0.5}})"},
    });
    EXPECT_EQ(package_text(MoveItem{}), R"({"skip":false})");
}

}  // namespace
}  // namespace tandra::bundle

#include <gtest/gtest.h>

#include <string>

#include "bundle/records/documents/manifest.h"
#include "model/records/transitions/stinger_point.h"
#include "model/records/values/easing.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/values/property_value.h"
#include "values/tests/package_records_support.h"

namespace tandra::bundle {
namespace {

using testing::expect_package_reads;
using testing::package_outcome;

TEST(PackageEnumerations, NamesAreMatchedExactly) {
    EXPECT_EQ(package_outcome<EaseMode>(R"("in_out")"), R"(ok "in_out")");
    for (const char* near : {R"("In_out")", R"("in-out")", R"("in out")", R"("")"}) {
        EXPECT_NE(package_outcome<EaseMode>(near).rfind("unknown variant", 0), std::string::npos) << near;
    }
    EXPECT_EQ(package_outcome<LayerEase>(R"("ease_in_out")"), R"(ok "ease_in_out")");
    EXPECT_NE(package_outcome<Curve>(R"("ease_in_out")").rfind("unknown variant", 0), std::string::npos);
    for (const char* both : {R"("linear")", R"("back")"}) {
        EXPECT_EQ(package_outcome<LayerEase>(both), std::string("ok ") + both);
        EXPECT_EQ(package_outcome<Curve>(both), std::string("ok ") + both);
    }
    expect_package_reads<LeftOutReason>({
        {R"("too_large")", R"(ok "too_large")"},
        {R"("too_larger")", "unknown variant `too_larger`, expected one of `missing`, `too_large`, `unreadable`"},
        {R"("")", "unknown variant ``, expected one of `missing`, `too_large`, `unreadable`"},
    });
    expect_package_reads<GlideSettle>({
        {R"({"soft":null})", R"(ok "soft")"},
        {R"({"soft":1})", "invalid type: integer `1`, expected unit"},
        {R"({"soft":null,"none":null})", "invalid value: map, expected map with a single key"},
    });
    expect_package_reads<Easing>({
        {R"({"curve":"sine","mode":"in_out"})", R"(ok {"curve":"sine","mode":"in_out"})"},
        {R"({"curve":"sine"})", "missing field `mode`"},
        {R"(["back","out"])", R"(ok {"curve":"back","mode":"out"})"},
        {R"(["back"])", "invalid length 1, expected struct Easing with 2 elements"},
    });
}

TEST(PackageEnumerations, WordsSharedBetweenFamilies) {
    EXPECT_EQ(package_outcome<OutputEvent>(R"("recovered")"), R"(ok "recovered")");
    EXPECT_NE(package_outcome<OutputEvent>(R"("Recovered")").find("expected one of"), std::string::npos);
    EXPECT_EQ(package_outcome<Compare>(R"("contains")"), R"(ok "contains")");
    EXPECT_EQ(package_outcome<TextMatch>(R"("contains")"), R"(ok "contains")");
    EXPECT_EQ(package_outcome<WordsMode>(R"("contains")"), R"(ok "contains")");
    EXPECT_EQ(package_outcome<TextMatch>(R"("is")"), R"(ok "is")");
    EXPECT_NE(package_outcome<WordsMode>(R"("is")").rfind("unknown variant", 0), std::string::npos);
    EXPECT_EQ(package_outcome<WordsMode>(R"("exact")"), R"(ok "exact")");
    EXPECT_NE(package_outcome<TextMatch>(R"("exact")").rfind("unknown variant", 0), std::string::npos);
    EXPECT_EQ(package_outcome<DetectStop>(R"("none")"), R"(ok "none")");
    EXPECT_NE(package_outcome<DetectStart>(R"("none")").rfind("unknown variant", 0), std::string::npos);
    EXPECT_NE(package_outcome<DetectStop>(R"("all")").rfind("unknown variant", 0), std::string::npos);
    for (const char* both : {R"("iris")", R"("blinds")"}) {
        EXPECT_EQ(package_outcome<Effect>(both), std::string("ok ") + both);
        EXPECT_EQ(package_outcome<WipeShape>(both), std::string("ok ") + both);
    }
    EXPECT_EQ(package_outcome<WipeShape>(R"("box")"), R"(ok "box")");
    EXPECT_NE(package_outcome<Effect>(R"("box")").rfind("unknown variant", 0), std::string::npos);
    EXPECT_EQ(package_outcome<Effect>(R"("barn_doors")"), R"(ok "barn_doors")");
    EXPECT_NE(package_outcome<WipeShape>(R"("barn_doors")").rfind("unknown variant", 0), std::string::npos);
    EXPECT_EQ(package_outcome<Value>(R"({"t":"rect","v":[0,0,1,1]})").rfind("ok ", 0), 0U);
    EXPECT_EQ(package_outcome<Value>(R"({"t":"url","v":"https://a"})"), R"(ok {"t":"url","v":"https://a"})");
    EXPECT_NE(package_outcome<Value>(R"({"t":"string","v":"a"})").find("`node_ref`, `opaque`"), std::string::npos);
    EXPECT_NE(package_outcome<TransitionPoint>(R"({"unit":"frames","at":3})").rfind("ok ", 0), std::string::npos);
    EXPECT_EQ(package_outcome<TransitionPoint>(R"({"unit":"seconds","at":3})"),
              "unknown variant `seconds`, expected `ms` or `frames`");
}

}  // namespace
}  // namespace tandra::bundle

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/automation/condition.h"
#include "model/automation/detector_reference.h"
#include "model/automation/expression.h"
#include "model/automation/rule.h"
#include "model/automation/step.h"
#include "model/automation/trigger.h"
#include "values/tests/package_records_support.h"

namespace tandra::bundle {
namespace {

using testing::expect_package_reads;
using testing::expect_package_round_trip;
using testing::package_record;
using testing::package_text;

const std::string rule_head =
    R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"Go","enabled":true,"steps":[])";

TEST(PackageAutomation, RulesWriteWhatTheyHoldInByteOrder) {
    const Rule plain = package_record<Rule>(rule_head + R"(,"trigger":{"kind":"manual","x":1}})");
    EXPECT_EQ(package_text(plain),
              R"({"concurrency":"restart","enabled":true,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
              R"("name":"Go","put_back":true,"steps":[],"trigger":{"kind":"manual"}})");
    Rule full = plain;
    full.leave_user_changes = false;
    full.hotkey = "F1";
    full.imported_from = "pack";
    full.else_steps.push_back(package_record<Step>(R"({"kind":"stop"})"));
    const std::string text = package_text(full);
    const char* order[] = {"concurrency", "else_steps", "enabled", "hotkey", "id", "imported_from",
                           "leave_user_changes", "name", "put_back", "steps", "trigger"};
    size_t at = 0;
    for (const char* member : order) {
        const size_t found = text.find(std::string("\"") + member + "\"");
        ASSERT_NE(found, std::string::npos) << member << " in " << text;
        EXPECT_GE(found, at) << member << " in " << text;
        at = found;
    }
    expect_package_round_trip(full);
}

TEST(PackageAutomation, StepsTriggersAndDetectorReferences) {
    expect_package_reads<Step>({
        {R"({"kind":"for","ms":5})", "missing field `action`"},
        {R"({"kind":"newer_kind","b":[2],"a":{"y":1}})", R"(ok {"a":{"y":1},"b":[2],"kind":"newer_kind"})"},
        {R"({"kind":"screenshot","of":{"kind":"program"},"save":{"format":"png","size":"original"}})",
         R"(ok {"kind":"screenshot","of":{"kind":"program"}})"},
    });
    expect_package_reads<std::vector<Rule>>({
        {R"(["x"])", "invalid type: string \"x\", expected struct Rule"},
    });
    expect_package_reads<Reference>({
        {R"({"kind":"sound"})", "unknown variant `sound`, expected `image` or `words`"},
    });
    const Trigger in_front =
        package_record<Trigger>(R"({"kind":"app_in_front","program":"   ","title":"Game"})");
    EXPECT_EQ(package_text(in_front).find("\"program\""), std::string::npos) << package_text(in_front);
}

// An arithmetic expression as a list is its operator, then left and right; a comparison names
// its members.
TEST(PackageAutomation, ExpressionsAndComparisons) {
    const Expression sum =
        package_record<Expression>(R"(["arithmetic","divide",["literal",["number",1]],["reference","a"]])");
    EXPECT_EQ(package_text(sum),
              R"({"kind":"arithmetic","left":{"kind":"literal","value":{"type":"number","value":1.0}},)"
              R"("operator":"divide","right":{"kind":"reference","name":"a"}})");
    const tandra::Test compare = package_record<tandra::Test>(
        R"({"kind":"compare","left":["reference","a"],"operator":"less_than","right":["template","b"]})");
    EXPECT_EQ(package_text(compare),
              R"({"kind":"compare","left":{"kind":"reference","name":"a"},"operator":"less_than",)"
              R"("right":{"kind":"template","text":"b"}})");
    expect_package_round_trip(compare);
    expect_package_reads<tandra::Test>({
        {R"({"kind":"compare","left":["reference","a"],"operator":"like","right":["reference","b"]})",
         "unknown variant `like`, expected one of `equals`, `not_equals`, `contains`, `greater_than`, "
         "`less_than`, `matches_regex`"},
    });
}

}  // namespace
}  // namespace tandra::bundle

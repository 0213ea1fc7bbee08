// The network cards and the studio-wide card choice through the C interface: what a choice sets
// is what the card list reports after it, and a refused choice changes nothing.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string take_network_text(char* text) {
    std::string copy = text ? text : "(null)";
    core_free_string(text);
    return copy;
}

// The card list's "choice", compact.
std::string listed_network_choice() {
    const std::string list = take_network_text(core_network_cards());
    auto parsed = json::parse_json_value(list);
    EXPECT_TRUE(parsed && parsed->find("choice") != nullptr) << list;
    return parsed && parsed->find("choice") ? json::to_compact_text(*parsed->find("choice")) : list;
}

// The choice is the process's: every test leaves it on Automatic for the tests after it.
class CNetworkChoice : public ::testing::Test {
  protected:
    void TearDown() override {
        core_free_string(core_set_network_choice(R"({"preferred":"auto","backup":"none"})"));
    }
};

TEST_F(CNetworkChoice, TheCardListReportsTheChoiceTakenAndKeepsItThroughARefusal) {
    const struct {
        const char* request;
        const char* answer;
        const char* listed;  // the card list's choice after it
    } steps[] = {
        {R"({"preferred":{"key":"eth7","name":"Cable"},"backup":{"key":"wlan7","name":"Air"}})",
         R"({"applies":"next_connection","choice":{"backup":{"key":"wlan7","name":"Air"},)"
         R"("preferred":{"key":"eth7","name":"Cable"}}})",
         R"({"backup":{"key":"wlan7","name":"Air"},"preferred":{"key":"eth7","name":"Cable"}})"},
        {R"({"preferred":{"key":""}})", R"({"error":"the preferred card needs a key or a name"})",
         R"({"backup":{"key":"wlan7","name":"Air"},"preferred":{"key":"eth7","name":"Cable"}})"},
        {R"({"preferred":"eth7","backup":"eth7"})",
         R"({"applies":"next_connection","choice":{"backup":"none","preferred":)"
         R"({"key":"eth7","name":""}}})",
         R"({"backup":"none","preferred":{"key":"eth7","name":""}})"},
        {R"({"preferred":"eth7","backup":5})", R"({"error":"the backup card isn't readable"})",
         R"({"backup":"none","preferred":{"key":"eth7","name":""}})"},
        {R"({"preferred":"Automatic","backup":{"key":"wlan7"}})",
         R"({"applies":"next_connection","choice":{"backup":"none","preferred":"auto"}})",
         R"({"backup":"none","preferred":"auto"})"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(take_network_text(core_set_network_choice(step.request)), step.answer) << step.request;
        EXPECT_EQ(listed_network_choice(), step.listed) << step.request;
    }
}

TEST_F(CNetworkChoice, ARequestThatIsNotAChoiceIsRefused) {
    EXPECT_EQ(take_network_text(core_set_network_choice(nullptr)), R"({"error":"bad arguments"})");
    EXPECT_EQ(take_network_text(core_set_network_choice("\xff")), R"({"error":"bad arguments"})");
    const std::string not_json = take_network_text(core_set_network_choice("{\"preferred\":"));
    EXPECT_EQ(not_json.rfind(R"({"error":")", 0), 0u) << not_json;
}

TEST_F(CNetworkChoice, TheLoopbackCardIsNeverListed) {
    const std::string list = take_network_text(core_network_cards());
    auto parsed = json::parse_json_value(list);
    ASSERT_TRUE(parsed && parsed->find("cards") && parsed->find("cards")->is_array()) << list;
    for (const json::Value& card : *parsed->find("cards")->if_array()) {
        const json::Value* key = card.find("key");
        ASSERT_TRUE(key && key->is_string()) << list;
        EXPECT_NE(*key->if_string(), "lo") << list;
        for (const char* flag : {"streams", "up"}) {
            EXPECT_TRUE(card.find(flag) && card.find(flag)->if_bool()) << flag << " in " << list;
        }
    }
}

}  // namespace
}  // namespace tandra

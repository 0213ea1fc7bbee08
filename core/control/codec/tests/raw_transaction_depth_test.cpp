// A raw transaction is one message: its own levels, its commands', its rules' and every nested
// condition's count against one allowance of 127, also when its value was built in code (as the
// compatibility layer's decoder builds one) rather than parsed from text.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "control/codec/raw_transaction.h"
#include "json/text_reader.h"

namespace tandra::control {
namespace {

const std::string id = "0190f3a2-7c1e-7abc-8def-0123456789ab";

json::Value not_chain(int levels) {
    json::Value v = json::Object{{"kind", "muted"}, {"source", id}};
    for (int i = 1; i < levels; ++i) {
        json::Object not_;
        not_.emplace("kind", "not");
        not_.emplace("condition", std::move(v));
        v = std::move(not_);
    }
    return v;
}

// {"commands": [{"cmd": "create_rule", "rule": {..., "only_if": condition}}]}: the condition
// stands at the fifth level.
json::Value transaction_with(json::Value condition) {
    json::Object rule;
    rule.emplace("id", id);
    rule.emplace("name", "Deep");
    rule.emplace("enabled", true);
    rule.emplace("trigger", json::Object{{"kind", "manual"}});
    rule.emplace("steps", json::Array{});
    rule.emplace("only_if", std::move(condition));
    json::Object command;
    command.emplace("cmd", "create_rule");
    command.emplace("rule", std::move(rule));
    json::Array commands;
    commands.push_back(std::move(command));
    json::Object params;
    params.emplace("commands", std::move(commands));
    return params;
}

TEST(RawTransactionDepth, OneAllowanceForTheWholeRequest) {
    EXPECT_TRUE(read_raw_transaction(transaction_with(not_chain(120))).has_value());
    EXPECT_TRUE(read_raw_transaction(transaction_with(not_chain(123))).has_value());
    for (int levels : {124, 200, 1000}) {
        auto read = read_raw_transaction(transaction_with(not_chain(levels)));
        ASSERT_FALSE(read.has_value()) << levels;
        EXPECT_EQ(read.error(), "recursion limit exceeded") << levels;
    }
}

TEST(RawTransactionDepth, ParsedTextStopsWhereTheParserDoes) {
    // The same request as text: the parser itself refuses a 128th level.
    std::string chain;
    for (int i = 1; i < 123; ++i) {
        chain += R"({"kind":"not","condition":)";
    }
    chain += R"({"kind":"muted","source":")" + id + R"("})" + std::string(122, '}');
    const std::string text = R"({"commands":[{"cmd":"create_rule","rule":{"id":")" + id +
                             R"(","name":"Deep","enabled":true,"trigger":{"kind":"manual"},)" +
                             R"("steps":[],"only_if":)" + chain + "}}]}";
    auto parsed = json::parse_json_value(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(read_raw_transaction(*parsed).has_value());
    auto deeper = json::parse_json_value(R"({"commands":[{"cmd":"create_rule","rule":{"only_if":)" +
                                         std::string(124, '[') + std::string(124, ']') + "}}]}");
    ASSERT_FALSE(deeper.has_value());
    EXPECT_EQ(deeper.error().message, "recursion limit exceeded");
}

}  // namespace
}  // namespace tandra::control

// The one-line text of a value in the summaries of steps and comparisons.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>

#include "automation/model/value_summary.h"

namespace tandra {
namespace {

TEST(ValueSummary, EachKindOfValueHasItsText) {
    struct Case {
        const char* value;
        const char* text;
    };
    const Case cases[] = {
        {R"({"kind":"arithmetic","operator":"multiply","left":{"kind":"reference","name":"var.count"},
             "right":{"kind":"literal","value":{"type":"number","value":2}}})",
         "(var.count \u00d7 2)"},
        {R"({"kind":"arithmetic","operator":"subtract","left":{"kind":"template","text":"%1 {user}"},
             "right":{"kind":"arithmetic","operator":"pow"}})",
         "(%1 {user} \u2212 (an unsupported value  an unsupported value))"},
        {R"({"kind":"arithmetic","operator":"divide","left":{"kind":"literal","value":{"type":"boolean","value":true}},
             "right":{"kind":"literal","value":{"type":"boolean"}}})",
         "(true \u00f7 false)"},
        {R"({"kind":"literal","value":{"type":"duration","value":1500}})", "1500 ms"},
        {R"({"kind":"literal","value":{"type":"duration","value":2500000}})", "2.5e+06 ms"},
        {R"({"kind":"literal","value":{"type":"number","value":0.1}})", "0.1"},
        {R"({"kind":"literal","value":{"type":"text","value":"hello"}})", "hello"},
        {R"({"kind":"literal","value":{"value":3}})", ""},
        {R"({"kind":"literal","value":{"type":"colour","value":3}})", ""},
        {R"({"name":"x"})", "an unsupported value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueSummary(QJsonDocument::fromJson(c.value).object()), QString::fromUtf8(c.text))
            << c.value;
    }
}

}  // namespace
}  // namespace tandra

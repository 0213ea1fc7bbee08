// Nested steps and the flat rows the rule editor shows them as: the way there, the way back, and
// the check that the rows open and close their blocks.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>

#include "automation/model/step_tree.h"

namespace tandra {
namespace {

QJsonArray array(const char* json) { return QJsonDocument::fromJson(json).array(); }

QJsonArray kinds(const QJsonArray& rows) {
    QJsonArray out;
    for (const QJsonValue& row : rows) out.append(row.toObject().value("kind"));
    return out;
}

TEST(StepTree, StoredBlocksBecomeRowsAndComeBackUnchanged) {
    struct Case {
        const char* name;
        const char* steps;
        const char* rowKinds;
    };
    const Case cases[] = {
        {"an if with both branches",
         R"([{"kind":"if","when":{"kind":"live"},"then":[{"kind":"stop"}],
              "otherwise":[{"kind":"wait","ms":1}]}])",
         R"(["if","stop","_else","wait","_end_if"])"},
        {"nested blocks of every kind",
         R"([{"kind":"repeat","times":{"kind":"literal"},"steps":[
              {"kind":"if","when":{},"otherwise":[
                 {"kind":"while","when":{},"steps":[{"kind":"stop"}]}]}]},
             {"kind":"label","name":"a","action":{"kind":"if"}}])",
         R"(["repeat","if","_else","while","stop","_end_loop","_end_if","_end_loop","label"])"},
        {"an if with no branches", R"([{"kind":"if","when":{}}])", R"(["if","_end_if"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonArray rows = stepsToRows(array(c.steps));
        EXPECT_EQ(kinds(rows), array(c.rowKinds));
        EXPECT_EQ(rowsToSteps(rows), array(c.steps));
        EXPECT_TRUE(stepsBalanced(rows));
    }
    // The "if" row keeps its condition and loses its branches.
    EXPECT_EQ(stepsToRows(array(cases[0].steps)).first().toObject(),
              (QJsonObject{{"kind", "if"}, {"when", QJsonObject{{"kind", "live"}}}}));
}

TEST(StepTree, ALoopWithoutStepsComesBackWithAnEmptyBody) {
    EXPECT_EQ(kinds(stepsToRows(array(R"([{"kind":"repeat"}])"))),
              array(R"(["repeat","_end_loop"])"));
    EXPECT_EQ(rowsToSteps(array(R"([{"kind":"repeat"},{"kind":"_end_loop"}])")),
              array(R"([{"kind":"repeat","steps":[]}])"));
}

TEST(StepTree, AnElseIfChainReopensAsElseAndANestedIf) {
    const QJsonArray rows = array(R"([{"kind":"if","when":{"a":1}},{"kind":"x"},
        {"kind":"_else_if","when":{"b":2},"extra":true},{"kind":"y"},{"kind":"_else"},{"kind":"z"},
        {"kind":"_end_if"}])");
    ASSERT_TRUE(stepsBalanced(rows));
    const QJsonArray steps = rowsToSteps(rows);
    EXPECT_EQ(steps, array(R"([{"kind":"if","when":{"a":1},"then":[{"kind":"x"}],
        "otherwise":[{"kind":"if","when":{"b":2},"then":[{"kind":"y"}],
                      "otherwise":[{"kind":"z"}]}]}])"));
    EXPECT_EQ(kinds(stepsToRows(steps)),
              array(R"(["if","x","_else","if","y","_else","z","_end_if","_end_if"])"));
}

TEST(StepTree, RowsLeftOpenOrEmptyStillGiveTheirSteps) {
    EXPECT_EQ(rowsToSteps(array(R"([{"kind":"stop"},{},{"kind":"if"},{"kind":"wait"}])")),
              array(R"([{"kind":"stop"},{"kind":"if","then":[{"kind":"wait"}]}])"));
    EXPECT_FALSE(stepsBalanced(array(R"([{"kind":"if"},{"kind":"wait"}])")));
    // A marker with no open block is a plain row to the builder.
    EXPECT_EQ(rowsToSteps(array(R"([{"kind":"_end_if"}])")), array(R"([{"kind":"_end_if"}])"));
}

QJsonArray nested(int ifs, int elseIfs) {
    QJsonArray rows;
    for (int i = 0; i < ifs; ++i) rows.append(QJsonObject{{"kind", "if"}});
    for (int i = 0; i < elseIfs; ++i) rows.append(QJsonObject{{"kind", "_else_if"}});
    for (int i = 0; i < ifs; ++i) rows.append(QJsonObject{{"kind", "_end_if"}});
    return rows;
}

TEST(StepTree, AtMostEightBlocksMayBeOpen) {
    EXPECT_TRUE(stepsBalanced(nested(8, 0)));
    EXPECT_FALSE(stepsBalanced(nested(9, 0)));
    EXPECT_TRUE(stepsBalanced(nested(1, 7)));
    EXPECT_FALSE(stepsBalanced(nested(1, 8)));
    // Closed blocks give their levels back.
    QJsonArray twice = nested(8, 0);
    for (const QJsonValue& row : nested(8, 0)) twice.append(row);
    EXPECT_TRUE(stepsBalanced(twice));
}

TEST(StepTree, MisplacedMarkersFailTheCheck) {
    const char* cases[] = {
        R"([{"kind":"if"},{"kind":"_else"},{"kind":"_else"},{"kind":"_end_if"}])",
        R"([{"kind":"if"},{"kind":"_else"},{"kind":"_else_if"},{"kind":"_end_if"}])",
        R"([{"kind":"repeat"},{"kind":"_else"},{"kind":"_end_loop"}])",
        R"([{"kind":"if"},{"kind":"_end_loop"}])",
        R"([{"kind":"while"},{"kind":"_end_if"}])",
        R"([{"kind":"_else"}])",
        R"([{"kind":"_else_if"}])",
        R"([{"kind":"_end_if"}])",
        R"([{"kind":"_end_loop"}])",
    };
    for (const char* rows : cases) {
        EXPECT_FALSE(stepsBalanced(array(rows))) << rows;
    }
}

TEST(StepTree, ALabelWrapsTheStepOnlyWhenItIsNotEmpty) {
    const QJsonObject step{{"kind", "screenshot"}};
    EXPECT_EQ(labelledStep(step, ""), step);
    EXPECT_EQ(labelledStep(step, "shot"),
              (QJsonObject{{"kind", "label"}, {"name", "shot"}, {"action", step}}));
}

}  // namespace
}  // namespace tandra

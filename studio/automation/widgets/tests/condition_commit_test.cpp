// The conditions the editor writes, as the core's own rule reader takes them: each form's new
// condition, in a group and negated, is committed as a rule's "only_if" and a step's "when" and
// read back unchanged.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QJsonArray>
#include <QSignalSpy>

#include "automation/widgets/tests/json_text.h"
#include "automation/widgets/condition_editor.h"
#include "core/core_client.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::jsonText;

TEST(ConditionCommit, EveryNewConditionIsARuleTheCoreKeeps) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const QJsonObject collection = client.readers().collection();
    QJsonArray conditions;
    for (const char* key : {"scene_on_air", "scene_settled", "layer_visible", "layer_settled",
                            "output_active", "compare", "time_window", "text"}) {
        AutomationConditionEditor editor(collection, {});
        QComboBox* kinds = editor.findChild<QComboBox*>();
        kinds->setCurrentIndex(kinds->findData(key));
        ASSERT_TRUE(editor.isValid()) << key;
        conditions.append(editor.condition());
    }
    AutomationConditionEditor group(collection, {});
    ASSERT_TRUE(group.isValid());
    QJsonObject all = group.condition();
    all.insert("conditions", conditions);
    const QJsonObject negated{{"kind", "not"}, {"condition", all}, {"not", true}};

    const QString id = CoreClient::newId();
    const QJsonArray steps{QJsonObject{{"kind", "if"},
                                       {"when", negated},
                                       {"then", QJsonArray{QJsonObject{{"kind", "stop"}}}}}};
    const QJsonObject rule{{"id", id},       {"name", "Conditions"},
                           {"enabled", true}, {"trigger", QJsonObject{{"kind", "manual"}}},
                           {"steps", steps},  {"concurrency", "skip"},
                           {"only_if", all}};
    QSignalSpy refused(&client, &CoreClient::commitRejected);
    const bool sent =
        client.transact("Rule", QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}});
    ASSERT_TRUE(sent && refused.isEmpty()) << refused.value(0).value(0).toString().toStdString();
    QJsonObject saved;
    for (const QJsonValue& value : client.readers().collection().value("rules").toArray()) {
        if (value.toObject().value("id").toString() == id) saved = value.toObject();
    }
    EXPECT_EQ(jsonText(saved.value("only_if").toObject()), jsonText(all));
    EXPECT_EQ(jsonText(saved.value("steps").toArray().first().toObject()),
              jsonText(steps.first().toObject()));
}

}  // namespace
}  // namespace tandra

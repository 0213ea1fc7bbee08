// What the editors write, as the core's own rule reader takes it: each form's new condition, in a
// group and negated, committed as a rule's "only_if" and a step's "when", and each kind's trigger
// from the options form, read back unchanged and reopened in the form as saved.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QJsonArray>
#include <QSignalSpy>

#include "automation/widgets/tests/json_text.h"
#include "automation/widgets/condition_editor.h"
#include "automation/widgets/trigger_options.h"
#include "core/core_client.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::jsonText;

TEST(RuleReader, EveryNewConditionIsARuleTheCoreKeeps) {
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

TEST(RuleReader, EveryTriggerTheOptionsWriteIsARuleTheCoreKeeps) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const QJsonObject stored[] = {
        QJsonObject{{"kind", "chat"}, {"event", "message"}, {"text", "!brb"}},
        QJsonObject{{"kind", "chat"}, {"event", "support"}, {"minimum", 100}, {"unit", "bits"}},
        QJsonObject{{"kind", "output_state"}, {"event", "failed"}},
        QJsonObject{{"kind", "recording"}, {"started", false}},
        QJsonObject{{"kind", "output_health"}},
        QJsonObject{{"kind", "audio_level"}},
        QJsonObject{{"kind", "app_in_front"}, {"program", "Game.exe"}, {"title", "Client"}},
        QJsonObject{{"kind", "app_left_front"}, {"any_app", true}, {"title", "Client"}},
    };
    for (const QJsonObject& trigger : stored) {
        const QString kind = trigger.value("kind").toString();
        AutomationTriggerOptions options(client.readers().collection().value("sources").toArray(),
                                         {}, trigger);
        options.setKind(kind);
        ASSERT_TRUE(options.isComplete(kind)) << kind.toStdString();
        const QJsonObject written = options.trigger(kind);
        const QString id = CoreClient::newId();
        const QJsonObject rule{{"id", id},
                               {"name", kind},
                               {"enabled", true},
                               {"trigger", written},
                               {"steps", QJsonArray{QJsonObject{{"kind", "stop"}}}},
                               {"concurrency", "queue"}};
        QSignalSpy refused(&client, &CoreClient::commitRejected);
        const bool sent = client.transact(
            "Rule", QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}});
        ASSERT_TRUE(sent && refused.isEmpty())
            << kind.toStdString() << ": " << refused.value(0).value(0).toString().toStdString();
        QJsonObject saved;
        for (const QJsonValue& value : client.readers().collection().value("rules").toArray()) {
            if (value.toObject().value("id").toString() == id) saved = value.toObject();
        }
        // The core writes an option left out as null; reopened, the form reads it as left out.
        QJsonObject kept = saved.value("trigger").toObject();
        for (const QString& key : kept.keys()) {
            if (kept.value(key).isNull()) kept.remove(key);
        }
        EXPECT_EQ(jsonText(kept), jsonText(written)) << kind.toStdString();
        AutomationTriggerOptions reopened({}, {}, saved.value("trigger").toObject());
        EXPECT_EQ(jsonText(reopened.trigger(kind)), jsonText(written)) << kind.toStdString();
    }
}

}  // namespace
}  // namespace tandra

// The plug-in steps over a stand-in for the plug-in manager's request: which settings a trigger
// row and a set row list, the value editor of each setting kind, the wait while a plug-in starts,
// and that an answer that comes late never fills a row that asked again or another row.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>

#include <condition_variable>
#include <mutex>

#include "automation/editor/tests/editor_fixture.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::object;
using testing_support::text;

const QString avatar = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f001");
const QString puppet = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f002");

// Answers by the asked source type; a type that is held waits until it is let go. A type with
// `loadingFor` asks left answers {"loading": true} that many times first.
struct PluginManagerStandIn {
    QJsonObject ask(const QByteArray& request) {
        const QString type = QJsonDocument::fromJson(request).object().value("type_id").toString();
        std::unique_lock lock(mutex);
        asked.append(type);
        changed.wait(lock, [&] { return !held.contains(type); });
        ++returned;
        if (loadingFor.value(type) > 0) {
            loadingFor[type] -= 1;
            return {{"loading", true}};
        }
        return answers.value(type);
    }
    void hold(const QString& type) {
        const std::lock_guard lock(mutex);
        held.insert(type);
    }
    void letGo() {
        const std::lock_guard lock(mutex);
        held.clear();
        changed.notify_all();
    }
    qsizetype asks() {
        const std::lock_guard lock(mutex);
        return asked.size();
    }
    bool allReturned() {
        const std::lock_guard lock(mutex);
        return returned == asked.size();
    }

    std::mutex mutex;
    std::condition_variable changed;
    QHash<QString, QJsonObject> answers;
    QHash<QString, int> loadingFor;
    QSet<QString> held;
    QStringList asked;
    qsizetype returned = 0;
};

const char* avatarSettings = R"({"settings":[
    {"key":"wave","name":"Wave","kind":"trigger","offered":true},
    {"key":"jump","name":"Jump","kind":"trigger","offered":true},
    {"key":"size","name":"Size","group":"Body","kind":"number","offered":true,"min":0,"max":10,
     "step":0.5,"unit":"percent","value":{"t":"float","v":2.5}},
    {"key":"secret","name":"Secret","kind":"number","offered":false,"min":0,"max":5,"value":1},
    {"key":"eyes","name":"Eyes: left","group":"Face","kind":"toggle","offered":true},
    {"key":"count","name":"Count","kind":"integer","offered":true,"min":0,"max":100,"value":7},
    {"key":"tint","name":"Tint","kind":"color","offered":true,"value":"#102030"}]})";

class PluginSteps : public testing_support::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        QSignalSpy refused(&client, &CoreClient::commitRejected);
        QJsonArray sources;
        for (const auto& [id, type, name] : {std::tuple{avatar, "plugin.avatar/face", "Avatar"},
                                             std::tuple{puppet, "plugin.puppet/hand", "Puppet"}}) {
            sources.append(QJsonObject{{"cmd", "create_source"},
                                       {"id", id},
                                       {"type_id", type},
                                       {"name", name},
                                       {"props", QJsonObject{{"values", QJsonObject()}}}});
        }
        client.transact("Plug-ins", sources);
        ASSERT_TRUE(refused.isEmpty()) << refused.value(0).value(0).toString().toStdString();
        standIn->answers.insert("plugin.avatar/face", object(avatarSettings));
        standIn->answers.insert(
            "plugin.puppet/hand",
            object(R"({"settings":[{"key":"clap","name":"Clap","kind":"trigger","offered":true}]})"));
        AutomationEditor::setPluginRequest(
            [standIn = standIn](const QByteArray& request) { return standIn->ask(request); });
    }
    void TearDown() override {
        standIn->letGo();
        AutomationEditor::setPluginRequest({});
    }

    std::unique_ptr<AutomationEditor> openSteps(const QJsonArray& steps) {
        return open({{"id", "r"},
                     {"name", "Plug-in"},
                     {"trigger", QJsonObject{{"kind", "manual"}}},
                     {"steps", steps}});
    }

    static QStringList entries(QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) texts.append(box->itemText(i));
        return texts;
    }

    // Until the row's setting chooser no longer waits for an answer.
    static bool answered(QWidget* row) {
        return eventually([row] {
            const QString first = field<QComboBox>(row, "pluginSetting")->itemText(0);
            return first != "Asking its plugin\u2026" && first != "Starting its plugin\u2026";
        });
    }

    std::shared_ptr<PluginManagerStandIn> standIn = std::make_shared<PluginManagerStandIn>();
};

TEST_F(PluginSteps, TriggerRowsListTheTriggersAndSetRowsTheRest) {
    auto editor = openSteps({QJsonObject{{"kind", "trigger_plugin_action"}, {"source", avatar}, {"key", "jump"}},
                             QJsonObject{{"kind", "set_plugin_setting"}, {"source", avatar}, {"key", "secret"},
                                         {"value", object(R"({"t":"float","v":4})")}}});
    QWidget* trigger = editor->stepRows().at(0);
    QWidget* set = editor->stepRows().at(1);
    ASSERT_TRUE(answered(trigger) && answered(set));
    EXPECT_EQ(entries(field<QComboBox>(trigger, "pluginSetting")), QStringList({"Wave", "Jump"}));
    EXPECT_EQ(field<QComboBox>(trigger, "pluginSetting")->currentText(), "Jump");
    EXPECT_EQ(entries(field<QComboBox>(set, "pluginSetting")),
              QStringList({"Body \u203a Size", "Secret", "Eyes: left", "Count", "Tint"}))
        << "a setting no longer offered stays for the step that uses it";
    auto* secret = field<QWidget>(set, "pluginValue")->findChild<QDoubleSpinBox*>("number");
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->value(), 4) << "the step's own value";
    EXPECT_EQ(text(editor->stepFromRow(set)),
              text(QJsonObject{{"kind", "set_plugin_setting"}, {"source", avatar}, {"key", "secret"},
                               {"value", object(R"({"t":"float","v":4})")}}));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    chooseKind(set, "trigger_plugin_action");
    EXPECT_FALSE(field<QWidget>(set, "pluginValue")->isVisibleTo(set)) << "a trigger has no value";
}

TEST_F(PluginSteps, EachSettingKindGetsItsValueEditor) {
    struct Case {
        const char* key;
        const char* step;
        const char* editor;
        const char* shown;
        const char* written;
    };
    const Case cases[] = {
        {"size", R"({})", "number", "to 2.5 %", R"({"t":"float","v":2.5})"},
        {"count", R"({})", "integer", "to 7", R"({"t":"int","v":7})"},
        {"tint", R"({"value":{"t":"color","v":{"r":1,"g":1,"b":1,"a":1}}})", "color", "#ffffff",
         R"({"t":"color","v":{"a":1,"b":1,"g":1,"r":1}})"},
        {"tint", R"({})", "color", "#102030", R"({"t":"color","v":{"a":1,"b":0.18823529411764706,"g":0.12549019607843137,"r":0.06274509803921569}})"},
    };
    for (const Case& c : cases) {
        QJsonObject step = object(c.step);
        step.insert("kind", "set_plugin_setting");
        step.insert("source", avatar);
        step.insert("key", c.key);
        auto editor = openSteps({step});
        QWidget* row = editor->stepRows().first();
        ASSERT_TRUE(answered(row));
        QWidget* value = field<QWidget>(row, "pluginValue")->findChild<QWidget*>(c.editor);
        ASSERT_NE(value, nullptr) << c.key;
        if (auto* number = qobject_cast<QDoubleSpinBox*>(value)) {
            EXPECT_EQ(number->text(), c.shown) << c.key;
        } else {
            EXPECT_EQ(qobject_cast<QLineEdit*>(value)->text(), c.shown) << c.key;
        }
        EXPECT_EQ(text(editor->stepFromRow(row).value("value")), text(object(c.written))) << c.key;
    }
    auto editor = openSteps({QJsonObject{{"kind", "set_plugin_setting"}, {"source", avatar},
                                         {"key", "eyes"}, {"switch", "off"}}});
    QWidget* row = editor->stepRows().first();
    ASSERT_TRUE(answered(row));
    auto* onOff = field<QWidget>(row, "pluginValue")->findChild<QComboBox*>("switch");
    ASSERT_NE(onOff, nullptr);
    EXPECT_EQ(onOff->currentText(), "Off");
    // Another setting picked starts from its own current value.
    auto* settings = field<QComboBox>(row, "pluginSetting");
    settings->setCurrentIndex(settings->findData("size"));
    emit settings->activated(settings->currentIndex());
    auto* size = field<QWidget>(row, "pluginValue")->findChild<QDoubleSpinBox*>("number");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->value(), 2.5);
}

TEST_F(PluginSteps, AKeyThePluginNoLongerReportsIsKeptWithItsValue) {
    const QJsonObject step{{"kind", "set_plugin_setting"}, {"source", avatar}, {"key", "gone"},
                           {"value", object(R"({"t":"text","v":"hi"})")}};
    auto editor = openSteps({step});
    QWidget* row = editor->stepRows().first();
    ASSERT_TRUE(answered(row));
    EXPECT_EQ(field<QComboBox>(row, "pluginSetting")->currentText(), "gone (not available)");
    EXPECT_FALSE(field<QWidget>(row, "pluginValue")->isVisibleTo(row));
    EXPECT_EQ(text(editor->stepFromRow(row)), text(step));
}

TEST_F(PluginSteps, AStartingPluginIsAskedAgainUntilItAnswers) {
    standIn->loadingFor.insert("plugin.avatar/face", 3);
    auto editor = openSteps({QJsonObject{{"kind", "trigger_plugin_action"}, {"source", avatar}, {"key", "wave"}}});
    QWidget* row = editor->stepRows().first();
    EXPECT_TRUE(eventually([row] {
        return field<QComboBox>(row, "pluginSetting")->itemText(0) == "Starting its plugin\u2026";
    }));
    EXPECT_EQ(editor->stepFromRow(row).value("key").toString(), "wave") << "kept while it starts";
    ASSERT_TRUE(answered(row));
    EXPECT_EQ(entries(field<QComboBox>(row, "pluginSetting")), QStringList({"Wave", "Jump"}));
    EXPECT_GE(standIn->asks(), 4);
}

TEST_F(PluginSteps, ALateAnswerForOneSourceNeverFillsAnotherChoice) {
    standIn->hold("plugin.avatar/face");
    auto editor = openSteps({QJsonObject{{"kind", "trigger_plugin_action"}, {"source", avatar}},
                             QJsonObject{{"kind", "trigger_plugin_action"}, {"source", puppet}}});
    QWidget* first = editor->stepRows().at(0);
    QWidget* second = editor->stepRows().at(1);
    ASSERT_TRUE(answered(second));
    EXPECT_EQ(entries(field<QComboBox>(second, "pluginSetting")), QStringList({"Clap"}));
    // The first row moves to the puppet while the avatar's answer is still out.
    auto* source = field<QComboBox>(first, "pluginSource");
    source->setCurrentIndex(source->findData(puppet));
    ASSERT_TRUE(answered(first));
    standIn->letGo();
    // Every answer has left the stand-in; its hand-over to the GUI thread follows at once.
    ASSERT_TRUE(eventually([&] { return standIn->allReturned(); }));
    QTest::qWait(50);
    EXPECT_EQ(entries(field<QComboBox>(first, "pluginSetting")), QStringList({"Clap"}));
    EXPECT_EQ(entries(field<QComboBox>(second, "pluginSetting")), QStringList({"Clap"}));
}

}  // namespace
}  // namespace tandra

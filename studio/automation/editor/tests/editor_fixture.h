#pragma once
// The rule editor over the core in memory with two scenes ("One" with the red layer, "Two" with
// the blue one), settings kept in a folder of the test's own; and the ways a test reaches the
// dialog's controls and its step rows.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "automation/editor/automation_editor.h"
#include "core/core_client.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"

namespace tandra::testing_support {

inline QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

inline std::string text(const QJsonValue& value) {
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        keepSettingsIn(settings.path());
        ids = openTwoScenes(client);
    }

    std::unique_ptr<AutomationEditor> open(const QJsonObject& rule) {
        return std::make_unique<AutomationEditor>(client, rule);
    }

    template <typename Widget>
    static Widget* control(AutomationEditor& editor, const char* name) {
        return editor.findChild<Widget*>(QLatin1String(name));
    }

    static QComboBox* kindOf(QWidget* row) {
        return qobject_cast<QComboBox*>(row->property("action").value<QObject*>());
    }

    template <typename Widget>
    static Widget* field(QWidget* row, const char* name) {
        return qobject_cast<Widget*>(row->property(name).value<QObject*>());
    }

    static void chooseKind(QWidget* row, const char* kind) {
        QComboBox* box = kindOf(row);
        box->setCurrentIndex(box->findData(QLatin1String(kind)));
    }

    // The rule the core keeps under that id; empty when it has none.
    QJsonObject saved(const QString& id) const {
        for (const QJsonValue& rule : client.readers().collection().value("rules").toArray()) {
            if (rule.toObject().value("id").toString() == id) return rule.toObject();
        }
        return {};
    }

    QTemporaryDir settings;
    CoreClient client;
    TwoScenes ids;
};

}  // namespace tandra::testing_support

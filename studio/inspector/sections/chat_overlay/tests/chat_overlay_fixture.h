#pragma once
// A chat overlay source over a client in memory, with settings of the test's own.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "inspector/tests/inspector_fixture.h"
#include "testing/scratch_settings.h"

namespace tandra::testing_support {

inline const QString chat = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0ca");
inline const QString chatLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0ca");

inline QJsonObject setCommand(const QString& key, const QJsonValue& value) {
    return {{"cmd", "set_property"}, {"node", chat}, {"key", key}, {"value", value}};
}

class ChatOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settings.isValid());
        keepSettingsIn(settings.path());
        // The settings store is writable only under an organisation, as the studio runs.
        QCoreApplication::setOrganizationName(QStringLiteral("Dunmere"));
        ids = openTwoScenes(client);
        ASSERT_TRUE(client.transact("Chat", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                   {"id", chat},
                                                                   {"type_id", "tandra.chat"},
                                                                   {"name", "Chat"}}}));
    }
    void TearDown() override { QCoreApplication::setOrganizationName(QString()); }
    void store(const QString& key, const QJsonValue& value) {
        ASSERT_TRUE(client.transact("Set", QJsonArray{setCommand(key, value)}));
    }
    QJsonValue stored(const QString& key) const {
        return valuesOf(client, chat).value(key).toObject().value("v");
    }
    QTemporaryDir settings;
    CoreClient client;
    TwoScenes ids;
};

}  // namespace tandra::testing_support

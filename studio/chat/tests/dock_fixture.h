#pragma once
// A dock over the stand-in chat core, in settings of the test's own.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "chat/chat_dock.h"
#include "chat/tests/fake_chat_core.h"
#include "core/core_client.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra::chat::testing {

inline QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QJsonObject live(const char* platform) {
    return {{"platform", platform}, {"state", QJsonObject{{"t", "live"}}}};
}

// The entry of a menu (or of its submenus) with that text; null when there is none.
inline QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
        if (action->menu() != nullptr) {
            if (QAction* inner = entry(action->menu(), text)) {
                return inner;
            }
        }
    }
    return nullptr;
}

class DockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tandra::testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
    }

    std::unique_ptr<ChatDock> open(const QJsonObject& snapshot) {
        fake.answer("core_chat_snapshot", json(snapshot));
        auto dock = std::make_unique<ChatDock>(client, fake.entries());
        dock->resize(400, 600);
        dock->show();
        EXPECT_TRUE(tandra::testing_support::eventually(
            [&] { return !fake.requestsOf("core_chat_snapshot").isEmpty(); }));
        return dock;
    }

    static QLineEdit* input(ChatDock& dock) {
        for (QLineEdit* edit : dock.findChildren<QLineEdit*>()) {
            if (edit->placeholderText() != "Search messages and names") {
                return edit;
            }
        }
        return nullptr;
    }

    static QString status(ChatDock& dock) {
        return dock.findChild<QLabel*>("Muted")->text();
    }

    QTemporaryDir folder;
    CoreClient client;
    FakeChatCore fake;
};

}  // namespace tandra::chat::testing

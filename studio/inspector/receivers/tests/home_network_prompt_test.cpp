// The firewall question under the NDI sender list, over a firewall of the test's own and an NDI
// discovery with its own clock: after "Not now" there, a receiver that has been looking for its
// sender for 20 seconds brings it back when a rule blocks the studio.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/receivers/ndi_discovery.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "settings/home_network_prompt.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

const QString promptSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0e9");
const QString promptLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0e9");
const QString notNowKey = QStringLiteral("ndi/firewall_not_now_source");

QString promptText(const HomeNetworkPrompt& prompt) {
    return prompt.findChild<QLabel*>()->text();
}

QPushButton* buttonOf(const HomeNetworkPrompt& prompt, const QString& text) {
    for (QPushButton* button : prompt.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

class FirewallPrompt : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        setFirewallAccess({.state = [] { return 2; }, .nowMs = [this] { return now_.load(); }});
    }
    void TearDown() override {
        QThreadPool::globalInstance()->waitForDone(testing_support::hangLimitMs);
        setFirewallAccess({});
        setNdiDiscovery({});
    }

    QTemporaryDir settings_;
    std::atomic<qint64> now_{1'000'000};
};

TEST_F(FirewallPrompt, TwentySecondsOfLookingForTheSenderOfferTheQuestionUnderTheList) {
    QJsonObject receiving{{"connected", false}, {"error", "Looking for “STUDIO (Cam)”…"}};
    setNdiDiscovery({[](quint32) { return QJsonArray(); },
                     [&receiving](const QString&, const QString&) { return receiving; },
                     [this] { return now_.load(); }});
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, promptLayer, promptSource);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 2);
    layer.insert("item", item);
    ASSERT_TRUE(client.transact(
        "Receiver",
        QJsonArray{
            QJsonObject{
                {"cmd", "create_source"},
                {"id", promptSource},
                {"type_id", "tandra.ndi"},
                {"name", "Far"},
                {"props",
                 QJsonObject{{"values", QJsonObject{{"ndi_name", typedText("STUDIO (Cam)")}}}}}},
            layer}));
    // "Not now" was answered here: only the stalled search brings the question back.
    QSettings().setValue(notNowKey, true);
    InspectorPanel panel(client);
    panel.show();
    panel.showItem(promptLayer);
    auto* prompt = panel.findChild<HomeNetworkPrompt*>();
    ASSERT_NE(prompt, nullptr);
    QLabel* hint = nullptr;
    for (QLabel* label : panel.findChildren<QLabel*>("Caption")) {
        hint = label->property("ndiHint").toBool() ? label : hint;
    }
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisibleTo(&panel)) << "no sender seen";
    const auto settle = [] {
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
        }
    };

    struct Step {
        const char* what;
        qint64 advanceMs;
        bool connected;
        bool promptShown;
    };
    const Step steps[] = {
        {"looking starts the count", 0, false, false},
        {"not yet twenty seconds", 19'999, false, false},
        {"found in between: the count starts again", 1, true, false},
        {"looking again", 1'000, false, false},
        {"19.999 s of the new count", 19'999, false, false},
        {"twenty seconds: offered", 1, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        now_ += step.advanceMs;
        receiving = step.connected ? QJsonObject{{"connected", true}}
                                   : QJsonObject{{"connected", false},
                                                 {"error", "Looking for “STUDIO (Cam)”…"}};
        panel.refreshLiveStatus();
        if (step.promptShown) {
            ASSERT_TRUE(testing_support::eventually([&] { return !prompt->isHidden(); }));
        } else {
            settle();
            EXPECT_TRUE(prompt->isHidden());
        }
    }
    EXPECT_TRUE(prompt->isVisibleTo(&panel)) << "its row follows it";
    EXPECT_FALSE(hint->isVisibleTo(&panel)) << "the question stands in for the note";
    EXPECT_EQ(promptText(*prompt), "Windows Firewall is blocking Tandra Studio.");
    ASSERT_NE(buttonOf(*prompt, "Not now"), nullptr);
    EXPECT_TRUE(buttonOf(*prompt, "Not now")->isHidden());
}

}  // namespace
}  // namespace tandra

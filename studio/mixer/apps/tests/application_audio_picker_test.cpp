// The application picker over lists it is given: what its chooser says for one application or a
// list, its status line, its mode choice, and a pick made in the popup it opens.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "mixer/apps/application_audio_picker.h"
#include "mixer/apps/application_audio_popup.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::eventually;

QJsonObject identity(const QString& executable, const QString& name) {
    return {{"executable", executable}, {"bundle_id", QJsonValue::Null}, {"name", name}};
}

const QJsonObject kGame = identity("/opt/games/tone-game", "Tone Game");

ApplicationSources runningGame() {
    return {[] {
                return QJsonObject{
                    {"applications", QJsonArray{QJsonObject{{"identity", kGame},
                                                            {"executable_name", "tone-game"},
                                                            {"producing_audio", true}}}},
                    {"background", QJsonArray{}},
                    {"error", QJsonValue::Null}};
            },
            {}};
}

// A picker whose first running list has arrived.
struct Picker {
    QSignalSpy arrived{&ApplicationLists::instance(), &ApplicationLists::runningArrived};
    Picker() : picker(runningGame(), QIcon(), QIcon(), QIcon()) {
        // The picker asks for a running list on the event loop's next turn.
        EXPECT_TRUE(eventually([&] {
            return arrived.count() >= 1 && picker.lookAgainButton()->isEnabled();
        }));
    }
    ApplicationAudioPicker picker;
};

TEST(ApplicationAudioPicker, ARunningApplicationIsNamedAsTheListNamesIt) {
    Picker picker;
    picker.picker.setIdentity(identity("tone-game", "Stored name"));
    EXPECT_EQ(picker.picker.chooserButton()->text(), "Tone Game");
    EXPECT_EQ(picker.picker.chooserButton()->toolTip(), "tone-game");
    picker.picker.setIdentity(identity("/usr/bin/quiet", "Q&A"));
    EXPECT_EQ(picker.picker.chooserButton()->text(), "waiting for Q&&A");
    picker.picker.setIdentity(QJsonObject{});
    EXPECT_EQ(picker.picker.chooserButton()->text(), "Choose an application");
}

TEST(ApplicationAudioPicker, AListRuleIsSummedUp) {
    Picker picker;
    const QJsonObject a = identity("/a", "A");
    const QJsonObject b = identity("/b", "B");
    const QJsonObject c = identity("/c", "C");
    picker.picker.setRule("except", QJsonArray{a, b});
    EXPECT_EQ(picker.picker.chooserButton()->text(), "Every app except A, B");
    EXPECT_EQ(picker.picker.chooserButton()->toolTip(), "A\nB");
    picker.picker.setRule("except", QJsonArray{a, b, c});
    EXPECT_EQ(picker.picker.chooserButton()->text(), "Every app except A and 2 more");
    picker.picker.setRule("except", QJsonArray{});
    EXPECT_EQ(picker.picker.chooserButton()->text(), "Every app");
    picker.picker.setRule("only", QJsonArray{});
    EXPECT_EQ(picker.picker.chooserButton()->text(), "Choose apps");
    EXPECT_EQ(picker.picker.modeCombo()->currentText(), "One app");
    EXPECT_EQ(picker.picker.modeCombo()->count(), 2);
}

TEST(ApplicationAudioPicker, ChoosingAnotherModeTellsTheHostOnce) {
    Picker picker;
    QString mode;
    int calls = 0;
    picker.picker.setOnRuleChanged([&](const QString& m, const QJsonArray&) {
        mode = m;
        ++calls;
    });
    QSignalSpy changed(&picker.picker, &ApplicationAudioPicker::ruleChanged);
    const int except = picker.picker.modeCombo()->findData("except");
    picker.picker.modeCombo()->setCurrentIndex(except);
    emit picker.picker.modeCombo()->activated(except);
    EXPECT_EQ(mode, "except");
    EXPECT_EQ(changed.count(), 1);
    emit picker.picker.modeCombo()->activated(except);  // the mode it has: nothing
    EXPECT_EQ(calls, 1);
}

TEST(ApplicationAudioPicker, TheStatusLineReadsTheCapturesState) {
    Picker picker;
    picker.picker.setStatus(QJsonObject{{"state", "reconnecting"}, {"error", "gone"}});
    EXPECT_EQ(picker.picker.statusLabel()->text(), QStringLiteral("Reconnecting…"));
    picker.picker.setStatus(QJsonObject{{"state", "ok"}});
    EXPECT_EQ(picker.picker.statusLabel()->text(), "");
}

TEST(ApplicationAudioPicker, APickInThePopupReachesTheHost) {
    Picker picker;
    picker.picker.show();
    QJsonObject picked;
    picker.picker.setSource("0192f3a0-7a5e-7000-8000-00000000f0b1",
                            [&](const QJsonObject& chosen) { picked = chosen; });
    ApplicationAudioPopup* opened = nullptr;
    QObject::connect(&picker.picker, &ApplicationAudioPicker::windowOpened,
                     [&](ApplicationAudioPopup* window) { opened = window; });
    picker.picker.openPicker();
    ApplicationAudioPopup* popup = ApplicationAudioPopup::current();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(opened, popup);
    EXPECT_EQ(popup->ownerKey(), "0192f3a0-7a5e-7000-8000-00000000f0b1");
    ASSERT_TRUE(eventually([&] { return popup->shownIdentities().contains(kGame); }));
    popup->activate(kGame);
    EXPECT_EQ(picked, kGame);
    EXPECT_EQ(picker.picker.chooserButton()->text(), "Tone Game");
    ASSERT_TRUE(eventually([&] { return ApplicationAudioPopup::current() == nullptr; }));
}

TEST(ApplicationAudioPicker, TheExceptRuleTicksAppsInThePopup) {
    Picker picker;
    picker.picker.show();
    QJsonArray stored;
    picker.picker.setOnRuleChanged([&](const QString&, const QJsonArray& apps) { stored = apps; });
    picker.picker.setRule("except", QJsonArray{});
    picker.picker.openPicker();
    ApplicationAudioPopup* popup = ApplicationAudioPopup::current();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->checkMode());
    ASSERT_TRUE(eventually([&] { return popup->shownIdentities().contains(kGame); }));
    popup->activate(kGame);
    EXPECT_EQ(stored, QJsonArray{kGame});
    EXPECT_EQ(picker.picker.chooserButton()->text(), "Every app except Tone Game");
    popup->close();
    ASSERT_TRUE(eventually([&] { return ApplicationAudioPopup::current() == nullptr; }));
}

TEST(ApplicationAudioPicker, BrowsersAreMarkedOftenLeftOutUntilTicked) {
    const QJsonObject browser = identity("/usr/lib/firefox/firefox", "Firefox");
    ApplicationSources sources{[browser] {
                                   return QJsonObject{
                                       {"applications",
                                        QJsonArray{QJsonObject{{"identity", browser}},
                                                   QJsonObject{{"identity", kGame}}}}};
                               },
                               {}};
    ApplicationAudioPicker picker(sources, QIcon(), QIcon(), QIcon());
    picker.show();
    picker.setRule("except", QJsonArray{});
    picker.openPicker();
    ApplicationAudioPopup* popup = ApplicationAudioPopup::current();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(eventually([&] { return popup->shownIdentities().contains(browser); }));
    EXPECT_EQ(popup->detailOf(browser), "Browser, often left out");
    EXPECT_EQ(popup->detailOf(kGame), "");
    popup->activate(browser);
    EXPECT_EQ(popup->detailOf(browser), "");
    popup->close();
    ASSERT_TRUE(eventually([&] { return ApplicationAudioPopup::current() == nullptr; }));
}

TEST(ApplicationAudioPicker, TheValueOfAChoiceIsAnOpaqueProperty) {
    EXPECT_EQ(applicationAudioValue(kGame),
              (QJsonObject{{"application", QJsonObject{{"t", "opaque"}, {"v", kGame}}}}));
}

}  // namespace
}  // namespace tandra

// The NDI output window on a scratch settings store: the names stored trimmed, the second
// sender's scene choice over a real core's scenes, the status line and firewall hint of each live
// status, a refused switch put back, and the runtime status as the core on this system answers it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>

#include <optional>

#include "core/core_client.h"
#include "settings/home_network_prompt.h"
#include "settings/ndi_output_dialog.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

const QJsonObject ndiAvailable{{"available", true}, {"version", "6.0.1"}, {"path", "/opt/ndi/libndi.so.6"}};

NdiOutputDialog::RuntimeStatus runtimeOf(const QJsonObject& answer) {
    return [answer] { return answer; };
}

QLineEdit* ndiField(const QWidget& dialog, int index) {
    return dialog.findChildren<QLineEdit*>().at(index);
}

QComboBox* ndiBox(const QWidget& dialog, int index) {
    return dialog.findChildren<QComboBox*>().at(index);
}

// A choice as the user makes it: the entry becomes current, then the box reports it.
void chooseEntry(QComboBox* box, const QString& data) {
    const int index = box->findData(data);
    ASSERT_GE(index, 0) << data.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QCheckBox* sendSwitch(const QWidget& dialog) {
    return dialog.findChild<QCheckBox*>();
}

QString ndiStatusText(const QWidget& dialog) {
    // The second "Muted" line; the first is the introduction.
    return dialog.findChildren<QLabel*>(QStringLiteral("Muted")).at(1)->text();
}

QLabel* ndiCaptionWith(const QWidget& dialog, const QString& start) {
    for (QLabel* label : dialog.findChildren<QLabel*>(QStringLiteral("Caption"))) {
        if (label->text().startsWith(start)) {
            return label;
        }
    }
    return nullptr;
}

class NdiOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        // No firewall in the way unless a test says so.
        setFirewallAccess({.state = [this] { return firewall_.load(); }});
    }
    void TearDown() override {
        QThreadPool::globalInstance()->waitForDone(testing_support::hangLimitMs);
        setFirewallAccess({});
        QSettings().clear();
    }

    QTemporaryDir settings_;
    std::atomic<int> firewall_{0};
};

TEST_F(NdiOutput, NamesAreStoredTrimmedOrAsTheirDefaults) {
    const struct {
        const char* name;
        const char* extraName;
        const char* storedName;
        const char* storedExtraName;
    } cases[] = {
        {"  Cam PC  ", " Side view\t", "Cam PC", "Side view"},
        {"", "", "Tandra Studio", "Tandra Studio (Preview)"},
        {" \t ", "   ", "Tandra Studio", "Tandra Studio (Preview)"},
        {"Booth", "Booth (next)", "Booth", "Booth (next)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NdiOutputDialog dialog(nullptr, {}, {}, nullptr, runtimeOf(ndiAvailable));
        ndiField(dialog, 0)->setText(QString::fromUtf8(c.name));
        emit ndiField(dialog, 0)->editingFinished();
        ndiField(dialog, 1)->setText(QString::fromUtf8(c.extraName));
        emit ndiField(dialog, 1)->editingFinished();
        EXPECT_EQ(QSettings().value("ndi/output_name").toString(), QString::fromUtf8(c.storedName));
        EXPECT_EQ(QSettings().value("ndi/output_extra_name").toString(), QString::fromUtf8(c.storedExtraName));
        // The fields keep what was typed; the sender gets the stored names.
        EXPECT_EQ(ndiField(dialog, 0)->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(NdiOutputDialog::outputSettings().value("name").toString(), QString::fromUtf8(c.storedName));
    }
    // Nothing stored at all: the defaults.
    QSettings().clear();
    EXPECT_EQ(NdiOutputDialog::outputSettings(),
              (QJsonObject{{"name", "Tandra Studio"}, {"audio", "program"}, {"extra", "none"},
                           {"extra_name", "Tandra Studio (Preview)"}}));
    EXPECT_FALSE(NdiOutputDialog::outputWasOn());
    NdiOutputDialog::rememberOutputOn(true);
    EXPECT_TRUE(NdiOutputDialog::outputWasOn());
}

TEST_F(NdiOutput, TheSecondSenderTakesASceneOfTheCollectionOrThePreview) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    const QString stage = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Scenes", {QJsonObject{{"cmd", "create_scene"}, {"id", stage}, {"name", "Stage"}},
                   QJsonObject{{"cmd", "create_scene"}, {"id", CoreClient::newId()}, {"name", "Break"}}}));
    QStringList sceneEntries;
    for (const QJsonValue& scene : client.readers().collection().value("scenes").toArray()) {
        sceneEntries << QString::fromUtf8("Also the scene “%1”").arg(scene.toObject().value("name").toString());
    }
    ASSERT_TRUE(sceneEntries.contains(QString::fromUtf8("Also the scene “Stage”")));

    NdiOutputDialog dialog(&client, {}, {}, nullptr, runtimeOf(ndiAvailable));
    QComboBox* extra = ndiBox(dialog, 1);
    QStringList entries;
    for (int i = 0; i < extra->count(); ++i) {
        entries << extra->itemText(i);
    }
    EXPECT_EQ(entries, QStringList({"Nothing else", "Also the preview (Studio mode's next scene)"}) + sceneEntries);
    EXPECT_FALSE(ndiField(dialog, 1)->isEnabled()) << "no second sender, no name for it";

    const struct {
        QString choice;
        QString extra;
        QVariant scene;
        bool nameEnabled;
    } choices[] = {
        {"scene:" + stage, "scene", stage, true},
        {"preview", "preview", QVariant(), true},
        {"scene:" + stage, "scene", stage, true},
        {"none", "none", QVariant(), false},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.choice.toStdString());
        chooseEntry(extra, c.choice);
        EXPECT_EQ(QSettings().value("ndi/output_extra").toString(), c.extra);
        EXPECT_EQ(QSettings().value("ndi/output_extra_scene"), c.scene);
        EXPECT_EQ(NdiOutputDialog::outputSettings().contains("extra_scene"), c.scene.isValid());
        EXPECT_EQ(ndiField(dialog, 1)->isEnabled(), c.nameEnabled);
    }

    // A stored scene that is gone selects "Nothing else", and Done stores that.
    QSettings().setValue("ndi/output_extra", "scene");
    QSettings().setValue("ndi/output_extra_scene", CoreClient::newId());
    QSettings().setValue("ndi/output_audio", "Tracks");
    NdiOutputDialog gone(&client, {}, {}, nullptr, runtimeOf(ndiAvailable));
    EXPECT_EQ(ndiBox(gone, 1)->currentText(), "Nothing else");
    EXPECT_EQ(ndiBox(gone, 0)->currentData().toString(), "program") << "an unknown sound reads as the first";
    gone.findChild<QDialogButtonBox*>()->buttons().first()->click();
    EXPECT_EQ(gone.result(), QDialog::Accepted);
    EXPECT_EQ(QSettings().value("ndi/output_extra").toString(), "none");
    EXPECT_FALSE(QSettings().contains("ndi/output_extra_scene"));

    // A stored scene that is there is selected again.
    QSettings().setValue("ndi/output_extra", "scene");
    QSettings().setValue("ndi/output_extra_scene", stage);
    QSettings().setValue("ndi/output_audio", "tracks");
    NdiOutputDialog kept(&client, {}, {}, nullptr, runtimeOf(ndiAvailable));
    EXPECT_EQ(ndiBox(kept, 1)->currentText(), QString::fromUtf8("Also the scene “Stage”"));
    EXPECT_EQ(ndiBox(kept, 0)->currentData().toString(), "tracks");
}

TEST_F(NdiOutput, TheStatusLineAndHintFollowTheLiveOutput) {
    const struct {
        const char* what;
        QJsonObject status;
        QString text;
        bool hint;
    } cases[] = {
        {"no status", {}, "Off.", false},
        {"no receivers",
         {{"on", true}, {"name", "BOOTH (Tandra Studio)"}, {"width", 1920}, {"height", 1080}, {"connections", 0}},
         QString::fromUtf8("Sending “BOOTH (Tandra Studio)” at 1920 × 1080 · no receivers yet"), true},
        {"one receiver", {{"on", true}, {"name", "A"}, {"width", 1280}, {"height", 720}, {"connections", 1}},
         QString::fromUtf8("Sending “A” at 1280 × 720 · 1 receiver"), false},
        {"three receivers, a second sender, skipped pictures",
         {{"on", true}, {"name", "A"}, {"width", 1280}, {"height", 720}, {"connections", 3},
          {"extra", QJsonObject{{"name", "A (Preview)"}, {"connections", 2}}}, {"dropped", 14}},
         QString::fromUtf8("Sending “A” at 1280 × 720 · 3 receivers\nAlso sending “A (Preview)” · 2 receiving\n"
                           "14 pictures skipped while the network was busy"),
         false},
        {"an empty second sender", {{"on", true}, {"name", "A"}, {"extra", QJsonObject()}, {"connections", 2}},
         QString::fromUtf8("Sending “A” at 0 × 0 · 2 receivers"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject live = c.status;
        NdiOutputDialog dialog(nullptr, {}, [&live] { return live; }, nullptr, runtimeOf(ndiAvailable));
        EXPECT_EQ(ndiStatusText(dialog), c.text);
        EXPECT_EQ(sendSwitch(dialog)->isChecked(), c.status.value("on").toBool());
        QLabel* hint = ndiCaptionWith(dialog, "Not seeing your other PC?");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(!hint->isHidden(), c.hint);
        // Output stopped elsewhere: the switch follows.
        live = {};
        dialog.refreshStatus();
        EXPECT_FALSE(sendSwitch(dialog)->isChecked());
        EXPECT_EQ(ndiStatusText(dialog), "Off.");
        EXPECT_TRUE(hint->isHidden());
    }
}

TEST_F(NdiOutput, TheFirewallQuestionStandsInForTheHint) {
    firewall_ = 1;
    const QJsonObject live{{"on", true}, {"name", "A"}, {"connections", 0}};
    NdiOutputDialog dialog(nullptr, {}, [live] { return live; }, nullptr, runtimeOf(ndiAvailable));
    ASSERT_TRUE(testing_support::eventually([&] { return !dialog.prompt()->isHidden(); }));
    EXPECT_TRUE(ndiCaptionWith(dialog, "Not seeing your other PC?")->isHidden());
}

// At program start output comes back only when it was on as the studio last ran, started with
// the settings stored then; a refused start says why and is tried again at the next start.
TEST_F(NdiOutput, OutputThatWasOnComesBackAtTheStart) {
    struct Case {
        const char* what;
        std::optional<bool> remembered;  // none: never switched
        QString refusal;
        QStringList calls;
    };
    const Case cases[] = {
        {"never switched", std::nullopt, {}, {}},
        {"off as the studio closed", false, {}, {}},
        {"on as the studio closed", true, {}, {"on Booth"}},
        {"on, the start refused", true, "NDI output needs the GPU preview running.", {"on Booth"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSettings().clear();
        if (c.remembered) {
            NdiOutputDialog::rememberOutputOn(*c.remembered);
        }
        QSettings().setValue("ndi/output_name", "Booth");
        QStringList calls;
        const QString answer = NdiOutputDialog::bringOutputBack([&](bool on) {
            calls << QString(on ? "on " : "off ") +
                         NdiOutputDialog::outputSettings().value("name").toString();
            return c.refusal;
        });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(answer, c.refusal);
        EXPECT_EQ(NdiOutputDialog::outputWasOn(), c.remembered.value_or(false))
            << "the switch alone writes what was on";
    }
    EXPECT_EQ(NdiOutputDialog::bringOutputBack({}), "") << "no switch: nothing to start";
}

TEST_F(NdiOutput, ARefusedSwitchIsPutBackAndSaysWhy) {
    int calls = 0;
    QString refusal = "no graphics preview is running";
    bool running = false;
    NdiOutputDialog dialog(
        nullptr,
        [&](bool on) {
            ++calls;
            if (!refusal.isEmpty()) {
                return refusal;
            }
            running = on;
            return QString();
        },
        [&] { return running ? QJsonObject{{"on", true}, {"name", "A"}, {"connections", 1}} : QJsonObject(); },
        nullptr, runtimeOf(ndiAvailable));
    QCheckBox* send = sendSwitch(dialog);
    send->click();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(send->isChecked());
    EXPECT_EQ(ndiStatusText(dialog), "Couldn't start NDI output: no graphics preview is running");
    // The one-second refresh leaves the failure readable while output is off.
    dialog.refreshStatus();
    EXPECT_EQ(ndiStatusText(dialog), "Couldn't start NDI output: no graphics preview is running");

    refusal.clear();
    send->click();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(send->isChecked());
    EXPECT_EQ(ndiStatusText(dialog), QString::fromUtf8("Sending “A” at 0 × 0 · 1 receiver"));
    // Edits while it sends are kept for its next start, which the note says.
    QLabel* note = ndiCaptionWith(dialog, "Changes apply the next time");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isHidden());
    ndiField(dialog, 0)->setText("Booth");
    emit ndiField(dialog, 0)->editingFinished();
    EXPECT_FALSE(note->isHidden());

    refusal = "the sender didn't stop";
    send->click();
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(send->isChecked());
    EXPECT_EQ(ndiStatusText(dialog), "the sender didn't stop");
    dialog.refreshStatus();
    EXPECT_EQ(ndiStatusText(dialog), QString::fromUtf8("Sending “A” at 0 × 0 · 1 receiver"));
}

// The runtime status as the core answers it here, where no NDI runtime comes with the program:
// its install sentence with the tools page, the switch off, the rest ready to be set up.
TEST_F(NdiOutput, WithoutARuntimeTheCoresInstallSentenceShows) {
    const QJsonObject runtime = ndiRuntimeFromCore();
    ASSERT_FALSE(runtime.value("available").toBool()) << "no NDI runtime is installed on this machine";
    const QString message = runtime.value("message").toString();
    ASSERT_FALSE(message.isEmpty());
    NdiOutputDialog dialog(nullptr, {}, {}, nullptr);
    QLabel* warning = dialog.findChild<QLabel*>(QStringLiteral("Warning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->text().startsWith(message.toHtmlEscaped() + " <a href=\"")) << warning->text().toStdString();
    EXPECT_TRUE(warning->openExternalLinks());
    EXPECT_FALSE(sendSwitch(dialog)->isEnabled());
    EXPECT_TRUE(ndiField(dialog, 0)->isEnabled());
    ASSERT_NE(ndiCaptionWith(dialog, "NDI runtime"), nullptr);
    EXPECT_TRUE(ndiCaptionWith(dialog, "NDI runtime")->isHidden());

    NdiOutputDialog loaded(nullptr, {}, {}, nullptr, runtimeOf(ndiAvailable));
    EXPECT_EQ(loaded.findChild<QLabel*>(QStringLiteral("Warning")), nullptr);
    EXPECT_TRUE(sendSwitch(loaded)->isEnabled());
    QLabel* line = ndiCaptionWith(loaded, "NDI runtime");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "NDI runtime 6.0.1, from /opt/ndi/libndi.so.6");
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(loaded.windowTitle(), QString::fromUtf8("NDI® output"));
}

}  // namespace
}  // namespace tandra

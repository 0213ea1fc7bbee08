// The platforms dialog over a stand-in for the core's catalogue, advice, probe and sign-in
// entries, with the real core's credential store in memory: what the list and the form show,
// what a save writes (secrets only once every check passed, never into the record), and what a
// new destination's form leaves behind when it closes unsaved.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <dlfcn.h>

#include <memory>
#include <string>

#include "core/blocking_job.h"
#include "live/platforms/platform_core.h"
#include "live/platforms/platforms_dialog.h"
#include "live/platforms/saved_platforms.h"
#include "testing/layout_fit.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using testing_support::eventually;

const char* const kCatalog = R"([
 {"id":"twitch","name":"Twitch","color":"#9146FF","canvases":["main"],"servers":[{"name":"Auto","url":"rtmp://live.twitch.example/app"}],
  "key_help":"Creator Dashboard","ingests":[]},
 {"id":"owncast","name":"Owncast","color":"#7871FF","canvases":["main","vertical"],"servers":[],"key_help":"Admin","max_height":1080,"max_fps":30},
 {"id":"rumble","name":"Rumble","color":"#85C742","canvases":["main"],"servers":[{"name":"Rumble","url":"rtmp://rumble.example/live"}],"key_help":"Studio"},
 {"id":"custom","name":"Own server","color":"#8E8E93","canvases":["main"],"servers":[],"key_help":"your server","key_optional":true},
 {"id":"youtube","name":"YouTube","color":"#FF3B30","canvases":["main"],"servers":[{"name":"Primary","url":"rtmp://a.yt.example/live2"}],"key_help":"YouTube Studio"}
])";

class PlatformsDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        qputenv("TANDRA_ACCOUNT_STORE", "memory");
        testing_support::keepSettingsIn(settings_.path());
        library_ = dlopen(TANDRA_FAKE_PLATFORM_ENTRIES, RTLD_NOW | RTLD_GLOBAL);
        ASSERT_NE(library_, nullptr) << "the stand-in entries: " << dlerror();
        script_ = reinterpret_cast<void (*)(const char*, const char*, int)>(dlsym(library_, "fake_sign_in_script"));
        release_ = reinterpret_cast<void (*)(const char*)>(dlsym(library_, "fake_sign_in_release"));
        reset_ = reinterpret_cast<void (*)()>(dlsym(library_, "fake_sign_in_reset"));
        log_ = reinterpret_cast<char* (*)()>(dlsym(library_, "fake_sign_in_log"));
        ASSERT_TRUE(script_ && release_ && reset_ && log_);
        platforms::setEntryLibraryForTests(library_);
        reset_();
        script_("core_platform_catalog", kCatalog, 0);
        script_("core_encode_advice", R"({"recommended_kbps":6000,"max_kbps":8000,"min_kbps":1000,"summary":"1080p <60> & AAC"})", 0);
        script_("core_hardware_encoders", R"({"hardware":"NVENC","software":"x264"})", 0);
    }
    void TearDown() override {
        platforms::setSlotWriterForTests({});
        dialog_.reset();
        reset_();
        EXPECT_TRUE(eventually([] { return blockingJobsRunning() == 0; }));
        QSettings().clear();
    }

    PlatformsDialog& open(const QJsonObject& main = {}) {
        dialog_ = std::make_unique<PlatformsDialog>(main);
        return *dialog_;
    }
    template <typename T>
    T* find(const char* name = nullptr) const {
        return name ? dialog_->findChild<T*>(QString::fromLatin1(name)) : dialog_->findChild<T*>();
    }
    QListWidget* list() const { return dialog_->findChild<QListWidget*>("PlatformList"); }
    void pick(const QString& name) {
        for (int i = 0; i < list()->count(); ++i) {
            if (list()->item(i)->text().startsWith(name)) {
                list()->setCurrentRow(i);
                return;
            }
        }
        FAIL() << "no platform " << name.toStdString();
    }
    QComboBox* comboNamed(const QString& accessible) const {
        for (auto* combo : dialog_->findChildren<QComboBox*>()) {
            if (combo->accessibleName() == accessible) {
                return combo;
            }
        }
        return nullptr;
    }
    QLineEdit* editWithPlaceholder(const QString& start) const {
        for (auto* edit : dialog_->findChildren<QLineEdit*>()) {
            if (edit->placeholderText().startsWith(start)) {
                return edit;
            }
        }
        return nullptr;
    }
    QLabel* status() const {
        // The status line sits left of Cancel and Add.
        for (auto* label : dialog_->findChildren<QLabel*>()) {
            if (label->objectName() == "Muted" && label->textFormat() != Qt::PlainText) {
                return label;
            }
        }
        return nullptr;
    }
    QString log() const {
        char* text = log_();
        const QString copy = QString::fromUtf8(text);
        std::free(text);
        return copy;
    }
    QPushButton* add() const { return dialog_->findChild<QPushButton*>("Primary"); }
    QString id() const { return dialog_->destinationId(); }
    bool held(const char* slot) const { return platforms::slotHeld(id(), QString::fromLatin1(slot)); }

    QTemporaryDir settings_;
    void* library_ = nullptr;
    void (*script_)(const char*, const char*, int) = nullptr;
    void (*release_)(const char*) = nullptr;
    void (*reset_)() = nullptr;
    char* (*log_)() = nullptr;
    std::unique_ptr<PlatformsDialog> dialog_;
};

TEST_F(PlatformsDialogTest, TheCatalogueIsAskedForEachCanvasAtItsRoundedRate) {
    const struct {
        const char* canvas;
        const char* asked;
    } rows[] = {{R"({"resolution":[1280,720],"fps":{"num":60000,"den":1001}})", "1280x720@60"},
                {R"({"resolution":[1920,1080],"fps":{"num":30,"den":0}})", "1920x1080@30"},
                {R"({"fps":{"num":0}})", "1920x1080@1"},
                {R"({})", "1920x1080@60"}};
    for (const auto& row : rows) {
        reset_();
        script_("core_platform_catalog", kCatalog, 0);
        open(QJsonDocument::fromJson(row.canvas).object());
        const QString asked = log();
        EXPECT_TRUE(asked.contains(QStringLiteral("core_platform_catalog %1\n").arg(row.asked))) << asked.toStdString();
        EXPECT_TRUE(asked.contains("core_platform_catalog 1080x1920@30\n")) << "the vertical one at its defaults";
    }
}

TEST_F(PlatformsDialogTest, TheListMarksChatAndTheSearchKeepsTheSelection) {
    open();
    ASSERT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(list()->item(0)->text(), QString::fromUtf8("Twitch  • 💬"));
    EXPECT_EQ(list()->item(0)->toolTip(), "Full chat: read, send and moderate from Studio.");
    EXPECT_EQ(list()->item(1)->text(), QString::fromUtf8("Owncast  • 👁"));
    EXPECT_EQ(list()->item(3)->text(), "Own server");
    const struct {
        QString search;
        QStringList shown;
    } rows[] = {{"tw", {"Twitch"}},
                {"  TWITCH ", {"Twitch"}},
                {QString::fromUtf8("•"), {"Twitch", "Owncast", "Rumble", "YouTube"}},
                {"", {"Twitch", "Owncast", "Rumble", "Own server", "YouTube"}}};
    auto* search = editWithPlaceholder("Search platforms");
    ASSERT_NE(search, nullptr);
    for (const auto& row : rows) {
        search->setText(row.search);
        QStringList shown;
        for (int i = 0; i < list()->count(); ++i) {
            if (!list()->item(i)->isHidden()) {
                shown << list()->item(i)->text().section("  ", 0, 0);
            }
        }
        EXPECT_EQ(shown, row.shown) << row.search.toStdString();
        EXPECT_EQ(list()->currentRow(), 0);
    }
}

TEST_F(PlatformsDialogTest, AnEmptyCatalogueOpensWithNothingSelected) {
    script_("core_platform_catalog", "not json", 0);
    open();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(list()->currentRow(), -1);
    add()->click();
    EXPECT_NE(dialog_->result(), QDialog::Accepted);
    EXPECT_TRUE(savedPlatforms().isEmpty());
}

TEST_F(PlatformsDialogTest, TheProbeNamesTheEncoderOrTurnsTheChoiceOff) {
    const struct {
        const char* answer;
        QString hardware;
        QString automatic;
        bool enabled;
    } rows[] = {{R"({"hardware":"NVENC","software":"x264"})", "Hardware (NVENC)", "Auto (NVENC, else x264)", true},
                {R"({"hardware":null,"hardware_error":"no GPU","software":"x264"})", "Hardware (none found)",
                 "Auto (x264: no GPU encoder found)", false},
                {R"({"error":"the probe failed"})", "Hardware (none found)", "Auto (x264: no GPU encoder found)", false}};
    for (const auto& row : rows) {
        script_("core_hardware_encoders", row.answer, 0);
        open();
        QComboBox* encoder = comboNamed("Encoder");
        ASSERT_NE(encoder, nullptr);
        ASSERT_TRUE(eventually([&] { return encoder->itemText(1) != "Hardware (looking…)"; }));
        EXPECT_EQ(encoder->itemText(1), row.hardware);
        EXPECT_EQ(encoder->itemText(0), row.automatic);
        auto* model = qobject_cast<const QStandardItemModel*>(encoder->model());
        EXPECT_EQ(model->item(1)->isEnabled(), row.enabled) << row.answer;
        EXPECT_EQ(encoder->currentIndex(), 0) << "the choice itself never moves";
    }
}

TEST_F(PlatformsDialogTest, ClosingBeforeTheProbeAnswersIsQuiet) {
    script_("core_hardware_encoders", R"({"hardware":"NVENC"})", 2);
    open();
    ASSERT_TRUE(eventually([&] { return log().contains("core_hardware_encoders"); }));
    dialog_->reject();
    dialog_.reset();
    release_("core_hardware_encoders");
    QTest::qWait(50);
    SUCCEED();
}

TEST_F(PlatformsDialogTest, AdviceLimitsTheChoicesAndShowsTheSummaryAsText) {
    open();
    pick("Owncast");
    auto* lines = find<QComboBox>("OverrideLines");
    auto* fps = find<QComboBox>("OverrideFps");
    QStringList offered;
    for (int i = 0; i < lines->count(); ++i) {
        offered << lines->itemText(i);
    }
    EXPECT_EQ(offered, QStringList({"Recommended resolution", "720p", "1080p"}));
    offered.clear();
    for (int i = 0; i < fps->count(); ++i) {
        offered << fps->itemText(i);
    }
    EXPECT_EQ(offered, QStringList({"Recommended frame rate", "24 fps", "30 fps"}));
    auto* gets = find<QLabel>("PlatformGets");
    EXPECT_EQ(gets->text(), "<b>Recommended:</b> 1080p &lt;60&gt; &amp; AAC");
    QComboBox* bitrate = comboNamed("Bitrate");
    EXPECT_EQ(bitrate->itemText(0), "Recommended (6000 kbps)");
    auto* spin = dialog_->findChild<QSpinBox*>();
    auto* slider = dialog_->findChild<QSlider*>();
    EXPECT_EQ(spin->value(), 6000) << "a custom rate starts at the recommended one";
    EXPECT_FALSE(spin->isEnabled());
    bitrate->setCurrentIndex(1);
    EXPECT_TRUE(spin->isEnabled());
    slider->setValue(7000);
    EXPECT_EQ(spin->value(), 7000);
    EXPECT_EQ(gets->text().left(20), "<b>Sending:</b> 1080");
    const QString asked = log();
    EXPECT_TRUE(asked.contains(R"("encode":{"kbps":7000})")) << asked.toStdString();
    EXPECT_TRUE(asked.contains(R"("platform":"owncast")"));
}

TEST_F(PlatformsDialogTest, ChecksRefuseBeforeAnySecretIsWritten) {
    const struct {
        const char* platform;
        const char* server;
        const char* key;
        const char* extra;
        QString message;
    } rows[] = {
        {"Owncast", "RTMP://host/live", "k", "", "The server's address starts with rtmp://, rtmps:// or srt://."},
        {"Twitch", "", "", "", "Paste your Twitch stream key."},
        {"Owncast", "rtmp://host/live", "k", "ftp://host", "Owncast's web address starts with https://."},
        {"Rumble", "", "k", "https://rumble.com/-livestream-api/get-data", "The Live Stream API URL starts with "
                                                                           "https://rumble.com/-livestream-api/ and has a key in it."},
    };
    for (const auto& row : rows) {
        open();
        pick(row.platform);
        if (*row.server) {
            comboNamed("Server")->setEditText(row.server);
        }
        find<QLineEdit>("PlatformKey")->setText(row.key);
        if (QLineEdit* web = editWithPlaceholder("https://owncast"); web && *row.extra && QString(row.platform) == "Owncast") {
            web->setText(row.extra);
        }
        if (QLineEdit* api = editWithPlaceholder("Optional: chat, rants"); api && QString(row.platform) == "Rumble") {
            api->setText(row.extra);
        }
        add()->click();
        EXPECT_EQ(status()->text(), row.message) << row.platform;
        EXPECT_FALSE(held("stream-key")) << row.platform;
        EXPECT_TRUE(savedPlatforms().isEmpty());
        dialog_->reject();
    }
}

TEST_F(PlatformsDialogTest, SavingKeepsSecretsInTheKeyringAndNeverInTheRecord) {
    open();
    pick("Owncast");
    comboNamed("Server")->setEditText("rtmp://cast.example/live");
    find<QLineEdit>("PlatformKey")->setText("  key-123 ");
    editWithPlaceholder("https://owncast")->setText("https://cast.example");
    editWithPlaceholder("Optional: lets Studio chat")->setText("token-9");
    find<QLineEdit>("PlatformName")->setText("   ");
    EXPECT_FALSE(held("stream-key")) << "nothing before OK";
    add()->click();
    ASSERT_EQ(dialog_->result(), QDialog::Accepted) << status()->text().toStdString();
    EXPECT_TRUE(held("stream-key"));
    EXPECT_TRUE(held("owncast-token"));
    const QJsonArray saved = savedPlatforms();
    ASSERT_EQ(saved.size(), 1);
    const QJsonObject record = saved[0].toObject();
    EXPECT_EQ(record, dialog_->savedRecord());
    EXPECT_EQ(record["name"].toString(), "Owncast") << "an empty name takes the platform's";
    EXPECT_EQ(record["web"].toString(), "https://cast.example");
    EXPECT_EQ(record["server"].toString(), "rtmp://cast.example/live");
    const QByteArray text = QJsonDocument(saved).toJson();
    EXPECT_FALSE(text.contains("key-123"));
    EXPECT_FALSE(text.contains("token-9"));
    EXPECT_TRUE(log().contains("core_connect_owncast_chat " + id() + " https://cast.example Owncast"));
    // A kept save stays: closing after OK deletes nothing.
    EXPECT_TRUE(held("stream-key"));
}

TEST_F(PlatformsDialogTest, AFailedSaveThenCancelLeavesNothingInTheKeyring) {
    platforms::setSlotWriterForTests([](const QString& destination, const QString& slot, const QString& value) {
        if (slot == "owncast-token" && !value.isEmpty()) {
            return QStringLiteral("the keyring is locked");
        }
        return platforms::coreWriteSlot(destination, slot, value);
    });
    open();
    pick("Owncast");
    comboNamed("Server")->setEditText("rtmp://cast.example/live");
    find<QLineEdit>("PlatformKey")->setText("key-123");
    editWithPlaceholder("Optional: lets Studio chat")->setText("token-9");
    dialog_->findChild<QCheckBox*>("OverrideOn")->setChecked(true);
    find<QComboBox>("OverrideLines")->setCurrentIndex(1);
    add()->click();
    EXPECT_EQ(status()->text(), "Couldn't keep the access token: the keyring is locked");
    EXPECT_NE(dialog_->result(), QDialog::Accepted);
    ASSERT_TRUE(held("stream-key")) << "the key went in before the token was refused";
    find<QPushButton>("PlatformsCancel")->click();
    EXPECT_FALSE(held("stream-key"));
    EXPECT_FALSE(held("encode-override"));
    EXPECT_TRUE(savedPlatforms().isEmpty());
}

TEST_F(PlatformsDialogTest, ASignInThatEndsAfterCancelStoresNothing) {
    script_("core_twitch_sign_in_start", R"({"user_code":"ABCD","browser":true})", 0);
    // The approval arrives although the form cancelled it.
    script_("core_twitch_sign_in_wait", R"({"ok":true,"login":"ann","stream_key":true})", 2);
    open();
    pick("Twitch");
    QPushButton* signIn = nullptr;
    for (auto* button : dialog_->findChildren<QPushButton*>()) {
        if (button->text() == "Sign in with Twitch") {
            signIn = button;
        }
    }
    ASSERT_NE(signIn, nullptr);
    ASSERT_TRUE(signIn->isEnabled()) << signIn->toolTip().toStdString();
    signIn->click();
    ASSERT_TRUE(eventually([&] { return log().contains("core_twitch_sign_in_wait " + id()); }));
    const QString destination = id();
    find<QPushButton>("PlatformsCancel")->click();
    EXPECT_TRUE(log().contains("core_twitch_sign_in_cancel"));
    dialog_.reset();
    release_("core_twitch_sign_in_wait");
    ASSERT_TRUE(eventually([] { return blockingJobsRunning() == 0; }));
    EXPECT_FALSE(platforms::slotHeld(destination, "twitch-access"));
    EXPECT_FALSE(platforms::slotHeld(destination, "twitch-refresh"));
    EXPECT_FALSE(platforms::slotHeld(destination, "stream-key"));
}

TEST_F(PlatformsDialogTest, EditingKeepsThePlaceTheStoredKeyAndTheChat) {
    const QJsonObject first{{"id", "11111111-1111-1111-1111-111111111111"}, {"platform", "custom"}, {"name", "A"},
                            {"server", "rtmp://a.example/live"}, {"canvas", "main"}};
    const QJsonObject second{{"id", "22222222-2222-2222-2222-222222222222"}, {"platform", "twitch"}, {"name", "Mine"},
                             {"server", "rtmp://live.twitch.example/app"}, {"canvas", "main"}, {"chat", true}};
    setSavedPlatforms({first, second});
    platforms::coreWriteSlot(second["id"].toString(), "stream-key", "kept-key");
    dialog_.reset(PlatformsDialog::openEditor(second, {}));
    EXPECT_EQ(dialog_->windowTitle(), "Edit Mine");
    EXPECT_EQ(add()->text(), "Save");
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_EQ(find<QLineEdit>("PlatformKey")->placeholderText(), "Kept — leave blank, or paste a new key to replace it");
    find<QLineEdit>("PlatformName")->setText("Renamed");
    add()->click();
    ASSERT_EQ(dialog_->result(), QDialog::Accepted) << status()->text().toStdString();
    const QJsonArray saved = savedPlatforms();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].toObject(), first);
    EXPECT_EQ(saved[1].toObject()["name"].toString(), "Renamed");
    EXPECT_TRUE(saved[1].toObject()["chat"].toBool()) << "a saved chat stays on without a new sign-in";
    EXPECT_TRUE(platforms::slotHeld(second["id"].toString(), "stream-key")) << "an empty key keeps the stored one";
    platforms::coreWriteSlot(second["id"].toString(), "stream-key", "");
}

TEST_F(PlatformsDialogTest, AKeyOptionalServerSavesWithoutAKey) {
    open();
    pick("Own server");
    comboNamed("Server")->setEditText("srt://mine.example:9000");
    add()->click();
    ASSERT_EQ(dialog_->result(), QDialog::Accepted) << status()->text().toStdString();
    EXPECT_FALSE(held("stream-key"));
    EXPECT_EQ(savedPlatforms()[0].toObject()["platform"].toString(), "custom");
}

TEST_F(PlatformsDialogTest, ATwitchSignInThatKeptTheKeySavesWithChatAndNoTypedKey) {
    script_("core_twitch_sign_in_start", R"({"user_code":"ABCD","browser":true})", 0);
    script_("core_twitch_sign_in_wait", R"({"ok":true,"login":"ann","stream_key":true})", 0);
    open();
    pick("Twitch");
    QPushButton* signIn = nullptr;
    for (auto* button : dialog_->findChildren<QPushButton*>()) {
        if (button->text() == "Sign in with Twitch") {
            signIn = button;
        }
    }
    ASSERT_NE(signIn, nullptr);
    signIn->click();
    ASSERT_TRUE(eventually([&] { return signIn->text() == "Signed in as ann"; }));
    EXPECT_EQ(find<QLineEdit>("PlatformKey")->placeholderText(), "Kept from your Twitch sign-in");
    add()->click();
    ASSERT_EQ(dialog_->result(), QDialog::Accepted) << status()->text().toStdString();
    const QJsonObject record = savedPlatforms()[0].toObject();
    EXPECT_TRUE(record["chat"].toBool());
    EXPECT_TRUE(log().contains("core_connect_twitch_chat " + id() + " Twitch"));
    EXPECT_TRUE(held("twitch-access")) << "saved as Twitch, the sign-in stays";
    EXPECT_TRUE(held("stream-key"));
    platforms::coreWriteSlot(id(), "stream-key", "");
}

TEST_F(PlatformsDialogTest, YoutubesTwoWaysOfGoingLiveKeepTheirOwnServers) {
    const QJsonObject saved{{"id", "33333333-3333-3333-3333-333333333333"}, {"platform", "youtube"}, {"name", "YT"},
                            {"server", "rtmp://a.yt.example/live2"}, {"own_server", "rtmps://own.yt.example/live"},
                            {"canvas", "main"}, {"chat", true}, {"privacy", "unlisted"}};
    setSavedPlatforms({saved});
    dialog_.reset(PlatformsDialog::openEditor(saved, {}));
    QComboBox* mode = comboNamed("How Studio goes live on YouTube");
    QComboBox* server = comboNamed("Server");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(comboNamed("Sends")->currentData().toString(), "main");
    mode->setCurrentIndex(1);
    EXPECT_EQ(server->currentText(), "rtmps://own.yt.example/live");
    mode->setCurrentIndex(0);
    EXPECT_EQ(server->currentText(), "Primary") << "the listed server of Studio mode";
    mode->setCurrentIndex(1);
    server->setEditText("srt://own.yt.example");
    find<QLineEdit>("PlatformKey")->setText("own-key");
    add()->click();
    EXPECT_EQ(status()->text(), "YouTube's server starts with rtmp:// or rtmps://.");
    server->setEditText("rtmp://own2.yt.example/live");
    add()->click();
    ASSERT_EQ(dialog_->result(), QDialog::Accepted) << status()->text().toStdString();
    const QJsonObject record = savedPlatforms()[0].toObject();
    EXPECT_EQ(record["youtube_mode"].toString(), "own_key");
    EXPECT_EQ(record["own_server"].toString(), "rtmp://own2.yt.example/live");
    EXPECT_EQ(record["server"].toString(), "rtmp://a.yt.example/live2") << "Studio mode's server is kept";
    EXPECT_EQ(record["privacy"].toString(), "unlisted");
    EXPECT_TRUE(platforms::slotHeld(saved["id"].toString(), "youtube-own-key"));
    EXPECT_FALSE(QJsonDocument(savedPlatforms()).toJson().contains("own-key\""));
    platforms::coreWriteSlot(saved["id"].toString(), "youtube-own-key", "");
}

// Going from platform to platform with Advanced open or closed, at the default type size and three
// points larger, every row of the form keeps the height it asks for (the typed server stays
// whole), nothing is cut or overlaps, and the dialog is wide enough for the widest row.
TEST_F(PlatformsDialogTest, EveryRowKeepsItsHeightFromPlatformToPlatformAtEveryTypeSize) {
    const struct {
        const char* platform;
        bool advanced;
    } steps[] = {{"Own server", true}, {"Owncast", true}, {"YouTube", false}, {"Twitch", true}, {"Own server", true}};
    const QFont normal = QApplication::font();
    for (const int larger : {0, 3}) {
        QFont font = normal;
        font.setPointSizeF(normal.pointSizeF() + larger);
        QApplication::setFont(font);
        open();
        dialog_->show();
        ASSERT_TRUE(testing_support::exposed(dialog_.get()));
        QToolButton* advanced = nullptr;
        for (auto* button : dialog_->findChildren<QToolButton*>()) {
            advanced = button->text() == "Advanced" ? button : advanced;
        }
        ASSERT_NE(advanced, nullptr);
        QComboBox* server = comboNamed("Server");
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.platform) + (step.advanced ? " with Advanced" : "") + " at +" +
                         std::to_string(larger));
            pick(step.platform);
            if (server->count() == 0) {
                server->setEditText("srt://mine.example:9000");
            }
            advanced->setChecked(step.advanced);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(testing_support::cutOrOverlapping(*dialog_), "");
            EXPECT_GE(server->height(), server->sizeHint().height());
        }
    }
    QApplication::setFont(normal);
}

}  // namespace
}  // namespace tandra

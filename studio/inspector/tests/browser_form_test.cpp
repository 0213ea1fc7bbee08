// A web page source's rows as a table: stored values, the page settings it was imported with and
// the defaults; and in the inspector over a client in memory, its address trimmed and its style
// sent after the typing pauses, each one undo step.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/browser_form.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/source_form.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/text_debounce.h"
#include "inspector/typed_values.h"
#include "testing/qt_eventually.h"
#include "testing/when_modal.h"
#include "web/interact_window.h"

namespace tandra {
namespace {

QJsonObject page(const QJsonObject& values) {
    return {
        {"id", "s1"}, {"type_id", "tandra.browser"}, {"props", QJsonObject{{"values", values}}}};
}

QJsonObject imported(const QJsonObject& settings) {
    return {{"t", "opaque"}, {"v", settings}};
}

QString rowsText(const QList<FormField>& form) {
    QStringList lines;
    for (const FormField& field : form) {
        lines << QStringLiteral("%1|%2|%3")
                     .arg(field.key, field.undoLabel,
                          QString::fromUtf8(QJsonDocument(QJsonArray{field.shown})
                                                .toJson(QJsonDocument::Compact)));
    }
    return lines.join('\n');
}

const QString defaults =
    "width|Page width|[800]\nheight|Page height|[600]\n"
    "css|Custom CSS|[\"body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: "
    "hidden; }\"]\n"
    "refresh_when_shown|Refresh when shown|[false]\n"
    "keep_running_hidden|Keep running when hidden|[false]\n"
    "shut_down_when_hidden|Shut down when hidden|[false]\n"
    "allow_media|Allow cameras and microphones|[false]\n"
    "allow_local_apps|Allow apps on this computer|[false]\n"
    "private|Private (don't keep logins)|[false]";

TEST(BrowserForm, StoredImportedOrDefaultValues) {
    EXPECT_EQ(defaultPageStyle().size(), 80);
    EXPECT_EQ(rowsText(browserForm(page({}))), "url|Web address|[\"\"]\n" + defaults);
    EXPECT_EQ(rowsText(browserForm(page({{"obs_settings", imported({{"is_local_file", true},
                                                                    {"local_file", "/w/page.html"},
                                                                    {"url", "https://ignored"},
                                                                    {"width", 1280.7},
                                                                    {"height", 99999},
                                                                    {"css", ""},
                                                                    {"restart_when_active", true},
                                                                    {"shutdown", true}})}}))),
              "url|Web address|[\"/w/page.html\"]\nwidth|Page width|[1280]\n"
              "height|Page height|[7680]\ncss|Custom CSS|[\"\"]\n"
              "refresh_when_shown|Refresh when shown|[true]\n"
              "keep_running_hidden|Keep running when hidden|[false]\n"
              "shut_down_when_hidden|Shut down when hidden|[true]\n"
              "allow_media|Allow cameras and microphones|[false]\n"
              "allow_local_apps|Allow apps on this computer|[false]\n"
              "private|Private (don't keep logins)|[false]");
    // A stored value wins, an empty one too.
    EXPECT_EQ(rowsText(browserForm(
                  page({{"url", typedText("")},
                        {"css", typedText("")},
                        {"width", QJsonObject{{"t", "int"}, {"v", 1920}}},
                        {"obs_settings",
                         imported({{"url", "https://old"}, {"css", "p {}"}, {"width", 640}})}}))),
              "url|Web address|[\"\"]\nwidth|Page width|[1920]\nheight|Page height|[600]\n"
              "css|Custom CSS|[\"\"]\n"
              "refresh_when_shown|Refresh when shown|[false]\n"
              "keep_running_hidden|Keep running when hidden|[false]\n"
              "shut_down_when_hidden|Shut down when hidden|[false]\n"
              "allow_media|Allow cameras and microphones|[false]\n"
              "allow_local_apps|Allow apps on this computer|[false]\n"
              "private|Private (don't keep logins)|[false]");
    const QList<FormField> form = browserForm(page({}));
    const SourceEdit width = sourceEdit("s1", {}, form[1], 1024);
    EXPECT_EQ(width.commands[0].toObject().value("value"),
              (QJsonObject{{"t", "int"}, {"v", 1024}}));
    EXPECT_EQ(width.label, "Page width");
    EXPECT_EQ(width.coalesce, "");
}

const QString pageSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0e1");
const QString pageLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0e1");

bool openWithPage(CoreClient& client) {
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, pageLayer, pageSource);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 2);
    layer.insert("item", item);
    return client.transact("Page", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                          {"id", pageSource},
                                                          {"type_id", "tandra.browser"},
                                                          {"name", "Page"}},
                                              layer});
}

TEST(BrowserRows, TheAddressIsTrimmedAndTheStyleGoesOutAfterThePause) {
    CoreClient client;
    ASSERT_TRUE(openWithPage(client));
    InspectorPanel panel(client);
    panel.showItem(pageLayer);
    QLineEdit* address = panel.sourceRow("url")->lineBox();
    ASSERT_NE(address, nullptr);
    address->setText("  https://example.org/overlay  ");
    address->setModified(true);
    emit address->editingFinished();
    EXPECT_EQ(storedText(testing_support::valuesOf(client, pageSource), "url"),
              "https://example.org/overlay");
    EXPECT_EQ(client.undoLabel(), "Web address");

    QPlainTextEdit* css = panel.sourceRow("css")->textBox();
    ASSERT_NE(css, nullptr);
    EXPECT_EQ(css->toPlainText(), defaultPageStyle());
    QSignalSpy waited(panel.textDebounce()->timer(), &QTimer::timeout);
    css->setPlainText("body { color: red; }");
    EXPECT_FALSE(testing_support::valuesOf(client, pageSource).contains("css"));
    ASSERT_TRUE(waited.wait(testing_support::hangLimitMs));
    EXPECT_EQ(storedText(testing_support::valuesOf(client, pageSource), "css"),
              "body { color: red; }");
    EXPECT_EQ(client.undoLabel(), "Custom CSS");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(storedText(testing_support::valuesOf(client, pageSource), "url"),
              "https://example.org/overlay");
    EXPECT_FALSE(testing_support::valuesOf(client, pageSource).contains("css"));
}

TEST(BrowserRows, ThePagesStateShowsItsAlertReloadAsksAndCodecsNote) {
    CoreClient client;
    ASSERT_TRUE(openWithPage(client));
    InspectorPanel panel(client);
    QJsonObject state;
    QStringList reloaded;
    panel.setPageHooks([&](const QString&) { return state; },
                       [&](const QString& id) {
                           reloaded << id;
                           return true;
                       });
    panel.setStatusTextHook([](const QString&) { return QStringLiteral("the page did not open"); });
    panel.show();
    panel.showItem(pageLayer);
    auto* alert = panel.findChild<QLabel*>("WebPageAlert");
    auto* reload = panel.findChild<QToolButton*>("WebReloadNow");
    auto* media = panel.findChild<QWidget*>("WebMediaAsk");
    auto* apps = panel.findChild<QWidget*>("WebLocalAppsAsk");
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(reload, nullptr);
    ASSERT_NE(media, nullptr);
    ASSERT_NE(apps, nullptr);
    EXPECT_EQ(panel.liveStatus()->text(), "the page did not open");
    struct Case {
        const char* what;
        QJsonObject state;
        bool alert;
        bool reload;
        bool media;
        bool apps;
    };
    const Case cases[] = {
        {"failed and can be tried again", {{"state", "failed"}, {"can_reload", true}}, true, true,
         false, false},
        {"failed", {{"state", "failed"}}, true, false, false, false},
        {"running", {{"state", "running"}, {"can_reload", true}}, false, false, false, false},
        {"asking for a camera and an app", {{"media_asked", true}, {"local_apps_asked", true}},
         false, false, true, true},
        {"nothing known", {}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = c.state;
        panel.refreshLiveStatus();
        EXPECT_EQ(alert->isVisibleTo(&panel), c.alert);
        EXPECT_EQ(reload->isVisibleTo(&panel), c.reload);
        EXPECT_EQ(media->isVisibleTo(&panel), c.media);
        EXPECT_EQ(apps->isVisibleTo(&panel), c.apps);
    }

    state = {{"state", "failed"}, {"can_reload", true}};
    panel.refreshLiveStatus();
    reload->click();
    EXPECT_EQ(reloaded, QStringList{pageSource});

    // "Allow" ticks the page's own box, and the question goes once it is allowed.
    state = {{"media_asked", true}, {"codecs_hint", "This page plays H.264 video."}};
    panel.refreshLiveStatus();
    bool hinted = false;
    for (const QLabel* label : panel.findChildren<QLabel*>("Muted")) {
        hinted = hinted || (label->text() == "This page plays H.264 video." &&
                            label->isVisibleTo(&panel));
    }
    EXPECT_TRUE(hinted);
    media->findChild<QToolButton*>("WebAllowMediaNow")->click();
    EXPECT_TRUE(testing_support::valuesOf(client, pageSource)
                    .value("allow_media")
                    .toObject()
                    .value("v")
                    .toBool());
    EXPECT_EQ(client.undoLabel(), "Allow cameras and microphones");
    ASSERT_TRUE(testing_support::eventually([&] {
        auto* asked = panel.findChild<QWidget*>("WebMediaAsk");
        return asked != nullptr && !asked->isVisibleTo(&panel);
    }));
}

// The page's own actions: "Reload page" goes through the inspector's reload, "Interact…" is
// enabled once the window's handlers are in and opens the page's window with its name.
TEST(BrowserRows, ThePagesActionsReloadItAndOpenItsWindow) {
    CoreClient client;
    ASSERT_TRUE(openWithPage(client));
    QStringList reloaded;
    const auto showPage = [&](InspectorPanel& panel) {
        panel.setPageHooks([](const QString&) { return QJsonObject(); },
                           [&](const QString& id) {
                               reloaded << id;
                               return true;
                           });
        panel.show();
        panel.showItem(pageLayer);
    };
    {
        InspectorPanel panel(client);
        showPage(panel);
        auto* interact = panel.findChild<QToolButton*>("WebInteract");
        ASSERT_NE(interact, nullptr);
        EXPECT_FALSE(interact->isEnabled()) << "no window to open without the handlers";
        auto* reload = panel.findChild<QToolButton*>("WebReloadPage");
        ASSERT_NE(reload, nullptr);
        EXPECT_EQ(reload->text(), "Reload page");
        reload->click();
        EXPECT_EQ(reloaded, QStringList{pageSource});
    }
    webinteract::Handlers handlers;
    handlers.sendInput = [](const QString&, const QJsonObject&) { return true; };
    handlers.picture = [](const QString&, quint64, quint64*) { return QImage(); };
    webinteract::setHandlers(std::move(handlers));
    InspectorPanel panel(client);
    showPage(panel);
    auto* interact = panel.findChild<QToolButton*>("WebInteract");
    ASSERT_NE(interact, nullptr);
    ASSERT_TRUE(interact->isEnabled());
    interact->click();
    WebInteractWindow* window = webinteract::findWindow(pageSource);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().startsWith("Interact: ")) << window->windowTitle().toStdString();
    delete window;
    webinteract::setHandlers({});
}

// "Private" sends its switch; "Clear saved logins…" asks first (its words by the address: a
// local file's page has logins of its own), clears through the hook only on Yes, and says how
// it went.
TEST(BrowserRows, PrivateAndClearSavedLoginsAskThenClearThroughTheHook) {
    CoreClient client;
    ASSERT_TRUE(openWithPage(client));
    QStringList asked;
    bool clears = true;
    webinteract::Handlers handlers;
    handlers.clearLogins = [&](const QString& id, const QString& address) {
        asked << id + " " + address;
        return clears;
    };
    webinteract::setHandlers(std::move(handlers));
    InspectorPanel panel(client);
    panel.show();
    panel.showItem(pageLayer);
    for (const char* name : {"WebRefreshWhenShown", "WebKeepRunningHidden",
                             "WebShutDownWhenHidden", "WebAllowMedia", "WebAllowLocalApps"}) {
        EXPECT_NE(panel.findChild<QCheckBox*>(name), nullptr) << name;
    }
    auto* privateBox = panel.findChild<QCheckBox*>("WebPrivate");
    auto* clear = panel.findChild<QToolButton*>("WebClearLogins");
    ASSERT_NE(privateBox, nullptr);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(privateBox->text(), "Private (don't keep logins)");
    EXPECT_EQ(clear->text(), "Clear saved logins…");
    EXPECT_EQ(privateBox->parentWidget(), clear->parentWidget()) << "one row";
    privateBox->click();
    EXPECT_TRUE(testing_support::valuesOf(client, pageSource).value("private").toObject().value("v").toBool());
    EXPECT_EQ(client.undoLabel(), "Private (don't keep logins)");

    QLineEdit* address = panel.sourceRow("url")->lineBox();
    ASSERT_NE(address, nullptr);
    struct Case {
        QString address;
        QMessageBox::StandardButton answer;
        bool clears;
        QString question;
        QString status;  // empty: unchanged
    };
    const QString everyone =
        "Sign all your web pages out? This removes the logins, cookies and site data they kept.";
    const QString own = "Remove the logins, cookies and site data this page kept?";
    const QList<Case> cases = {
        {" https://example.org/chat ", QMessageBox::No, true, everyone, ""},
        {"https://example.org/chat", QMessageBox::Yes, true, everyone, "Saved logins cleared"},
        {"/srv/overlays/alert.html", QMessageBox::Yes, false, own,
         "Couldn't clear the saved logins (another Tandra Studio may have them open)"},
        {"file:///srv/overlays/alert.html", QMessageBox::Yes, true, own, "Saved logins cleared"},
        {"", QMessageBox::Yes, true, everyone, "Saved logins cleared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        address->setText(c.address);
        asked.clear();
        clears = c.clears;
        panel.liveStatus()->clear();
        QString question;
        testing_support::whenModal([&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Clear saved logins");
            question = box->text();
            box->button(c.answer)->click();
        });
        clear->click();
        EXPECT_EQ(question, c.question);
        EXPECT_EQ(asked, c.answer == QMessageBox::Yes
                             ? QStringList{pageSource + " " + c.address.trimmed()}
                             : QStringList{});
        EXPECT_EQ(panel.liveStatus()->text(), c.status);
    }
    webinteract::setHandlers({});
}

}  // namespace
}  // namespace tandra

// The plug-in update notices over a stand-in plug-in manager and on-air question: a restart at
// once off air, a wait on air with the banner naming what waits, the restart by itself once off
// air, and the busy file the test hooks read.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "library/plugin_updates.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

using testing_support::eventually;

QJsonObject install(const char* id, const char* name, const char* version, bool pending) {
    return {{"ok", true},
            {"plugin", QJsonObject{{"id", id}, {"name", name}, {"version", version}}},
            {"restart_pending", pending}};
}

class PluginUpdateNotices : public testing::Test {
  protected:
    PluginUpdateNotices()
        : updates({[this](const QString& title, const QString& detail, const QString& action) {
                       bannerShown = true;
                       bannerTitle = title;
                       bannerDetail = detail;
                       bannerAction = action;
                   },
                   [this] { bannerShown = false; }},
                  [this](const QString& text, int msec) { toasts.append(QStringLiteral("%1 (%2)").arg(text).arg(msec)); }),
          restarts(&updates, &PluginUpdates::restarted) {
        updates.setBusyReason([this] { return onAir; });
        updates.setPluginRequest([this](const QJsonObject& request) {
            requests.append(request);
            return reload;
        });
    }

    QString onAir;
    QJsonObject reload{{"ok", true}, {"restarted", true}};
    QList<QJsonObject> requests;
    QStringList toasts;
    bool bannerShown = false;
    QString bannerTitle;
    QString bannerDetail;
    QString bannerAction;
    PluginUpdates updates;
    QSignalSpy restarts;
};

TEST_F(PluginUpdateNotices, OffAirARunningPluginRestartsAtOnce) {
    updates.installed(install("fx.sound", "Sound FX", "1.3.0", true));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], (QJsonObject{{"op", "reload"}, {"id", "fx.sound"}}));
    EXPECT_EQ(toasts, QStringList{"Sound FX updated to 1.3.0 (5000)"});
    ASSERT_EQ(restarts.count(), 1);
    EXPECT_EQ(restarts[0], (QVariantList{"fx.sound", "1.3.0"}));
    EXPECT_FALSE(bannerShown);
    EXPECT_FALSE(updates.polling());
}

TEST_F(PluginUpdateNotices, InstallsWithoutAPluginIdChangeNothing) {
    onAir = QStringLiteral("live");
    for (const QJsonObject& answer :
         {QJsonObject{{"ok", true}, {"restart_pending", true}},
          QJsonObject{{"plugin", QJsonObject{{"id", ""}, {"name", "X"}}}, {"restart_pending", true}},
          QJsonObject{{"plugin", "fx.sound"}, {"restart_pending", true}}}) {
        updates.installed(answer);
    }
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(updates.waiting().isEmpty());
    EXPECT_FALSE(bannerShown);
    EXPECT_FALSE(updates.polling());
}

TEST_F(PluginUpdateNotices, OnAirUpdatesWaitAndTheBannerNamesThem) {
    onAir = QStringLiteral("recording");
    const struct {
        const char* name;
        QList<QJsonObject> installs;
        QStringList waiting;
        QStringList entries;
        const char* action;
    } cases[] = {
        {"two plug-ins",
         {install("fx.sound", "Sound FX", "1.3.0", true), install("viz", "Visualizer", "2.0", true)},
         {"fx.sound", "viz"}, {"Sound FX 1.3.0", "Visualizer 2.0"}, "Restart plugins now"},
        {"the same twice",
         {install("viz", "Visualizer", "2.0", true), install("viz", "Visualizer Pro", "2.1", true)},
         {"viz"}, {"Visualizer Pro 2.1"}, "Restart plugin now"},
    };
    for (const auto& c : cases) {
        PluginUpdates fresh({[this](const QString& title, const QString&, const QString& action) {
                                 bannerTitle = title;
                                 bannerAction = action;
                             },
                             {}},
                            {});
        fresh.setBusyReason([this] { return onAir; });
        fresh.setPluginRequest([this](const QJsonObject& request) {
            requests.append(request);
            return reload;
        });
        for (const QJsonObject& answer : c.installs) {
            fresh.installed(answer);
        }
        QStringList waiting = fresh.waiting();
        waiting.sort();
        EXPECT_EQ(waiting, c.waiting) << c.name;
        const QString prefix = QStringLiteral("Update ready, restarts when you're off air: ");
        ASSERT_TRUE(bannerTitle.startsWith(prefix)) << c.name;
        // The entries come in the table's own order.
        QStringList entries = bannerTitle.mid(prefix.size()).split(QStringLiteral(", "));
        entries.sort();
        EXPECT_EQ(entries, c.entries) << c.name;
        EXPECT_EQ(bannerAction, QString::fromUtf8(c.action)) << c.name;
        EXPECT_TRUE(fresh.polling()) << c.name;
    }
    EXPECT_TRUE(requests.isEmpty()) << "nothing restarts on air";
}

TEST_F(PluginUpdateNotices, AnInstallThatNeedsNoRestartDropsTheWaitingOne) {
    onAir = QStringLiteral("live");
    updates.installed(install("fx.sound", "Sound FX", "1.3.0", true));
    ASSERT_TRUE(bannerShown);
    EXPECT_EQ(bannerDetail,
              "Restarting a plugin while live or recording would flash its layers. It restarts by "
              "itself when the stream and recording end, with every layer's settings.");
    updates.installed(install("fx.sound", "Sound FX", "1.2.0", false));
    EXPECT_TRUE(updates.waiting().isEmpty());
    EXPECT_FALSE(bannerShown);
    EXPECT_FALSE(updates.polling());
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(PluginUpdateNotices, TheBannersActionRestartsEverythingEvenOnAir) {
    onAir = QStringLiteral("live");
    updates.installed(install("fx.sound", "Sound FX", "1.3.0", true));
    updates.installed(install("viz", "Visualizer", "2.0", true));
    // The manager says which version now runs; without one the installed version stands.
    reload = QJsonObject{{"error", "no plugin host is running"}};
    updates.restartAll();
    EXPECT_EQ(requests.size(), 2);
    EXPECT_EQ(restarts.count(), 2);
    QStringList told = toasts;
    told.sort();
    EXPECT_EQ(told, QStringList({"Sound FX updated to 1.3.0 (5000)", "Visualizer updated to 2.0 (5000)"}));
    EXPECT_TRUE(updates.waiting().isEmpty());
    EXPECT_FALSE(bannerShown);
    EXPECT_FALSE(updates.polling());
}

TEST_F(PluginUpdateNotices, AWaitingUpdateRestartsByItselfOnceOffAir) {
    onAir = QStringLiteral("live");
    updates.installed(install("fx.sound", "Sound FX", "1.3.0", true));
    reload = QJsonObject{{"ok", true}, {"restarted", true}, {"version", "1.3.1"}};
    ASSERT_TRUE(updates.polling());
    onAir.clear();
    ASSERT_TRUE(eventually([&] { return restarts.count() == 1; }));
    EXPECT_EQ(restarts[0], (QVariantList{"fx.sound", "1.3.1"}));
    EXPECT_EQ(toasts, QStringList{"Sound FX updated to 1.3.1 (5000)"});
    EXPECT_FALSE(bannerShown);
    EXPECT_FALSE(updates.polling());
}

// The busy file of the test hooks, and what the deferral writes in the log.
class BusyFile : public testing::Test {
  protected:
    void SetUp() override {
        path = QDir(folder.path()).filePath("busy");
        qputenv("TANDRA_TEST_HOOKS", "1");
        qputenv("TANDRA_TEST_BUSY_FILE", path.toUtf8());
        logged().clear();
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            logged().append(text);
        });
    }
    void TearDown() override {
        qInstallMessageHandler(previous);
        qunsetenv("TANDRA_TEST_BUSY_FILE");
        qunsetenv("TANDRA_TEST_HOOKS");
    }
    void write(const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    static QStringList& logged() {
        static QStringList lines;
        return lines;
    }

    QTemporaryDir folder;
    QString path;
    QtMessageHandler previous = nullptr;
};

TEST_F(BusyFile, ItsTrimmedTextIsWhatKeepsTheStudioOnAir) {
    const struct {
        const char* text;  // nullptr: no file
        const char* reason;
    } cases[] = {{"live", "live"}, {"live\n", "live"}, {"", ""}, {" \n\t", ""}, {nullptr, ""}};
    for (const auto& c : cases) {
        QFile::remove(path);
        if (c.text != nullptr) {
            write(c.text);
        }
        EXPECT_EQ(pluginupdates::busyReason(), QString::fromUtf8(c.reason)) << (c.text ? c.text : "(none)");
    }
}

TEST_F(BusyFile, DeletingItLetsTheWaitingUpdateRestart) {
    write("live\n");
    PluginUpdates updates({}, {});
    QList<QJsonObject> requests;
    updates.setPluginRequest([&requests](const QJsonObject& request) {
        requests.append(request);
        return QJsonObject();
    });
    QSignalSpy restarts(&updates, &PluginUpdates::restarted);
    updates.installed(install("fx.sound", "Sound FX", "1.3.0", true));
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(logged().contains(
        "plugin update: fx.sound 1.3.0 installed; it restarts when Studio is off air (now: live)"))
        << logged().join('\n').toStdString();
    QFile::remove(path);
    ASSERT_TRUE(eventually([&] { return restarts.count() == 1; }));
    EXPECT_EQ(requests.size(), 1);
    EXPECT_TRUE(logged().contains("plugin update: fx.sound restarted on 1.3.0 (it wasn't running)"))
        << logged().join('\n').toStdString();
}

}  // namespace
}  // namespace tandra

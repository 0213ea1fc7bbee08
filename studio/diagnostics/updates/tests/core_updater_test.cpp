// The controller over the core's own updater (the studio's table of functions), against a
// downloads stand-in on this machine that the test starts: what the core really answers before
// it is set up and for a release manifest signed by a key it doesn't trust.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "diagnostics/updates/update_controller.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::hangLimitMs;

// RFC 8032's first test key: a well-formed key the studio doesn't trust.
constexpr const char* kStrangerKey = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";

class Downloads {
  public:
    explicit Downloads(const QString& folder) {
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                  "--directory", folder});
        EXPECT_TRUE(server_.waitForStarted(hangLimitMs)) << "python3 is needed";
        QByteArray said;
        const QRegularExpression port(QStringLiteral("port (\\d+)"));
        EXPECT_TRUE(eventually([&] {
            server_.waitForReadyRead(100);
            said += server_.readAll();
            const auto found = port.match(QString::fromUtf8(said));
            if (found.hasMatch()) {
                address_ = QStringLiteral("http://127.0.0.1:") + found.captured(1);
            }
            return !address_.isEmpty();
        })) << said.toStdString();
    }
    ~Downloads() {
        server_.kill();
        server_.waitForFinished(hangLimitMs);
    }
    QString address() const { return address_; }

  private:
    QProcess server_;
    QString address_;
};

TEST(CoreUpdater, AManifestByAStrangersKeyIsReportedAndNeverOffered) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    testing_support::keepSettingsIn(home.filePath("settings"));
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    QCoreApplication::setApplicationVersion("1.0.0");

    const QString served = home.filePath("served");
    ASSERT_TRUE(QDir().mkpath(served + "/channels"));
    QJsonObject manifest{{"schema", 1}, {"product", "tandra-studio"}, {"channel", "beta"},
                         {"sequence", 5}, {"version", "9.0.0"}};
    const QJsonObject envelope{
        {"format", "tandra-signed-manifest/1"},
        {"key", kStrangerKey},
        {"signature", QString(128, QLatin1Char('0'))},
        {"manifest", QString::fromUtf8(QJsonDocument(manifest).toJson(QJsonDocument::Compact))}};
    QFile file(served + "/channels/beta.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(envelope).toJson());
    file.close();
    Downloads downloads(served);
    ASSERT_FALSE(downloads.address().isEmpty());
    qputenv("TANDRA_UPDATE_BASE", downloads.address().toUtf8());

    UpdateController updates(nullptr);  // the core's updater
    // Before the set-up the core answers a failed request, which a poll leaves alone.
    updates.poll();
    EXPECT_TRUE(updates.status().isEmpty());

    updates.start();
    EXPECT_TRUE(updates.status().value("error").isNull()) << QJsonDocument(updates.status()).toJson().toStdString();
    EXPECT_EQ(updates.status().value("channel").toString(), "beta");
    QStringList states;
    QObject::connect(&updates, &UpdateController::statusChanged,
                     [&](const QJsonObject& status) { states << status.value("state").toString(); });
    updates.check(true);
    ASSERT_TRUE(eventually([&] {
        return updates.state() != "checking" && !updates.state().isEmpty();
    })) << updates.state().toStdString();
    EXPECT_EQ(updates.state(), "error");
    EXPECT_EQ(updates.status().value("error").toString(),
              QString("The update information is signed by a key this Studio doesn't trust (%1), "
                      "so it was ignored")
                  .arg(kStrangerKey));
    EXPECT_FALSE(states.contains("available"));
    EXPECT_FALSE(states.contains("ready"));
    EXPECT_EQ(updates.sheet(), nullptr) << "nothing offered";
    qunsetenv("TANDRA_UPDATE_BASE");
}

}  // namespace
}  // namespace tandra

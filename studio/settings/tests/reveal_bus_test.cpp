// Selecting a file in the file manager over a private message bus the test starts: a stand-in
// file manager that shows items or turns them down, and a bus with none.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QProcess>
#include <QUrl>

#include "settings/reveal.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

class StandInFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
    bool refuses = false;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        if (refuses) {
            sendErrorReply("org.freedesktop.DBus.Error.Failed", "can't show that");
            return;
        }
        shown << uris;
    }
};

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::hangLimitMs;

class RevealOnBus : public ::testing::Test {
protected:
    void SetUp() override {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(daemon_.waitForStarted(hangLimitMs)) << "dbus-daemon is needed";
        ASSERT_TRUE(eventually([&] {
            daemon_.waitForReadyRead(100);
            address_ += daemon_.readAllStandardOutput();
            return address_.contains('\n');
        }));
        address_ = address_.trimmed();
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus("file-manager");
        QDBusConnection::disconnectFromBus("studio");
        daemon_.kill();
        daemon_.waitForFinished(hangLimitMs);
    }
    QDBusConnection connect(const char* name) { return QDBusConnection::connectToBus(QString::fromUtf8(address_), name); }
    void offer(StandInFileManager& manager) {
        QDBusConnection bus = connect("file-manager");
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));
    }

    QProcess daemon_;
    QByteArray address_;
};

TEST_F(RevealOnBus, TheFileManagerSelectsTheItemAndARefusalIsHeard) {
    StandInFileManager manager;
    offer(manager);
    bool refused = false;
    const QString path = QStringLiteral("/srv/clips/Friday night #1.mp4");
    ASSERT_TRUE(showItemOnBus(connect("studio"), path, [&] { refused = true; }));
    ASSERT_TRUE(eventually([&] { return !manager.shown.isEmpty(); }));
    EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(QUrl(manager.shown.first()).toLocalFile(), path);
    EXPECT_FALSE(refused);

    manager.refuses = true;
    ASSERT_TRUE(showItemOnBus(connect("studio"), path, [&] { refused = true; }));
    EXPECT_TRUE(eventually([&] { return refused; }));
}

TEST_F(RevealOnBus, WithoutAFileManagerOnTheBusNothingIsAsked) {
    bool refused = false;
    EXPECT_FALSE(showItemOnBus(connect("studio"), QStringLiteral("/srv/a.mp4"), [&] { refused = true; }));
    EXPECT_FALSE(refused);
}

}  // namespace
}  // namespace tandra

#include "reveal_bus_test.moc"

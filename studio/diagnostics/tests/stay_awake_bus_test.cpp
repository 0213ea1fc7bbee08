// Keeping the screen awake over a private message bus the test starts, with stand-ins for the
// desktop's screen saver and for logind that record each inhibit and its release.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QThread>

#include <memory>
#include <mutex>

#include "diagnostics/stay_awake.h"
#include "testing/qt_eventually.h"

// The desktop's screen saver: each inhibit gets a cookie of its own.
class StandInScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::mutex mutex;
    QStringList calls;
    uint next = 40;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        std::lock_guard lock(mutex);
        calls << QStringLiteral("inhibit %1: %2 -> %3").arg(application, reason).arg(next);
        return next++;
    }
    void UnInhibit(uint cookie) {
        std::lock_guard lock(mutex);
        calls << QStringLiteral("uninhibit %1").arg(cookie);
    }
};

// logind's manager: an inhibitor lasts while the descriptor it hands out stays open somewhere.
class StandInLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    std::mutex mutex;
    QStringList calls;
    QList<int> readEnds;  // each inhibitor's other end: at its end of file, released

    // How many inhibitors are still held.
    int held() {
        std::lock_guard lock(mutex);
        int count = 0;
        for (const int fd : readEnds) {
            pollfd p{fd, POLLIN, 0};
            char byte = 0;
            if (::poll(&p, 1, 0) == 0 || ::read(fd, &byte, 1) != 0) {
                ++count;
            }
        }
        return count;
    }
    ~StandInLogind() override {
        for (const int fd : readEnds) {
            ::close(fd);
        }
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return {};
        }
        QDBusUnixFileDescriptor handed(ends[1]);  // a copy of its own
        ::close(ends[1]);
        std::lock_guard lock(mutex);
        calls << QStringLiteral("inhibit %1 by %2: %3 (%4)").arg(what, who, why, mode);
        readEnds << ends[0];
        return handed;
    }
};

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::hangLimitMs;

struct Heard {
    std::mutex mutex;
    QStringList lines;
};
Heard* heard = nullptr;

void record(QtMsgType type, const QMessageLogContext&, const QString& text) {
    std::lock_guard lock(heard->mutex);
    heard->lines << (type == QtWarningMsg ? QStringLiteral("warning: ") : QString()) + text;
}

class StayAwakeOnBus : public ::testing::Test {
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
        heard = &heard_;
        previous_ = qInstallMessageHandler(record);
        // The stand-ins answer on a thread of their own: the studio's calls block its thread.
        services_.start();
    }
    void TearDown() override {
        qInstallMessageHandler(previous_);
        heard = nullptr;
        if (screenSaver_) {
            QMetaObject::invokeMethod(screenSaver_.get(), [this] { screenSaver_->moveToThread(qApp->thread()); },
                                      Qt::BlockingQueuedConnection);
        }
        if (logind_) {
            QMetaObject::invokeMethod(logind_.get(), [this] { logind_->moveToThread(qApp->thread()); },
                                      Qt::BlockingQueuedConnection);
        }
        services_.quit();
        services_.wait();
        for (const char* name : {"services", "session", "system"}) {
            QDBusConnection::disconnectFromBus(name);
        }
        daemon_.kill();
        daemon_.waitForFinished(hangLimitMs);
    }
    QDBusConnection connect(const char* name) {
        return QDBusConnection::connectToBus(QString::fromUtf8(address_), name);
    }
    void offerServices() {
        screenSaver_ = std::make_unique<StandInScreenSaver>();
        logind_ = std::make_unique<StandInLogind>();
        screenSaver_->moveToThread(&services_);
        logind_->moveToThread(&services_);
        QDBusConnection bus = connect("services");
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject("/org/freedesktop/ScreenSaver", screenSaver_.get(),
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService("org.freedesktop.ScreenSaver"));
        ASSERT_TRUE(bus.registerObject("/org/freedesktop/login1", logind_.get(),
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService("org.freedesktop.login1"));
    }
    std::unique_ptr<StayAwake> stayAwake() {
        return std::make_unique<StayAwake>(nullptr, [this] { return reason_; }, connect("session"),
                                           connect("system"));
    }
    QStringList lines() {
        std::lock_guard lock(heard_.mutex);
        return std::exchange(heard_.lines, {});
    }
    QStringList screenSaverCalls() {
        std::lock_guard lock(screenSaver_->mutex);
        return std::exchange(screenSaver_->calls, {});
    }
    QStringList logindCalls() {
        std::lock_guard lock(logind_->mutex);
        return std::exchange(logind_->calls, {});
    }

    QProcess daemon_;
    QByteArray address_;
    QThread services_;
    std::unique_ptr<StandInScreenSaver> screenSaver_;
    std::unique_ptr<StandInLogind> logind_;
    QString reason_;
    Heard heard_;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(StayAwakeOnBus, HoldsWhileBusyChangesWithTheReasonAndReleasesAtTheEnd) {
    offerServices();
    auto awake = stayAwake();

    // A stream that starts and stops between two rounds takes nothing.
    reason_ = "live";
    reason_.clear();
    awake->poll();
    EXPECT_TRUE(lines().isEmpty());

    reason_ = "live";
    awake->poll();
    EXPECT_TRUE(awake->holding());
    EXPECT_EQ(lines(), QStringList{"Keeping the screen awake: Tandra Studio is live"});
    EXPECT_EQ(screenSaverCalls(), QStringList{"inhibit Tandra Studio: Tandra Studio is live -> 40"});
    EXPECT_EQ(logindCalls(),
              QStringList{"inhibit idle:sleep by Tandra Studio: Tandra Studio is live (block)"});
    EXPECT_EQ(logind_->held(), 1);

    // A recording beside the stream keeps the hold as it is (the reason stays "live").
    awake->poll();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(screenSaverCalls().isEmpty());

    // The stream stops while the recording goes on: released, then held again for it.
    reason_ = "recording";
    awake->poll();
    EXPECT_EQ(lines(), QStringList({"The screen may sleep again",
                                    "Keeping the screen awake: Tandra Studio is recording"}));
    EXPECT_EQ(screenSaverCalls(),
              QStringList({"uninhibit 40", "inhibit Tandra Studio: Tandra Studio is recording -> 41"}));
    EXPECT_EQ(logindCalls(), QStringList{"inhibit idle:sleep by Tandra Studio: Tandra Studio is "
                                         "recording (block)"});
    EXPECT_EQ(logind_->held(), 1) << "the first inhibitor was let go";

    reason_ = "replay buffer";
    awake->poll();
    EXPECT_EQ(lines().last(), "Keeping the screen awake: Tandra Studio is keeping a replay buffer");
    reason_.clear();
    awake->poll();
    EXPECT_FALSE(awake->holding());
    EXPECT_EQ(lines(), QStringList{"The screen may sleep again"});
    EXPECT_EQ(screenSaverCalls().last(), "uninhibit 42");
    EXPECT_EQ(logind_->held(), 0);
    awake->poll();
    EXPECT_TRUE(lines().isEmpty()) << "nothing held, nothing to release";
}

TEST_F(StayAwakeOnBus, DestroyedWhileHoldingItReleasesBoth) {
    offerServices();
    auto awake = stayAwake();
    reason_ = "live";
    awake->poll();
    ASSERT_EQ(logind_->held(), 1);
    lines();
    screenSaverCalls();
    awake.reset();
    EXPECT_EQ(lines(), QStringList{"The screen may sleep again"});
    EXPECT_EQ(screenSaverCalls(), QStringList{"uninhibit 40"});
    EXPECT_EQ(logind_->held(), 0);
}

TEST_F(StayAwakeOnBus, WithoutEitherServiceItWarnsAndTriesAgainNextRound) {
    auto awake = stayAwake();
    reason_ = "live";
    awake->poll();
    EXPECT_FALSE(awake->holding());
    EXPECT_EQ(lines(), QStringList{"warning: Couldn't keep the screen awake ( Tandra Studio is live )"});
    awake->poll();
    EXPECT_EQ(lines(), QStringList{"warning: Couldn't keep the screen awake ( Tandra Studio is live )"});
    // Once the services are there, the next round holds.
    offerServices();
    awake->poll();
    EXPECT_TRUE(awake->holding());
    EXPECT_EQ(lines(), QStringList{"Keeping the screen awake: Tandra Studio is live"});
}

}  // namespace
}  // namespace tandra

#include "stay_awake_bus_test.moc"

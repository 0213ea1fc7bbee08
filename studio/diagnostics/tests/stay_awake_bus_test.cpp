// Keeping the screen awake over a private message bus the test starts, with stand-ins for the
// desktop's screen saver and for logind that record each inhibit and its release, and that can be
// made to refuse or to answer only after a while.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "diagnostics/stay_awake.h"
#include "testing/qt_eventually.h"

// What a stand-in does with an inhibit: grant it at once, grant it after a while, or refuse it.
struct StandInAnswer {
    std::mutex mutex;
    QStringList calls;
    int answerAfterMs = 0;
    QString refusal;

    // With the mutex held, in the slot: refuses the call or puts its answer off, as set; without
    // either the slot's own value goes back.
    void answer(QObject* service, QDBusContext& context, const QVariant& value) {
        if (!refusal.isEmpty()) {
            context.sendErrorReply(QDBusError::AccessDenied, refusal);
        } else if (answerAfterMs > 0) {
            context.setDelayedReply(true);
            QTimer::singleShot(answerAfterMs, service,
                               [bus = context.connection(), reply = context.message().createReply(value)] {
                                   bus.send(reply);
                               });
        }
    }
    QString outcome(const QString& granted) const {
        return refusal.isEmpty() ? granted : QStringLiteral("refused");
    }
};

// The desktop's screen saver: each inhibit gets a cookie of its own.
class StandInScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    StandInAnswer answers;
    uint next = 40;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        std::lock_guard lock(answers.mutex);
        answers.calls << QStringLiteral("inhibit %1: %2 -> %3")
                             .arg(application, reason, answers.outcome(QString::number(next)));
        answers.answer(this, *this, next);
        return answers.refusal.isEmpty() ? next++ : 0;
    }
    void UnInhibit(uint cookie) {
        std::lock_guard lock(answers.mutex);
        answers.calls << QStringLiteral("uninhibit %1").arg(cookie);
    }
};

// logind's manager: an inhibitor lasts while the descriptor it hands out stays open somewhere.
class StandInLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    StandInAnswer answers;
    QList<int> readEnds;  // each inhibitor's other end: at its end of file, released

    // How many inhibitors are still held.
    int held() {
        std::lock_guard lock(answers.mutex);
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
        std::lock_guard lock(answers.mutex);
        answers.calls << QStringLiteral("inhibit %1 by %2: %3 (%4)").arg(what, who, why, mode) +
                             (answers.refusal.isEmpty() ? QString() : QStringLiteral(" refused"));
        readEnds << ends[0];
        answers.answer(this, *this, QVariant::fromValue(handed));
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
        // The stand-ins answer on a thread of their own, so a call that held the window thread
        // would still be answered.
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
    static QStringList callsTo(StandInAnswer& answers) {
        std::lock_guard lock(answers.mutex);
        return std::exchange(answers.calls, {});
    }
    QStringList screenSaverCalls() { return callsTo(screenSaver_->answers); }
    QStringList logindCalls() { return callsTo(logind_->answers); }
    // The calls the screen saver has had once it has had `count` of them.
    QStringList screenSaverCallsOnce(qsizetype count) {
        QStringList calls;
        EXPECT_TRUE(eventually([&] {
            calls += screenSaverCalls();
            return calls.size() >= count;
        })) << calls.join(", ").toStdString();
        return calls;
    }
    static void set(StandInAnswer& answers, int answerAfterMs, const QString& refusal) {
        std::lock_guard lock(answers.mutex);
        answers.answerAfterMs = answerAfterMs;
        answers.refusal = refusal;
    }
    // A round of the timer, and the answers to what it asked.
    static void round(StayAwake& awake) {
        awake.poll();
        ASSERT_TRUE(eventually([&] { return !awake.asking(); }));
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
    round(*awake);
    EXPECT_TRUE(lines().isEmpty());

    reason_ = "live";
    round(*awake);
    EXPECT_TRUE(awake->holding());
    EXPECT_EQ(lines(), QStringList{"Keeping the screen awake: Tandra Studio is live"});
    EXPECT_EQ(screenSaverCalls(), QStringList{"inhibit Tandra Studio: Tandra Studio is live -> 40"});
    EXPECT_EQ(logindCalls(),
              QStringList{"inhibit idle:sleep by Tandra Studio: Tandra Studio is live (block)"});
    EXPECT_EQ(logind_->held(), 1);

    // A recording beside the stream keeps the hold as it is (the reason stays "live").
    round(*awake);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(screenSaverCalls().isEmpty());

    // The stream stops while the recording goes on: released, then held again for it.
    reason_ = "recording";
    round(*awake);
    EXPECT_EQ(lines(), QStringList({"The screen may sleep again",
                                    "Keeping the screen awake: Tandra Studio is recording"}));
    EXPECT_EQ(screenSaverCalls(),
              QStringList({"uninhibit 40", "inhibit Tandra Studio: Tandra Studio is recording -> 41"}));
    EXPECT_EQ(logindCalls(), QStringList{"inhibit idle:sleep by Tandra Studio: Tandra Studio is "
                                         "recording (block)"});
    EXPECT_EQ(logind_->held(), 1) << "the first inhibitor was let go";

    reason_ = "replay buffer";
    round(*awake);
    EXPECT_EQ(lines().last(), "Keeping the screen awake: Tandra Studio is keeping a replay buffer");
    screenSaverCalls();
    reason_.clear();
    round(*awake);
    EXPECT_FALSE(awake->holding());
    EXPECT_EQ(lines(), QStringList{"The screen may sleep again"});
    EXPECT_EQ(screenSaverCallsOnce(1), QStringList{"uninhibit 42"});
    EXPECT_EQ(logind_->held(), 0);
    round(*awake);
    EXPECT_TRUE(lines().isEmpty()) << "nothing held, nothing to release";
}

TEST_F(StayAwakeOnBus, DestroyedWhileHoldingItReleasesBoth) {
    offerServices();
    auto awake = stayAwake();
    reason_ = "live";
    round(*awake);
    ASSERT_EQ(logind_->held(), 1);
    lines();
    screenSaverCalls();
    awake.reset();
    EXPECT_EQ(lines(), QStringList{"The screen may sleep again"});
    EXPECT_EQ(screenSaverCallsOnce(1), QStringList{"uninhibit 40"});
    EXPECT_EQ(logind_->held(), 0);
}

// Both services take 3 seconds to answer while the rounds come ten times a second: the window
// thread's heartbeat goes on all along (a call that waited would stop it for a second at least,
// far more than a busy machine's scheduling), nothing is asked twice, and the answers, when they
// come, hold.
TEST_F(StayAwakeOnBus, ASlowDesktopNeverHoldsTheWindowThread) {
    offerServices();
    set(screenSaver_->answers, 3000, {});
    set(logind_->answers, 3000, {});
    auto awake = stayAwake();
    reason_ = "live";

    QElapsedTimer sinceBeat;
    qint64 longestGap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceBeat.restart()); });
    QTimer rounds;
    rounds.setInterval(100);
    QObject::connect(&rounds, &QTimer::timeout, [&] { awake->poll(); });
    sinceBeat.start();
    heartbeat.start();
    rounds.start();
    awake->poll();
    EXPECT_TRUE(awake->asking());
    ASSERT_TRUE(eventually([&] { return awake->holding(); }));
    EXPECT_LT(longestGap, 1000);
    EXPECT_EQ(screenSaverCalls(), QStringList{"inhibit Tandra Studio: Tandra Studio is live -> 40"});
    EXPECT_EQ(logindCalls().size(), 1);
    EXPECT_EQ(logind_->held(), 1);
    EXPECT_EQ(lines(), QStringList{"Keeping the screen awake: Tandra Studio is live"});
}

// A stream stopped before the services' answers are read: what they granted goes back to them.
TEST_F(StayAwakeOnBus, AHoldGrantedAfterTheStreamStoppedIsHandedBack) {
    offerServices();
    auto awake = stayAwake();
    reason_ = "live";
    awake->poll();
    reason_.clear();
    awake->poll();
    EXPECT_FALSE(awake->asking());
    EXPECT_EQ(screenSaverCallsOnce(2),
              QStringList({"inhibit Tandra Studio: Tandra Studio is live -> 40", "uninhibit 40"}));
    QStringList asked;
    ASSERT_TRUE(eventually([&] {
        asked += logindCalls();
        return asked.size() == 1 && logind_->held() == 0;
    }));
    EXPECT_FALSE(awake->holding());
    EXPECT_TRUE(lines().isEmpty());
}

// Refused, the hold is asked for again on the next round, then after 2, 4, 8 and 16 rounds and
// then once a minute; a refusal is logged once, and again only when its cause changes.
TEST_F(StayAwakeOnBus, ARefusalIsAskedAgainLessAndLessOftenAndSaidOncePerCause) {
    auto awake = stayAwake();
    reason_ = "live";
    std::vector<int> askedOn;
    int rounds = 0;
    const auto roundsUntil = [&](int last) {
        while (rounds < last) {
            awake->poll();
            ++rounds;
            if (awake->asking()) {
                askedOn.push_back(rounds);
                ASSERT_TRUE(eventually([&] { return !awake->asking(); }));
            }
        }
    };
    const QString refused = "warning: Couldn't keep the screen awake ( Tandra Studio is live ): ";

    // Neither service is on the bus.
    roundsUntil(3);
    QStringList said = lines();
    ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
    EXPECT_TRUE(said[0].startsWith(refused + "screen saver: ")) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("org.freedesktop.ScreenSaver")) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("; logind: ")) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("org.freedesktop.login1")) << said[0].toStdString();

    // They come and refuse: a new cause, said once however often it is asked.
    offerServices();
    set(screenSaver_->answers, 0, "Not while presenting");
    set(logind_->answers, 0, "Inhibitors are off");
    roundsUntil(61);
    EXPECT_EQ(lines(), QStringList{refused + "screen saver: Not while presenting; logind: Inhibitors are off"});
    EXPECT_EQ(screenSaverCalls().size(), 4);

    set(screenSaver_->answers, 0, "Not on battery");
    roundsUntil(62);
    EXPECT_EQ(lines(), QStringList{refused + "screen saver: Not on battery; logind: Inhibitors are off"});

    // Granted at last, on the next ask a minute on.
    set(screenSaver_->answers, 0, {});
    roundsUntil(91);
    EXPECT_FALSE(awake->holding());
    roundsUntil(92);
    EXPECT_TRUE(awake->holding());
    EXPECT_EQ(lines(), QStringList{"Keeping the screen awake: Tandra Studio is live"});
    EXPECT_EQ(askedOn, std::vector<int>({1, 2, 4, 8, 16, 32, 62, 92}));
}

}  // namespace
}  // namespace tandra

#include "stay_awake_bus_test.moc"

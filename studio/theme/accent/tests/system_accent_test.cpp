// The desktop's accent colour: a stand-in desktop portal on a private message bus that the test
// starts, KDE's kdeglobals in a scratch folder, and neither.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "theme/accent/system_accent.h"

struct PortalRgb {
    double r = 0;
    double g = 0;
    double b = 0;
};
Q_DECLARE_METATYPE(PortalRgb)

QDBusArgument& operator<<(QDBusArgument& argument, const PortalRgb& rgb) {
    argument.beginStructure();
    argument << rgb.r << rgb.g << rgb.b;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalRgb& rgb) {
    argument.beginStructure();
    argument >> rgb.r >> rgb.g >> rgb.b;
    argument.endStructure();
    return argument;
}

// The settings interface of the desktop portal, answering with the accent it is given.
class StandInPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    PortalRgb accent{0.2, 0.4, 0.6};
    bool hasAccent = true;

public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        if (!hasAccent || group != "org.freedesktop.appearance" || key != "accent-color") {
            // What a portal without the key answers, as Debian 12's does.
            sendErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(accent))));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::hangLimitMs;

class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        qDBusRegisterMetaType<PortalRgb>();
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
        QDBusConnection::disconnectFromBus("accent-portal");
        QDBusConnection::disconnectFromBus("accent-client");
        daemon_.kill();
        daemon_.waitForFinished(hangLimitMs);
    }

    QDBusConnection connect(const char* name) {
        return QDBusConnection::connectToBus(QString::fromUtf8(address_), name);
    }

    void offerPortal(StandInPortal& portal) {
        QDBusConnection bus = connect("accent-portal");
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject("/org/freedesktop/portal/desktop", &portal,
                                       QDBusConnection::ExportAllSlots |
                                           QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(bus.registerService("org.freedesktop.portal.Desktop"));
    }

    QProcess daemon_;
    QByteArray address_;
    QTemporaryDir config_;
};

TEST_F(PrivateBus, ThePortalsAccentAndItsChange) {
    StandInPortal portal;
    offerPortal(portal);
    SystemAccent accent(connect("accent-client"), config_.filePath("kdeglobals"));
    QSignalSpy changed(&accent, &SystemAccent::changed);
    accent.start();
    ASSERT_TRUE(eventually([&] { return changed.count() > 0; }));
    EXPECT_EQ(accent.color(), QColor(51, 102, 153));
    EXPECT_EQ(accent.source(), "Desktop portal");

    // The same colour read again sends nothing; a changed setting sends once.
    accent.refresh();
    portal.accent = {1.0, 0.5, 0.0};
    emit portal.SettingChanged("org.freedesktop.appearance", "accent-color",
                               QDBusVariant(QVariant::fromValue(portal.accent)));
    ASSERT_TRUE(eventually([&] { return accent.color() == QColor(255, 128, 0); }));
    EXPECT_EQ(changed.count(), 2);
    // Another setting's change is not the accent's.
    emit portal.SettingChanged("org.freedesktop.appearance", "color-scheme",
                               QDBusVariant(QVariant::fromValue(1u)));
    accent.refresh();
    portal.accent = {0.0, 0.0, 1.0};
    accent.refresh();
    ASSERT_TRUE(eventually([&] { return accent.color() == QColor(0, 0, 255); }));
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(PrivateBus, WithoutThePortalsKeyKdeGlobalsGivesTheAccentAndThenNone) {
    StandInPortal portal;
    portal.hasAccent = false;
    offerPortal(portal);
    const QString kdeGlobals = config_.filePath("kdeglobals");
    {
        QFile file(kdeGlobals);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Colors:View]\nAccentColor=1,2,3\n[General]\nColorScheme=Breeze\n"
                   "AccentColor=61,174,233\n");
    }
    SystemAccent accent(connect("accent-client"), kdeGlobals);
    QSignalSpy changed(&accent, &SystemAccent::changed);
    accent.start();
    ASSERT_TRUE(eventually([&] { return changed.count() > 0; }));
    EXPECT_EQ(accent.color(), QColor(61, 174, 233));
    EXPECT_EQ(accent.source(), "KDE Plasma");

    // The user picks another accent: the file is followed.
    {
        QFile file(kdeGlobals);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\nAccentColor=200,10,20\n");
    }
    ASSERT_TRUE(eventually([&] { return accent.color() == QColor(200, 10, 20); }));
    // The accent is taken away: none, and no source.
    ASSERT_TRUE(QFile::remove(kdeGlobals));
    ASSERT_TRUE(eventually([&] { return !accent.color().isValid(); }));
    EXPECT_TRUE(accent.source().isEmpty());
}

TEST(SystemAccentSources, NeitherSourceGivesNone) {
    QTemporaryDir config;
    SystemAccent accent(QDBusConnection::connectToBus(QString("unix:path=%1/none").arg(config.path()),
                                                      "accent-nowhere"),
                        config.filePath("kdeglobals"));
    QSignalSpy changed(&accent, &SystemAccent::changed);
    accent.start();
    accent.setAccent(QColor(1, 2, 3, 4), "Somewhere");
    EXPECT_EQ(accent.color(), QColor(1, 2, 3));
    accent.refresh();
    EXPECT_TRUE(eventually([&] { return !accent.color().isValid(); }));
    EXPECT_TRUE(accent.source().isEmpty());
    EXPECT_EQ(changed.count(), 2);
}

TEST(SystemAccentSources, KdeGlobalsTexts) {
    struct Case {
        const char* text;
        QColor colour;
    };
    const Case cases[] = {
        {"[General]\nAccentColor=61,174,233\n", QColor(61, 174, 233)},
        {"[General]\nAccentColor = 1, 2, 3\n", QColor(1, 2, 3)},
        {"[General]\nAccentColor=#3daee9\n", QColor(0x3d, 0xae, 0xe9)},
        {"[General]\nAccentColorFromWallpaper=true\n", QColor()},
        {"[General]\nAccentColor=300,0,0\n", QColor()},
        {"[KDE]\nAccentColor=1,2,3\n", QColor()},
        {"", QColor()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemAccent::readKdeAccent(c.text), c.colour) << c.text;
}

}  // namespace
}  // namespace tandra

#include "system_accent_test.moc"

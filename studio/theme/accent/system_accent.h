#pragma once
// The desktop's accent colour, for themes that follow it. On Linux it comes from the desktop
// portal's appearance settings ("accent-color", followed through its SettingChanged signal), else
// from KDE's kdeglobals file (followed through the file watch), else there is none. `changed` is
// sent on the GUI thread whenever the colour or its source differs from what was stored.

#include <QColor>
#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusVariant;

namespace tandra {

class SystemAccent : public QObject {
    Q_OBJECT
public:
    // The process's: the session bus and the user's kdeglobals.
    static SystemAccent* instance();
    // One reading `bus` for the portal and `kdeGlobals` for the KDE setting.
    SystemAccent(const QDBusConnection& bus, const QString& kdeGlobals);

    // Begins following both sources and reads once; later calls do nothing.
    void start();
    void refresh();
    // A valid colour is stored opaque; an invalid one empties the source.
    void setAccent(const QColor& colour, const QString& source);

    QColor color() const { return colour_; }
    QString source() const { return source_; }

    // The colour a kdeglobals text sets as its accent; invalid when it sets none.
    static QColor readKdeAccent(const QByteArray& kdeGlobals);

signals:
    void changed();

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void useKdeOrNothing();
    void followKdeGlobals();

    QDBusConnection bus_;
    QString kdeGlobals_;
    bool watching_ = false;
    QColor colour_;
    QString source_;
};

// The portal's form of the accent: three fractions in a structure, possibly inside variants.
QColor accentFromPortalValue(const QVariant& value);

}  // namespace tandra

#pragma once
// The desktop notices' settings under "notices/" and the names of their corners and event groups.

#include <QString>
#include <QStringList>

namespace tandra::notices {

// The event kinds a notice carries.
enum Event {
    SceneChanged = 0,
    LiveStarted = 1,
    StreamEnded = 2,
    DestinationStopped = 3,
    RecordingStarted = 4,
    RecordingSaved = 5,
    ReplaySaved = 6,
    MicMuted = 7,
    MicOn = 8,
    DroppingFrames = 9,
    ConnectionStruggling = 10,
    CaptureStarved = 11,
    StreamSilent = 12,
};

struct Settings {
    bool enabled = false;
    QString corner = QStringLiteral("top_right");
    // QScreen::name of the screen; empty: the primary one.
    QString screen;
    // The event groups turned off.
    QStringList off;

    static Settings load();
    void save() const;
    bool allows(int event) const;
};

// "top_right", "top_left", "bottom_right", "bottom_left".
QStringList corners();
// The event groups in menu order.
QStringList eventKeys();
// The group of an event kind; empty for a kind outside 0-12.
QString eventKey(int event);
// The menu label of a group; another key is its own label.
QString eventLabel(const QString& key);

}  // namespace tandra::notices

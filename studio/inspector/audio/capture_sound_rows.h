#pragma once
// The rows under a game capture's own-sound switch while its sound is captured: "Sound from"
// (the game found by itself, or one app picked from the same list as Application audio), the
// picker of that app, and what the capture hears now. They follow the core's state themselves.

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "inspector/source_form.h"
#include "mixer/apps/application_lists.h"

class QComboBox;
class QFormLayout;
class QLabel;

namespace tandra {

class ApplicationAudioPicker;
class CoreClient;

// The application a game capture hears instead of the game: the stored "sound_application"
// object, empty when it follows the game.
QJsonObject soundApplication(const QJsonObject& source);
// What the source's entry among the core's audio levels says it hears; "Waiting…" without one.
QString hearingText(const QJsonArray& levels, const QString& sourceId);

class CaptureSoundRows : public QObject {
    Q_OBJECT

  public:
    // Adds the three rows to `block` for the source; they live as long as the block's widget.
    CaptureSoundRows(CoreClient& client, const QString& sourceId, QFormLayout* block,
                     const ApplicationSources& sources);

    QComboBox* soundFrom() const;
    ApplicationAudioPicker* picker() const;
    QLabel* hearing() const;

    // Shows the stored choice again (controls with the keyboard focus are left alone).
    void refresh();

  private:
    void chooseSoundFrom(int index);
    void showPicker(bool shown);
    void updateHearing();

    CoreClient& client_;
    QString sourceId_;
    QPointer<QFormLayout> block_;
    QPointer<QComboBox> soundFrom_;
    QPointer<ApplicationAudioPicker> picker_;
    QPointer<QLabel> hearing_;
};

}  // namespace tandra

#pragma once
// A device or application capture's live status line: what the core's audio levels say is wrong
// with its sound now ("Waiting…", "Reconnecting…", "Unavailable" or the core's own words), polled
// twice a second; quiet and hidden while all is well.

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

#include <functional>

namespace tandra {

class CoreClient;

// The text for one audio-levels entry: the state's word, or the entry's error where it has one.
QString applicationAudioStateText(const QJsonObject& entry);
// The status of one source among the audio levels; empty while its state is "ok" or unknown.
QString sourceStatusText(const QJsonArray& levels, const QString& sourceId);

class SourceStatusLine : public QLabel {
    Q_OBJECT

  public:
    // `fallback` gives the quiet text shown while there is no problem (may be empty).
    SourceStatusLine(std::function<QString()> fallback, QWidget* parent = nullptr);

    void setStatus(const QString& text);
    // Polls the client's audio levels for the source every 500 ms.
    void follow(CoreClient& client, const QString& sourceId);

  private:
    std::function<QString()> fallback_;
};

SourceStatusLine* sourceStatusLine(CoreClient& client, const QString& sourceId,
                                   std::function<QString()> fallback);

}  // namespace tandra

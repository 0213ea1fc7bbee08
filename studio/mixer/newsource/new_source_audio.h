#pragma once
// Which newly created sources with sound the studio asks about: the front end notes a source
// before its batch goes out, and every committed batch gives back the noted sources to ask about
// now. Also the choice the question starts from and the "mixer/ask_new_sources" setting.

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QSettings;

namespace tandra {

// Who hears a new source ("slider", "no_slider", "not_sent") and whether the VOD keeps it.
struct NewSourceChoice {
    QString viewers = QStringLiteral("slider");
    bool inVod = true;

    // From a set-up row's "current" object: "no_slider" and "not_sent" as they are, anything
    // else "slider"; "in_vod" true unless it says false.
    static NewSourceChoice fromCurrent(const QJsonObject& current);
    bool operator==(const NewSourceChoice&) const = default;
};

// The "Who hears it" keys in their button order.
const QStringList& newSourceViewerKeys();

// What the main window knows when a batch is committed.
struct AskContext {
    bool orbiskOn = false;
    bool askEnabled = false;
    bool setupOpen = false;
    bool askingAllowed = false;
};

bool askNewSources(const QSettings& settings);
void setAskNewSources(QSettings& settings, bool on);
// On by default; start-up turns it off in its self-test and measurement modes.
bool newSourceAskingAllowed();
void setNewSourceAskingAllowed(bool on);

class NewSourceAudio {
  public:
    static constexpr int kMostPending = 64;

    // A source about to be created with sound, or whose capture sound is about to be switched
    // on; the oldest of more than 64 is forgotten.
    void note(const QString& sourceId);
    // The noted sources the batch creates (or switches the sound of) that are to be asked about
    // now, in the batch's order. A noted source the batch reaches is forgotten either way, and
    // none is asked about twice in a run.
    QStringList take(const QJsonArray& commands, const AskContext& context);

    const QStringList& pendingOrder() const { return pendingOrder_; }

  private:
    QStringList pendingOrder_;
    QSet<QString> pending_;
    QSet<QString> asked_;
};

// The one tracker of the process.
NewSourceAudio& newSourceAudio();

}  // namespace tandra

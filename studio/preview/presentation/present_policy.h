#pragma once
// Whether the preview may be drawn on the graphics card for one card, driver and system (its
// key): the environment switch, the "Legacy" drawing mode, and what earlier runs left in the
// settings store under "previewDrawing/": a failure on that key (tried again after a number of
// launches or days, or with a new version), or a run that ended while drawing on the card (the
// next clean runs draw the compatible way). A short note tells the status bar why the preview is
// drawn the compatible way.
//
// PresentPolicy holds the run's state over a settings store and a clock, so tests make their
// own; the free functions of presentPolicy use the process's one, over the user's settings.

#include <QDateTime>
#include <QObject>
#include <QSettings>
#include <QString>

#include <functional>
#include <memory>

namespace tandra {

namespace present {

// The process's one announcer of note and mode changes.
class Signals : public QObject {
    Q_OBJECT

  public:
    static Signals* instance();

  signals:
    void noteChanged();
    void modeChanged();
};

}  // namespace present

class PresentPolicy {
  public:
    using Store = std::function<std::unique_ptr<QSettings>()>;
    using Clock = std::function<QDateTime()>;

    PresentPolicy(Store store, Clock now, QString version);

    // TANDRA_PREVIEW_PRESENT: exactly "1" gives 1 (always on the card), exactly "0" gives 0
    // (never), anything else -1 (the policy decides).
    static int envOverride();
    // The key of a card and system: the adapter text, then the system and the platform; empty
    // for an empty adapter text.
    static QString keyFromAdapter(const QString& adapter);
    // Days and launches until the card is tried again after `strikes` failures.
    static int retryDays(int strikes);
    static int retryLaunches(int strikes);
    static QString crashReason();

    bool legacyMode();
    // 0 Automatic (forgets the records and the note), 1 Legacy.
    void setMode(int mode);
    bool allowed(const QString& key, QString* reason = nullptr);
    void recordFallback(const QString& key, const QString& reason);
    void markActive(const QString& key, bool on);
    void checkCrash();
    // The run ended cleanly: the marker goes, a fallback drawn past without a fault is
    // forgotten, a crash record counts down.
    void cleanRun();

    QString noteTitle() const { return noteTitle_; }
    QString noteText() const { return noteText_; }
    void setNote(const QString& title, const QString& text);

  private:
    Store store_;
    Clock now_;
    QString version_;
    int mode_ = -1;  // not read yet
    bool crashChecked_ = false;
    int activeCount_ = 0;
    QString noteTitle_;
    QString noteText_;
    bool runsCounted_ = false;
    QString retryKey_;
    QString retryReason_;
    QString activeKey_;
    bool fellBackThisRun_ = false;
};

// The process's policy, over the user's settings and the application's version.
namespace presentPolicy {

PresentPolicy& instance();
int envOverride();
bool legacyMode();
void setMode(int mode);
QString keyFromAdapter(const QString& adapter);
bool allowed(const QString& key, QString* reason = nullptr);
void recordFallback(const QString& key, const QString& reason);
void markActive(const QString& key, bool on);
void checkCrash();
QString noteTitle();
QString noteText();

}  // namespace presentPolicy

// Called once by the quit sequence after the event loop ended cleanly.
void previewPresentCleanRun();

}  // namespace tandra

#pragma once
// The Go live window: one row per destination switched on (a switch to leave it out of this
// stream, what is sent there, whether its key is ready, a drawer of its own settings), the stream
// keys' checklist with a box to paste a missing or refused key, a summary, and Go live, which
// runs the go-live sequence and accepts once everything is ready. It never starts an output: the
// caller reads chosenDestinations() after Accepted. Names show as plain text.

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScreen;

namespace tandra {

class GoLiveToggle;
class StreamInfoEditor;
namespace golive {
class Press;
}

class GoLiveDialog : public QDialog {
    Q_OBJECT

  public:
    using AudioPlanSource = std::function<QJsonObject()>;
    using ViewerMixCard = std::function<QWidget*(QWidget* parent)>;
    using SilentSoundCheck = std::function<QString()>;
    // Opens the editor of one saved destination; its edited record, or {} when cancelled.
    using DestinationEditor = std::function<QJsonObject(const QString& dest, QWidget* parent)>;

    GoLiveDialog(const QJsonArray& destinations, QWidget* parent = nullptr);
    GoLiveDialog(const QJsonObject& destination, QWidget* parent = nullptr);

    // The records of the destinations switched on, in the order handed in, ready for the core.
    QJsonArray chosenDestinations() const;
    QJsonObject chosenDestination(int index) const;
    bool isChosen(int index) const;
    // A chosen destination without a stored key nor a pasted one.
    bool keyMissing(int index) const;

    // Some destination's stream key needs a look (the window is shown before adding them live).
    static bool keysNeedAttention(const QJsonArray& destinations);

    // What the window asks of the main window, set once while it builds; each may be empty.
    static void setAudioPlanSource(AudioPlanSource source);
    static void setViewerMixCard(ViewerMixCard card);
    static void setSilentSoundCheck(SilentSoundCheck check);
    static void setDestinationEditor(DestinationEditor editor);

    // For pictures and self-tests: the shared stream info, rows switched off, one drawer open.
    void fillForSnapshot(const QString& title, const QString& category, const QString& picture,
                         const QStringList& tags, const QList<int>& offRows, int openRow);

    QPushButton* goLiveButton() const { return goLive_; }
    golive::Press* press() const { return press_; }
    GoLiveToggle* toggle(int index) const { return toggles_.value(index); }
    QFrame* drawer(int index) const { return drawers_.value(index); }
    QLineEdit* keyBox(int index) const { return keyBoxes_.value(index); }
    // Null unless the service is among the destinations.
    StreamInfoEditor* streamInfoEditor() const { return editor_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    QFrame* buildDestinationRow(int index);
    QFrame* buildKeyChecklist();
    QFrame* buildSharedCard();
    void addAudioChoices(int index, QFrame* drawer);
    void updateRowOff(int index);
    void updateAudioNote(int index);
    void updateVodNote(int index);
    void refreshKeys();
    void updateKeyRow(int index);
    void updateStatusChip(int index);
    void updateSummary();
    void editDestination(int index);
    void goLive();
    void saveChoices();
    void fitToScreen(QScreen* screen);
    bool isVertical(int index) const;
    QString nameOf(int index) const;
    QPixmap tintedIconPixmap(const QString& name, const QString& token, int size) const;

    QJsonArray destinations_;
    QList<int> displayOrder_;
    StreamInfoEditor* editor_ = nullptr;
    golive::Press* press_ = nullptr;
    QLabel* status_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* countLine_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* goLive_ = nullptr;
    QList<GoLiveToggle*> toggles_;
    QList<QLabel*> chips_;
    QList<QFrame*> rows_;
    QList<QFrame*> drawers_;
    QList<QLabel*> subtitles_;
    QList<QString> keptSubtitles_;
    QList<QLineEdit*> titleOverrides_;
    QList<QLineEdit*> tokens_;
    QList<QLineEdit*> keyBoxes_;
    QList<QLabel*> keyMarks_;
    QList<QLabel*> keyReasons_;
    QList<QLabel*> keyHelps_;
    QList<QWidget*> keyFixes_;
    QJsonArray keyStates_;
    QList<QComboBox*> vodSafe_;
    QList<QComboBox*> audioSent_;
    QList<QLabel*> audioNotes_;
    QList<QLabel*> vodNotes_;
};

}  // namespace tandra

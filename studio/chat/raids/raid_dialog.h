#pragma once
// Sending the viewers to another channel that is live (a raid), on one or several platforms: the
// target page (platform, who is live or a search, the same person on other platforms, the
// countdown, the Orbisk raid card's message), the countdown page and the result page. The core's
// raid control keeps every raid's state; the dialog only asks and shows. Opened while live, or as
// the last step of ending the stream (closing it then cancels a raid still counting down).

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>

#include "chat/chat_core.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimer;

namespace tandra::chat {

class MessageView;

class RaidDialog : public QDialog {
    Q_OBJECT

  public:
    enum class Mode { EndStream = 0, Live = 1 };

    RaidDialog(Mode mode, const QStringList& platforms, QWidget* parent = nullptr, const QString& endingLabel = {},
               const ChatCoreEntries& core = ChatCoreEntries::fromProcess());
    ~RaidDialog() override;

    // 1: go on (in End-stream mode the stream ends), 0: go back.
    int outcome() const { return outcome_; }
    QString resultSummary() const { return resultSummary_; }
    bool stoppedAsking() const { return stoppedAsking_; }

    static bool askOnEnd();
    static void setAskOnEnd(bool on);
    static QStringList raidPlatformsToAsk(const QStringList& platforms);
    static QStringList raidPlatformsUnlessRaided(const QStringList& platforms, QString* raided, int timeoutMs,
                                                 const ChatCoreEntries& core = ChatCoreEntries::fromProcess());

    int alsoLiveCount() const { return int(alsoLiveOptions_.size()); }
    int checkedAlsoLiveCount() const;
    // Makes the row current; a non-null message is typed into the message box.
    bool selectTargetRow(int row, const QString& message = QString());
    void startForTest() { startRaid(); }

    void reject() override;

  private:
    void buildChoosingPage();
    void buildCountdownPage();
    void buildResultPage();
    QWidget* buildMessageSection();
    void selectPlatform(const QString& key);
    void loadTargets();
    void showTargets(const QJsonObject& answer, int generation);
    void refreshStart();
    void finish(int outcome);
    void clearAlsoLive();
    void loadAlsoLive();
    void showAlsoLive(const QJsonObject& answer, int generation);
    bool includesPlatform(const QString& key) const;
    void loadOptions();
    void refreshOptions();
    void startRaid();
    bool messageIsCustom() const;
    QString defaultMessage() const;
    void refreshMessageSection();
    void updatePreviews();
    void loadPreview(MessageView* view, const QString& text);
    void showStatus(const QJsonObject& answer);
    void showLegs(const QJsonArray& legs);
    void pollStatus();
    void sendNow();
    void cancelRaid();
    void refreshAvatars();
    void restyleAvatars();
    QJsonObject call(const QString& op, const QJsonObject& request = {}) const;
    // Runs the call as a background job; the answer reaches `done` while the dialog lives.
    void callLater(const QString& op, const QJsonObject& request, std::function<void(const QJsonObject&)> done);

    ChatCoreEntries core_;
    Mode mode_;
    QStringList platforms_;
    QString endingLabel_;
    QString currentPlatform_;
    int outcome_ = 0;
    QJsonObject options_;
    QJsonObject orbiskOptions_;
    QJsonObject lastStatus_;
    QString resultSummary_;
    bool stoppedAsking_ = false;
    int targetsGeneration_ = 0;
    int alsoLiveGeneration_ = 0;
    int countdownSeconds_ = -1;
    bool starting_ = false;
    bool messageEdited_ = false;
    qint64 avatarRevision_ = -1;

    QStackedWidget* pages_ = nullptr;
    QButtonGroup* platformGroup_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QLabel* listCaption_ = nullptr;
    QListWidget* targetList_ = nullptr;
    QLabel* emptyState_ = nullptr;
    QWidget* alsoLiveSection_ = nullptr;
    QList<QCheckBox*> alsoLiveOptions_;
    QWidget* messageSection_ = nullptr;
    QLineEdit* messageEdit_ = nullptr;
    MessageView* messagePreview_ = nullptr;
    QLabel* everyoneCaption_ = nullptr;
    MessageView* everyonePreview_ = nullptr;
    QLabel* messageCaption_ = nullptr;
    QCheckBox* saveMessageCheck_ = nullptr;
    QTimer* previewTimer_ = nullptr;
    QWidget* optionsArea_ = nullptr;
    QSpinBox* countdownSpin_ = nullptr;
    QLabel* countdownHint_ = nullptr;
    QLabel* countdownNote_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QCheckBox* dontAskCheck_ = nullptr;
    QTimer* searchTimer_ = nullptr;
    QLabel* targetAvatarLabel_ = nullptr;
    QLabel* raidingTitle_ = nullptr;
    QLabel* clockLabel_ = nullptr;
    QLabel* cardNote_ = nullptr;
    MessageView* liveMessageView_ = nullptr;
    QLabel* liveEveryoneCaption_ = nullptr;
    MessageView* liveEveryoneView_ = nullptr;
    QLabel* legsLabel_ = nullptr;
    QLabel* statusError_ = nullptr;
    QPushButton* raidNowButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QLabel* resultTitle_ = nullptr;
    QLabel* resultText_ = nullptr;
    QPushButton* endAnywayButton_ = nullptr;
    QPushButton* keepButton_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    QTimer* avatarTimer_ = nullptr;
};

}  // namespace tandra::chat

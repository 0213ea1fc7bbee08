#pragma once
// The "Chat" panel: the unified chat of every connected platform in one list (and the events in
// an activity list above it), a message input that writes to one platform or to several, the
// pinned and on-stream messages, and a menu per message for replying and moderating.

#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "chat/chat_core.h"
#include "chat/sounds/chat_sound_rules.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTabBar;
class QTextBrowser;
class QTimer;
class QToolButton;
class QHBoxLayout;

namespace tandra {
class CoreClient;
}

namespace tandra::chat {

class BottomFollow;
class ChatDelegate;
class ChatFilter;
class ChatModel;
class ChatSoundPlayer;
class EmotePicker;
class EmotePictures;

class ChatDock : public QWidget {
    Q_OBJECT

  public:
    explicit ChatDock(CoreClient& core, QWidget* parent = nullptr);
    // For tests: the dock over those entries instead of the studio's core.
    ChatDock(CoreClient& core, const ChatCoreEntries& entries, QWidget* parent = nullptr);
    ~ChatDock() override;

    // The poll timer, for the window to slow while nobody can see the dock.
    QTimer* pollTimer() const { return pollTimer_; }
    void poll();
    void reloadChat();
    void applyConnections(const QJsonArray& records);
    void setTarget(const QString& key);
    QStringList allTargets() const;
    QStringList sendTargets() const;
    void send();
    void startReply(const QJsonObject& message);
    void showPinned(const QString& platform, const QJsonObject& pinned);
    void showFeatured(const QJsonObject& message);
    // The message menu of a row of that list at a point of its viewport.
    void contextMenu(QListView* list, const QPoint& pos);
    QMenu* buildMessageMenu(const QJsonObject& message, QWidget* parent);
    void moderate(const QString& platform, const QString& action, const QJsonObject& arguments);
    void settleRedemption(const QString& action, const QString& redemptionId,
                          const QString& doneText);

    // Settings menu and the settings it edits.
    void showSettingsMenu();
    QMenu* buildSettingsMenu();
    void addChatModes(QMenu* menu);
    void applyDisplaySettings();
    void applyEmoteProviders();
    // Re-reads the message sounds' settings, keeping who has written already.
    void loadChatSounds();
    // The message sounds dialog, modal; its saved settings apply when it closes.
    void openChatSounds();
    // For tests: where message sounds go instead of the headphones.
    void setSoundPlayer(ChatSoundPlayer* player);

    // Emotes the user can type for the current targets, loaded per platform on first use.
    QJsonArray usableEmotes();
    void loadEmotes(const QStringList& keys,
                    std::function<void(const QJsonObject& result)> done = nullptr);
    void insertEmote(const QJsonObject& emote, int start, int end);
    bool tabComplete();
    void updateEmoteCompletion();
    void acceptCompletion(int row);
    const QJsonArray& spans() const { return spans_; }

    // Opens the emote picker above the anchor.
    EmotePicker* showEmotes(QWidget* anchor);

    // The Twitch device-code sign-in again, for the Twitch emotes the user may use.
    void signInTwitchAgain();
    void forgetEmotes(const QString& key) { usable_.remove(key); }
    bool hasEmotes(const QString& key) const { return usable_.contains(key); }

    ChatModel* model() const { return model_; }
    // A picture the core's store holds now (null while it loads).
    QImage pictureOf(const QString& address);
    ChatDelegate* delegate() const { return delegate_; }

  signals:
    void connectionsRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    void onTabChanged(int index);
    void onChipToggled(const QString& key, bool on);
    void updateSendChips();
    void updateSplit();
    void applyDeltas(const QJsonArray& deltas);
    void setStatus(const QString& html);
    void showCoreText(const QString& text);
    void confirmBan(const QString& platform, const QString& login, const QString& name);
    void showUnavailable();
    void trackSpans(const QString& text);
    void playSoundFor(const QJsonObject& row);
    void tickAnimations();
    // The first poll starts the chat of every saved destination that reads its chat.
    void startPlatformChats();
    QIcon chipIcon(const QString& key, bool on) const;

    CoreClient& core_;
    ChatCoreEntries entries_;
    ChatModel* model_ = nullptr;
    ChatFilter* chatFilter_ = nullptr;
    ChatFilter* activityFilter_ = nullptr;
    ChatDelegate* delegate_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QListView* chatView_ = nullptr;
    QListView* activityView_ = nullptr;
    BottomFollow* chatFollow_ = nullptr;
    BottomFollow* activityFollow_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    QToolButton* searchButton_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QFrame* pinnedBar_ = nullptr;
    QLabel* pinnedLabel_ = nullptr;
    QString pinnedPlatform_;
    QFrame* featuredBar_ = nullptr;
    QTextBrowser* featuredText_ = nullptr;
    QJsonObject featuredMessage_;
    QTabBar* targetTabs_ = nullptr;
    QWidget* chipRow_ = nullptr;
    QHBoxLayout* chipLayout_ = nullptr;
    QHash<QString, QToolButton*> chips_;
    QSet<QString> allOff_;
    QString target_;
    QLineEdit* input_ = nullptr;
    QToolButton* emoteButton_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QWidget* replyBar_ = nullptr;
    QLabel* replyLabel_ = nullptr;
    QJsonObject replyTo_;
    QPushButton* newMessagesButton_ = nullptr;
    QJsonArray spans_;
    QString inputText_;
    QHash<QString, QJsonArray> usable_;
    QSet<QString> loading_;
    QListWidget* popup_ = nullptr;
    int popupStart_ = -1;
    int tabStart_ = -1;
    int tabIndex_ = 0;
    QJsonArray tabCandidates_;
    QString tabPrefix_;
    QTimer* pollTimer_ = nullptr;
    QTimer* animTimer_ = nullptr;
    int idleTicks_ = 0;
    std::unique_ptr<EmotePictures> pictures_;
    bool pollStarted_ = false;
    qint64 seq_ = 0;
    quint64 imageGeneration_ = 0;
    QHash<QString, QJsonObject> connections_;
    QHash<QString, QString> accounts_;
    bool showPlatforms_ = false;
    ChatSoundRules soundRules_;
    ChatSoundPlayer* soundPlayer_ = nullptr;
};

}  // namespace tandra::chat

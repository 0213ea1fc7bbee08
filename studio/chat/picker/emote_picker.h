#pragma once
// The emote picker window: one tab per connected platform with its catalogue in that platform's
// look, search across the platforms, and a footer naming the emote under the pointer. A chosen
// emote goes back to the chat dock's composer.

#include <QHash>
#include <QSet>
#include <QJsonObject>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "chat/chat_core.h"
#include "chat/picker/picker_catalogue.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tandra::chat {

class EmoteGrid;
class PickerFooter;
class PlatformTabsBar;
class SectionRail;

class EmotePicker : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        QStringList platforms;
        QString platform;
        QStringList targets;
    };

    EmotePicker(const ChatCoreEntries& core, const Options& options, QWidget* parent = nullptr);

    std::function<void(const QJsonObject& emote)> onEmoteChosen;
    std::function<void()> onConnectPlatforms;
    std::function<void()> onSignInAgain;

    QString currentPlatform() const { return current_; }
    // Nothing is loading and every picture on screen is in (the self-checks wait for it).
    bool isSettled() const;
    EmoteGrid* grid() const { return grid_; }
    SectionRail* rail(bool vertical) const { return vertical ? leftRail_ : topRail_; }
    void noteUsed(const QJsonObject& emote);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void load(const QString& platform);
    void showTab(const QString& platform);
    void runSearch();
    void choose(const PickerEmote* emote);
    void toggleFavourite(const PickerEmote* emote);
    void showEmoteInfo(const PickerEmote* emote);
    void showEmoteMenu(const PickerEmote* emote, const QPoint& at);
    void showPlatformAt(int index);
    // The footer's words while no emote is in focus: what the tab holds and how to use the grid.
    QString tabHint(const PickerTab& tab) const;

    ChatCoreEntries core_;
    Options options_;
    QString current_;
    QHash<QString, std::shared_ptr<PickerTab>> tabs_;
    QSet<QString> loading_;
    QLineEdit* search_ = nullptr;
    PlatformTabsBar* tabBar_ = nullptr;
    QWidget* accentLine_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    EmoteGrid* grid_ = nullptr;
    SectionRail* leftRail_ = nullptr;
    SectionRail* topRail_ = nullptr;
    QWidget* signInBar_ = nullptr;
    PickerFooter* footer_ = nullptr;
    // The emote under the pointer (null: none), which the footer shows.
    const PickerEmote* hovered_ = nullptr;
    int searchGeneration_ = 0;
    quint64 railRevision_ = 0;
};

}  // namespace tandra::chat

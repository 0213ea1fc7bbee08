#pragma once
// The emote picker window: one tab per connected platform with its catalogue in that platform's
// look, search across the platforms, and a footer naming the emote under the pointer. A chosen
// emote goes back to the chat dock's composer.

#include <QHash>
#include <QSet>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "chat/chat_core.h"
#include "chat/picker/picker_catalogue.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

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
    PickerFooter* footer() const { return footer_; }
    SectionRail* rail(bool vertical) const { return vertical ? leftRail_ : topRail_; }
    void noteUsed(const QJsonObject& emote);

    // Shows a platform's tab (one of the options' platforms; others are ignored).
    void showPlatform(const QString& platform);
    // A rail entry was chosen: on tabs with an ALL view it becomes the tab's disc, elsewhere the
    // grid scrolls to it.
    void selectSection(const QString& key);
    // Searches for the text at once, over every platform when asked and offered.
    void setSearch(const QString& text, bool allPlatforms);
    // The grid takes the keyboard with the first cell of its view current.
    void focusGrid();
    // The grid's n-th visible cell (from 0) becomes the hovered one, as under the pointer.
    void hoverVisibleCell(int n);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void load(const QString& platform);
    // The grid and rails from the current tab's catalogue (keeping the grid's place when asked).
    void rebuildView(bool keepPlace);
    void runSearch();
    void followGridSection(const QString& key);
    void refreshTab(const QString& platform);
    QString searchPlaceholder() const;
    // What the footer says of an emote that may not show on every platform the message goes to.
    QString reachNote(const PickerEmote& emote) const;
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
    QToolButton* allPlatforms_ = nullptr;
    // Typing searches once it pauses.
    QTimer searchTimer_;
    // Per platform with an ALL view, the rail disc last chosen ("all" when none was).
    QHash<QString, QString> chosenDiscs_;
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
    quint64 railRevision_ = 0;
};

}  // namespace tandra::chat

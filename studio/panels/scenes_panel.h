#pragma once
// The scenes dock: the collection's scenes in scene-list order. One click puts a scene on air,
// or into the preview while studio mode is on.

#include <QList>
#include <QListWidget>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>

#include "panels/web_marks.h"

class QMenu;
class QTimer;
class QToolButton;

namespace tandra {

class CoreClient;

class ScenesPanel : public QWidget {
    Q_OBJECT

  public:
    explicit ScenesPanel(CoreClient& core, QWidget* parent = nullptr);
    ~ScenesPanel() override;

    void rebuild();
    QListWidget* list() const { return list_; }
    QToolButton* addButton() const { return addButton_; }
    // Deletes the current row: a divider at once, a scene once the user says yes.
    QToolButton* deleteButton() const { return deleteButton_; }
    // A scene row's own tooltip: on air, in preview, or what a click does.
    static QString sceneRowTooltip(bool onAir, bool inPreview, bool studioMode);
    // Asks a yes-or-no question (title, text); tests put a function of their own here.
    using Confirm = std::function<bool(const QString& title, const QString& text)>;
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

    // The scene entries; each is one undoable batch and acts on the scene it names.
    bool addScene(const QString& afterId);
    // The copy goes right below the scene, off air, and its row is picked; in studio mode it goes
    // into the preview in the same step. The copy's id, or empty when nothing was copied.
    QString duplicateScene(const QString& sceneId);
    // Asks first: what goes with the scene, and that it can be undone.
    bool deleteScene(const QString& sceneId);
    // The scene as a layer on top of the edited scene.
    bool addToCurrentScene(const QString& sceneId);
    // A divider line right after that row (at the end when none), named later.
    bool addDivider(const QString& afterId);
    // Asks the divider's name (empty: a plain line) and sends it when it changed.
    bool nameDivider(const QString& dividerId);
    bool deleteDivider(const QString& dividerId);
    // Reloads the scene's web pages and reconnects its devices that lost their device, nested
    // scenes included (each source once).
    void refreshScene(const QString& sceneId);
    // A source's status line (the preview's), which tells a device that wants reconnecting.
    void setDeviceStatusReader(std::function<QString(const QString&)> reader) {
        deviceStatus_ = std::move(reader);
    }
    // Asks a name (title, prompt, text to start from); *ok false when cancelled. Tests put a
    // function of their own here.
    using NameAsker = std::function<QString(const QString& title, const QString& prompt,
                                            const QString& start, bool* ok)>;
    void setNameAsker(NameAsker asker) { askName_ = std::move(asker); }
    // The add button's menu: "New Scene" and "New Divider", each after the current row.
    void fillAddMenu(QMenu* menu);
    // The context menu of a scene row (or of the empty list, with an empty id), its entries
    // bound to the id it was opened on.
    void fillSceneMenu(QMenu* menu, const QString& sceneId);
    // The transition choices: the usual one, the built-in kinds (effects in a submenu), a layer
    // by layer transition's settings, the pack, the saved transitions, and for a chosen one
    // whether it plays backwards and how long it takes; `apply` gets the picked transition
    // (empty: the usual one).
    void fillTransitionMenu(QMenu* menu, const QJsonObject& current, const QJsonObject& usual,
                            const QString& usualLabel,
                            const std::function<void(const QJsonObject&)>& apply,
                            const QString& title);
    // "Transition into this scene" with its "When coming from…" submenu of the other scenes.
    void addTransitionMenus(QMenu* menu, const QString& sceneId);
    // After a separator, "When coming from…": a picker per section and per other scene (marked
    // with its own pair into this scene when it has one) and "Clear all"; the submenu.
    QMenu* addComingFromMenu(QMenu* menu, const QString& sceneId);

    // Where the state of each web page comes from; the marks are refreshed every second from
    // the first installation on.
    void setBrowserStateReader(BrowserStateReader reader);
    // Marks the scenes that show a web page that failed to load, directly or nested.
    void updateWebMarks();
    // The warning of each marked scene.
    const QMap<QString, QString>& webWarnings() const { return webWarnings_; }

    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kDividerRole = Qt::UserRole + 2;

  private:
    // What one list row shows.
    struct Row {
        QString id;
        QString text;
        bool divider = false;
        bool operator==(const Row&) const = default;
    };
    void fill(const QList<Row>& rows);
    static void show(QListWidgetItem* row, const Row& shown);
    // A divider's row widget, made anew for its name; other rows have none.
    void showDivider(QListWidgetItem* row, const Row& shown);
    void switchTo(QListWidgetItem* row);
    void rename(QListWidgetItem* row);

    void onContextMenu(const QPoint& pos);
    // The marks of the scene on air and in preview, the rows' icons and tooltips.
    void markRows();

    CoreClient& core_;
    QListWidget* list_;
    QToolButton* addButton_;
    QToolButton* deleteButton_ = nullptr;
    Confirm confirm_;
    bool rebuilding_ = false;
    bool rebuildWaiting_ = false;
    std::function<bool()> editing_;
    QList<Row> shown_;
    BrowserStateReader browserState_;
    QTimer* webPoll_ = nullptr;
    QMap<QString, QString> webWarnings_;
    bool webWarningsShown_ = false;
    std::function<QString(const QString&)> deviceStatus_;
    NameAsker askName_;
    // A copy's row kept current while it is off air: dropped by a click, a change of the scene on
    // air (recorded with it) or studio mode.
    QString pendingRow_;
    QString pendingProgram_;
};

}  // namespace tandra

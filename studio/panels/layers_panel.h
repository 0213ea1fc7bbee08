#pragma once
// The layers dock: the layers of the scene being edited, top-most first, with the layers of an
// expanded scene layer below it. It selects (the shared layer selection), adds, removes,
// renames, hides, locks, orders and nests layers; every change is one undoable batch. The rows
// are rebuilt on a coalesced timer after the core reports a change, never inside a handler of
// one of their own widgets.

#include <QByteArray>
#include <QList>
#include <QListWidget>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "mixer/apps/application_lists.h"
#include "panels/add_request.h"
#include "panels/layer_batches.h"
#include "panels/rows/layer_rows.h"
#include "panels/web_marks.h"

class QLabel;
class QMenu;
class QToolButton;

namespace tandra {

namespace layermenu {
struct ClipboardState;
}

class AddSourceMenu;
class ApplicationAudioPopup;
class CoreClient;
class LayerRowWidget;
class StateReaders;

// What the panel says when the scene has no layers to list: that it has no vertical layout yet
// while the active vertical canvas is edited and the scene has no layout there, else how to add
// one.
QString layersEmptyStateText(const StateReaders& state, const QString& sceneId);
class ReorderList;

class LayersPanel : public QWidget {
    Q_OBJECT

  public:
    explicit LayersPanel(CoreClient& core, QWidget* parent = nullptr);
    ~LayersPanel() override;

    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kDepthRole = Qt::UserRole + 2;
    static constexpr int kParentSceneRole = Qt::UserRole + 3;
    static constexpr int kPathRole = Qt::UserRole + 4;
    static constexpr int kNestedSceneRole = Qt::UserRole + 5;

    CoreClient& core() const { return core_; }
    QListWidget* list() const;
    QLabel* emptyState() const { return emptyState_; }
    QToolButton* addButton() const { return addButton_; }
    QToolButton* removeButton() const { return removeButton_; }
    AddSourceMenu* addMenu() const { return addMenu_; }
    const QList<LayerRow>& rows() const { return rows_; }
    QString currentId() const { return currentId_; }
    // The layer whose source the next pick of the add menu replaces; empty to add.
    QString replaceTarget() const { return replaceTarget_; }
    const QSet<QString>& expandedScenes() const { return expanded_; }
    // How many times the rows were built, for tests of the coalescing.
    int rebuildCount() const { return rebuildCount_; }

    // Fills the rows now (the timer calls it; tests may too).
    void rebuild();
    // Asks for a rebuild on the next turn of the event loop; several asks give one rebuild.
    void scheduleRebuild();
    // Opens the add menu under the add button; with a layer id the pick replaces what that layer
    // shows.
    void showAddMenu(const QString& replaceLayer = QString());

    // One add request of the add menu: the new source as a layer on top of the edited scene, or
    // in the place of the replace target's content. True when a batch was committed.
    // When sources already capture what the request would, the "Already captured" question
    // comes first: a layer of the first of them, a mirror of it, or the new capture anyway;
    // dismissing it sends nothing and drops a pending replacement.
    bool addSource(const AddRequest& request);
    // The request's new source, without the question.
    bool addNewSource(const AddRequest& request);
    // An existing source ("source") or scene ("scene") as a new layer.
    bool addExisting(const QString& label, const QString& kind, const QString& nodeId);
    bool addDivider();
    // The chooser of applications at that screen point (listers left empty: the core's): its
    // first pick adds a source capturing that application's sound, later picks point that
    // source at the application picked then. The popup closes with the collection or the
    // source.
    ApplicationAudioPopup* showApplicationAudioPicker(const QPoint& at,
                                                      ApplicationSources sources = {});

    // The layer actions; `itemId` is the layer the action was asked on.
    void toggleVisible(const QString& itemId, bool wasVisible);
    void toggleLocked(const QString& itemId, bool wasLocked);
    void toggleExpanded(const QString& itemId);
    void removeSelected();
    // A row dragged in the list (ReorderList::dropped): reordered within its scene.
    void onDropped(const QString& itemId, const QString& targetId, int where);
    // Several selected layers (ids in list order, top row first) dropped together: one batch.
    void moveLayers(const QStringList& itemIds, const QString& targetId, int where);
    void removeLayers(const QStringList& itemIds);
    void moveLayer(const QString& itemId, OrderMove move);
    void duplicateLayer(const QString& itemId);
    void showAgain(const QString& itemId);
    void renameLayer(const QString& itemId);
    // Selects the layer (expanding the scene layers around it) without emitting selectionChanged.
    void select(const QString& itemId);

    // The layer's context menu, its actions bound to the ids it was opened on.
    void fillLayerMenu(QMenu* menu, const QString& itemId);

    // Asks a name (title, prompt, text to start from); the answer is empty and *ok false when
    // cancelled. Tests put a function of their own here.
    using NameAsker = std::function<QString(const QString& title, const QString& prompt,
                                            const QString& start, bool* ok)>;
    void setNameAsker(NameAsker asker) { askName_ = std::move(asker); }
    // Opens a Dynamic Source's library window; a double click on its layer asks for it.
    using LibraryOpener = std::function<void(const QString& sourceId, QWidget* parent)>;
    void setLibraryOpener(LibraryOpener opener) { libraryOpener_ = std::move(opener); }
    // Opens the Dynamic Source's library window, when the panel was given the opener.
    void openLibrary(const QString& sourceId);

    // The scene and canvas the panel edits, and the layout of those.
    QString editScene() const;
    QString editCanvas() const;
    QJsonArray editItems() const;

    // Where the state of each web page comes from; the marks are refreshed every second from
    // the first installation on, and after every rebuild.
    void setBrowserStateReader(BrowserStateReader reader);
    // Shows the warning mark of each web page layer whose page failed to load.
    void updateWebMarks();

  signals:
    void selectionChanged(QString itemId);
    void expandedChanged(QSet<QString> expanded);
    void inspectRequested();
    void copyLayerRequested(QString itemId);
    void pasteLayerRequested(int mode);
    // The layer (now the selected one) asked for the window's transform clipboard.
    void copyTransformRequested(QString itemId);
    void pasteTransformRequested(QString itemId);
    // "Sources && Scenes…" of the add menu.
    void sourcesManagerRequested();
    // A plug-in package picked to install, opened as any file of the studio's own kinds.
    void openTandraFileRequested(QString path);

  private:
    // One add's commands under its undo label; the new layer of the edited scene is selected.
    bool sendAdd(const QString& label, const QJsonArray& commands);
    void onCoreChanged();
    void applyListSelection();
    void syncSelection();
    void updateRemoveButton();
    void onEscape();
    void onDoubleClicked(QListWidgetItem* row);
    void onContextMenu(const QPoint& pos);
    QWidget* makeRow(const LayerRow& row);
    // The web page's mark of the row, to be kept up to date.
    void noteWebBadge(LayerRowWidget* widget);
    QString rowIdAt(int index) const;
    int rowDepth(const QString& itemId) const;
    QStringList rowPath(const QString& itemId) const;
    // "Copy filters" and "Paste filters" of the layer menu.
    void addFilterEntries(QMenu* menu, const QJsonObject& item);
    // "Paste layer" with its modes, as the window's clipboard holds a layer.
    void addPasteLayerMenu(QMenu* menu, const layermenu::ClipboardState& clipboard);
    // "Show transition" and "Hide transition": at once, an effect, or one from the pack.
    void addLayerTransitionMenus(QMenu* menu, const QJsonObject& item);
    // How the linked twin on the other canvas follows a layer into another scene; an empty
    // record when it cannot.
    TwinMove twinMove(const QJsonObject& record, const QString& fromScene,
                      const QStringList& fromPath, const QString& intoScene,
                      const QStringList& intoPath, const QString& intoCanvas,
                      const QString& targetId, int where) const;
    // The items of the scene holding the layer, its id and the canvas of that layout.
    bool holderOf(const QString& itemId, QJsonArray* items, QString* scene, QString* canvas) const;

    CoreClient& core_;
    ReorderList* list_;
    QLabel* emptyState_;
    QToolButton* addButton_;
    QToolButton* removeButton_;
    AddSourceMenu* addMenu_;
    QTimer rebuildTimer_;
    QList<LayerRow> rows_;
    QString currentId_;
    QSet<QString> expanded_;
    QString lastRebuiltScene_;
    QByteArray fingerprint_;
    QString replaceTarget_;
    bool suppressListSelection_ = false;
    bool pushingSelection_ = false;
    int rebuildCount_ = 0;
    NameAsker askName_;
    LibraryOpener libraryOpener_;
    BrowserStateReader browserState_;
    QTimer* webPoll_ = nullptr;
    // The web page layers' marks of the rows built last, with the page each shows.
    QList<QPair<QString, QPointer<QLabel>>> webBadges_;
};

}  // namespace tandra

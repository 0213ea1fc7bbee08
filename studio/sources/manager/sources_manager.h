#pragma once
// The "Sources & Scenes" window: every source of the open collection with its kind, live status
// and use, every scene with what it holds, and groups of duplicates; from it a source is renamed,
// taken off every scene, deleted everywhere, or duplicates are folded together, each change one
// undoable batch after a confirmation that says what it does. What it shows comes from the
// core's sources report, read on a pool thread while the window is visible.

#include <QDialog>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "sources/manager/sources_report_index.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tandra {

class CoreClient;

class SourcesManager : public QDialog {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<QString(const QString& sourceId)> statusText{};
        std::function<void(const QString& sceneId, const QString& itemId)> openLayer{};
    };

    SourcesManager(CoreClient& core, const Callbacks& callbacks, QWidget* parent = nullptr);

    // The one window of the process: made when none exists, then the tab (0 Sources, 1 Scenes,
    // 2 Duplicates; negative keeps it) and the source to select, shown and raised.
    static SourcesManager* open(CoreClient& core, QWidget* parent, const Callbacks& callbacks,
                                const QString& sourceId, int tab);

    // Runs a dialog of the window's actions: the runner when set (answers without a user), else
    // exec. 1 confirms, 2 is a dialog's second choice, 0 cancels.
    std::function<int(QDialog*)> dialogRunner{};
    int runDialog(QDialog* dialog);

    // Asks the core for a new report now (off the GUI thread) when the window is visible.
    void refresh();
    // Whether the last report has been applied and no newer one is being read.
    bool settled() const { return !reading_ && !pending_; }

    const SourcesReportIndex& index() const { return index_; }
    QString displayName(const QString& id) const { return index_.displayName(id); }

    QStringList selectedSourceIds() const;
    void selectSources(const QStringList& ids);
    void renameSelected();
    void removeEverywhere(bool deleteSources);
    void useOneSource();
    void mergeGroup(int group, const QString& keeper);
    void mergeCurrentItem();
    void cleanUpGroup(int group);
    void removeStackedLayers();
    // The Duplicates tree's menu for the row at `pos` (viewport coordinates).
    void showDuplicatesMenu(const QPoint& pos);

    // The core's dry run of a removal, deletion or merge; an empty object when it answers none.
    QJsonObject previewImpact(const QJsonObject& request) const;
    // The confirmation: the rows say what changes; made as a child, unshown, deleted on close.
    QDialog* consequencesDialog(const QString& title, const QString& introduction,
                                const QJsonObject& impact, const QString& primaryText,
                                const QString& keeper, const QStringList& planLines,
                                const QStringList& keptNames, const QString& secondaryText);

    // A same-thing group of the last report by index; empty out of range.
    QJsonObject sameThingGroup(int group) const;
    QString suggestedKeeper(int group) const;
    void splitUnusedCopies(int group, QStringList& toDelete, QStringList& inUse) const;
    QStringList differenceNames(const QJsonObject& group) const;
    QString layerCountText(const QString& sourceId) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildSourcesTab(QTabWidget* tabs);
    void buildScenesTab(QTabWidget* tabs);
    void buildDuplicatesTab(QTabWidget* tabs);
    void accept(int generation, const QByteArray& text);
    void fillSources();
    void fillScenes();
    void rebuildDuplicates();
    void updateStatus();
    void applyFilter();
    void showWhereUsed();
    void updateActions();
    void duplicateDoubleClicked(QTreeWidgetItem* item);
    QHash<QString, QString> canvasRoles() const;

    CoreClient& core_;
    Callbacks callbacks_;
    SourcesReportIndex index_;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* filter_ = nullptr;
    QTableWidget* sources_ = nullptr;
    QLabel* whereTitle_ = nullptr;
    QListWidget* whereList_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* useOne_ = nullptr;
    QPushButton* removeAll_ = nullptr;
    QPushButton* deleteAll_ = nullptr;
    QTableWidget* scenes_ = nullptr;
    QTreeWidget* duplicates_ = nullptr;
    QWidget* hint_ = nullptr;
    QPushButton* dupRename_ = nullptr;
    QPushButton* removeExtra_ = nullptr;
    QPushButton* deleteCopies_ = nullptr;
    QPushButton* mergeInto_ = nullptr;
    QTimer* debounce_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    bool filling_ = false;
    bool reading_ = false;
    bool pending_ = true;
    QStringList wanted_{};  // to select once the report that lists them has been applied
    int generation_ = 0;
};

}  // namespace tandra

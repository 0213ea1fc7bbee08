#pragma once
// "Clean up unused sources": the sources no scene, automation, detector or other source uses,
// each with a tick box; the ticked ones go in one undoable batch. The ids are those of when the
// dialog opened, so the batch releases them: a source that something uses by the time the user
// accepts stays.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace tandra {

class CoreClient;

class CleanupDialog : public QDialog {
    Q_OBJECT

  public:
    CleanupDialog(CoreClient& core, const QStringList& sourceIds, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* tickAllButton() const { return tickAll_; }
    QPushButton* tickNoneButton() const { return tickNone_; }
    QStringList tickedIds() const;
    // Sends the release of the ticked sources; false when none is ticked or the core refused.
    bool send();

    // The sources of the collection that nothing uses now, as the core counts them.
    static QStringList unusedSources(CoreClient& core);
    // The sources without an owner that no scene uses, as the core counts them; none when the
    // core does not answer.
    static QStringList sourcesInNoScene(CoreClient& core);
    // Asks and sends; nothing when there is nothing to clean up.
    static void run(CoreClient& core, QWidget* parent);
    // The same over the given ids, those that nothing uses now.
    static void run(CoreClient& core, const QStringList& sourceIds, QWidget* parent);

  private:
    static void runOver(CoreClient& core, const QStringList& ids, QWidget* parent);
    void updateDeleteButton();

    CoreClient& core_;
    QListWidget* list_;
    QPushButton* tickAll_;
    QPushButton* tickNone_;
    QPushButton* delete_;
};

}  // namespace tandra

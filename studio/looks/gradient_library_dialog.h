#pragma once
// The gradient library: every built-in and saved gradient as a preview strip; saved ones can be
// renamed and deleted, and Apply (or a double-click) hands the chosen one to the caller.

#include <QDialog>

#include "looks/gradient_store.h"

class QListWidget;
class QPushButton;

namespace tandra {

class GradientLibraryDialog : public QDialog {
    Q_OBJECT

  public:
    explicit GradientLibraryDialog(QWidget* parent = nullptr);
    ~GradientLibraryDialog() override;

    // After an accepted run, the entry that was current; empty after a cancel.
    GradientEntry chosen() const { return chosen_; }

    // What tests reach.
    QListWidget* list() const { return list_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* renameButton() const { return rename_; }
    QPushButton* deleteButton() const { return delete_; }

  private:
    void reloadList(const QString& select);
    GradientEntry currentEntry() const;
    void updateButtons();
    void renameCurrent();
    void deleteCurrent();
    void choose();

    QListWidget* list_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* delete_ = nullptr;
    GradientEntry chosen_;
};

}  // namespace tandra

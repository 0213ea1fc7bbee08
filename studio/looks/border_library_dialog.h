#pragma once
// The border library: every built-in and saved border preset with a thumbnail; saved ones can be
// renamed and deleted, and Apply (or a double-click) hands the chosen one to the caller.

#include <QDialog>

#include "looks/border_store.h"

class QListWidget;
class QPushButton;

namespace tandra {

class BorderLibraryDialog : public QDialog {
    Q_OBJECT

  public:
    explicit BorderLibraryDialog(QWidget* parent = nullptr, const QString& select = {});
    ~BorderLibraryDialog() override;

    // After an accepted run, the preset that was current; empty after a cancel.
    BorderPreset chosen() const { return chosen_; }

    QListWidget* list() const { return list_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* renameButton() const { return rename_; }
    QPushButton* deleteButton() const { return delete_; }

  private:
    void reloadList(const QString& select);
    BorderPreset currentPreset() const;
    void updateButtons();
    void renameCurrent();
    void deleteCurrent();
    void choose();

    QListWidget* list_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* delete_ = nullptr;
    BorderPreset chosen_;
};

}  // namespace tandra

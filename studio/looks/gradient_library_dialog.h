#pragma once
// The gradient library: every built-in and saved gradient as a preview strip; saved ones can be
// renamed and deleted, and Apply (or a double-click) hands the chosen one to the caller.

#include "looks/gradient_store.h"
#include "looks/look_library_dialog.h"

namespace tandra {

class GradientLibraryDialog : public LookLibraryDialog {
    Q_OBJECT

  public:
    explicit GradientLibraryDialog(QWidget* parent = nullptr);
    ~GradientLibraryDialog() override;

    // After an accepted run, the entry that was current; empty after a cancel.
    GradientEntry chosen() const { return chosen_; }

  protected:
    QList<Row> rows() const override;
    void keepChosen(const QString& name) override;

  private:
    GradientEntry chosen_;
};

}  // namespace tandra

#pragma once
// The border library: every built-in and saved border preset with a thumbnail; saved ones can be
// renamed and deleted, and Apply (or a double-click) hands the chosen one to the caller.

#include "looks/border_store.h"
#include "looks/look_library_dialog.h"

namespace tandra {

class BorderLibraryDialog : public LookLibraryDialog {
    Q_OBJECT

  public:
    explicit BorderLibraryDialog(QWidget* parent = nullptr, const QString& select = {});
    ~BorderLibraryDialog() override;

    // After an accepted run, the preset that was current; empty after a cancel.
    BorderPreset chosen() const { return chosen_; }

  protected:
    QList<Row> rows() const override;
    void keepChosen(const QString& name) override;

  private:
    BorderPreset chosen_;
};

}  // namespace tandra

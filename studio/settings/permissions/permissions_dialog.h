#pragma once
// One row per permission kind of the platform: what the system allows the studio now, why the
// studio wants it, and one button that asks for it or opens the system's settings. It keeps no
// state of its own: the rows are read again when it is built, when the application becomes
// active, when an answer to a request arrives and when a preview is set. It is also the first-run
// offer "Set up Tandra Studio", and its `ensure` is the gate every feature that opens a device
// passes first.

#include <QDialog>
#include <QList>
#include <QPair>

#include <functional>

#include "settings/permissions/permissions.h"

class QLabel;
class QVBoxLayout;

namespace tandra {

class CoreClient;

class PermissionsDialog : public QDialog {
    Q_OBJECT

  public:
    using Row = QPair<int32_t, int32_t>;  // (kind, state)

    PermissionsDialog(CoreClient& core, bool firstRun, QWidget* parent = nullptr);

    // Shows these rows with that platform's texts instead of asking the system, for good.
    void setPreview(permissions::Platform platform, const QList<Row>& rows);

    // Runs `action` now when the kind may be used; else asks (still to be asked for) or explains
    // (turned off, waiting in the settings) in a small message box. The action runs later once the
    // permission is given, or never.
    static void ensure(CoreClient& core, permissions::Kind kind, QWidget* parent,
                       std::function<void()> action);
    // The first-run offer: once per user, and only when some kind is still to be asked for.
    static void offerOnce(CoreClient& core, QWidget* parent);

    // The line that names the kinds this system needs nothing for; hidden when there are none.
    QLabel* notNeededLabel() const { return notNeeded_; }

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void addRow(permissions::Kind kind, permissions::State state);
    void fitToContents(bool shrink);

    CoreClient& core_;
    QVBoxLayout* rows_ = nullptr;
    QLabel* notNeeded_ = nullptr;
    bool preview_ = false;
    permissions::Platform platform_ = 0;
    QList<Row> previewRows_;
    bool fitting_ = false;
};

}  // namespace tandra

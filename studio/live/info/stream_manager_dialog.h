#pragma once
// The "Stream info" window: the stream info editor with Update and Close, a status line that says
// what blocks an update or how the last one went, and links to the dashboards of the saved
// platforms whose stream info Studio can't set itself.

#include <QDialog>

class QLabel;
class QPushButton;

namespace tandra {

class StreamInfoEditor;

class StreamManagerDialog : public QDialog {
    Q_OBJECT

  public:
    explicit StreamManagerDialog(QWidget* parent = nullptr);

    StreamInfoEditor* editor() const { return editor_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* updateButton() const { return update_; }

  private:
    void update();
    void refresh();

    StreamInfoEditor* editor_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* update_ = nullptr;
};

}  // namespace tandra

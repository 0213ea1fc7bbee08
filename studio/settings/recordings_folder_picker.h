#pragma once
// Where recordings, screenshots and saved replays go, as a small embedded widget: the folder with
// a button that shows it in the file manager, "Change…" and "Reset to default", and the reason a
// folder can't be used. Stored at once (the files and folders window) or on `commit` (a dialog
// that applies on OK).

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tandra {

class CoreClient;

class RecordingsFolderPicker : public QWidget {
    Q_OBJECT

  public:
    RecordingsFolderPicker(CoreClient& core, bool applyNow, QWidget* parent = nullptr);

    // Makes `path` the folder shown when it can be used (the default always can); otherwise the
    // reason shows under it and the folder stays.
    void setFolder(const QString& path);
    // Stores the folder shown unless it is the stored one; the reason it couldn't be, or empty.
    QString commit();
    QString folder() const { return folder_; }
    QLabel* pathLabel() const { return pathLabel_; }
    QLabel* errorLabel() const { return errorLabel_; }
    QPushButton* resetButton() const { return resetButton_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh();
    void elidePath();

    CoreClient* core_;
    bool applyNow_;
    QString folder_;
    QString displayText_;
    QLabel* pathLabel_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QPushButton* resetButton_ = nullptr;
};

}  // namespace tandra

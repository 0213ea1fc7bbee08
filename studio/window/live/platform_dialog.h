#pragma once
// A streaming server of the user's own as a saved platform: its name, the server's address
// (rtmp://, rtmps:// or srt://), the canvas it sends, and its stream key, which goes to the
// core's credential store and is never shown again. Editing keeps the stored key unless a new
// one is typed.

#include <QDialog>
#include <QJsonObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tandra {

class PlatformDialog : public QDialog {
    Q_OBJECT

  public:
    // `entry` empty: a new platform; else the saved record to edit. `verticalActive`: the
    // collection shows a vertical canvas, so the platform may send it.
    PlatformDialog(const QJsonObject& entry, bool verticalActive, QWidget* parent = nullptr);

    // The record as saved on Ok (a new one gets a fresh id).
    QJsonObject record() const { return record_; }
    // Why the address can't be used; empty when it can.
    static QString addressProblem(const QString& address);
    // What the dialog says of where stream keys are kept, from the core's credential store
    // state ({"stream_keys": {"in_memory", "reason"}}): empty unless they last only this run.
    static QString keyStoreNote(const QJsonObject& storeState);

    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* serverEdit() const { return server_; }
    QLineEdit* keyEdit() const { return key_; }
    QComboBox* canvasBox() const { return canvas_; }
    QPushButton* okButton() const { return ok_; }
    QLabel* keyNoteLabel() const { return keyNote_; }

  private:
    void check();
    void save();

    QJsonObject record_;
    QLineEdit* name_ = nullptr;
    QLineEdit* server_ = nullptr;
    QLineEdit* key_ = nullptr;
    QComboBox* canvas_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* keyNote_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace tandra

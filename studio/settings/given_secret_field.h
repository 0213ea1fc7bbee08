#pragma once
// A password field whose text, when the program put it there (a saved password, or one the core
// made), is replaced as a whole by what the user types or pastes: added to dots nobody can read,
// it would become a password no client knows.

#include <QLineEdit>

class QKeyEvent;

namespace tandra {

class GivenSecretField : public QLineEdit {
    Q_OBJECT

  public:
    explicit GivenSecretField(QWidget* parent = nullptr);

    // Shows a text the user didn't type; the next key that edits replaces it.
    void setGivenText(const QString& text);
    // Whether the text is still the one given.
    bool showsGivenText() const { return given_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool given_ = false;
};

}  // namespace tandra

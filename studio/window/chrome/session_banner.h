#pragma once
// A slim strip between the header bar and the docks that tells the user something needing
// attention: a title line, a muted detail line, one optional action and a dismiss button. It
// knows nothing of its uses: it shows texts and reports clicks. Texts are shown as plain text.

#include <QFrame>

class QLabel;
class QPushButton;

namespace tandra {

class SessionBanner : public QFrame {
    Q_OBJECT

  public:
    SessionBanner(QWidget* parent, bool showAction);

    // Sets both lines (the detail line only while it has text) and shows the banner.
    void showMessage(const QString& title, const QString& detail);
    // The action button's text; an empty one hides the button.
    void setAction(const QString& text);

    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    QPushButton* actionButton() const { return action_; }

  signals:
    void signInClicked();
    // Emitted right after signInClicked, for the same click.
    void actionClicked();

  private:
    QLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* action_ = nullptr;
};

}  // namespace tandra

#pragma once
// The strip along the bottom of the main window. Its right end shows the preview drawing
// policy's note while there is one (the title, with the whole text as tooltip). Whether the bar
// is shown is the user's setting "window/statusBar".

#include <QStatusBar>

class QLabel;

namespace tandra {

class StudioStatusBar : public QStatusBar {
    Q_OBJECT

  public:
    explicit StudioStatusBar(QWidget* parent = nullptr);

    QLabel* noteLabel() const { return noteLabel_; }

    static bool statusBarShown();
    // Stores the choice and shows or hides every status bar of the application.
    static void setStatusBarShown(bool shown);

  private:
    void updateNote();

    QLabel* noteLabel_ = nullptr;
};

}  // namespace tandra

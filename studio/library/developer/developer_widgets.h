#pragma once
// The developer dialog's own widgets, which let the dialog take the height of its current tab:
// a tab page that can stop asking for height, a report view and a list of fixed preferred height.

#include <QListWidget>
#include <QTextBrowser>
#include <QWidget>

namespace tandra::developer {

// A tab's page; while not `active` (another tab is shown) it asks for no height.
class TabPage : public QWidget {
  public:
    TabPage() = default;
    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

    bool active = true;
};

// A read-only text view whose hints ask for `preferredHeight`.
class ReportBrowser : public QTextBrowser {
  public:
    explicit ReportBrowser(int preferredHeight) : preferredHeight_(preferredHeight) {}
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    int preferredHeight_;
};

// A list whose hint asks for its minimum height only.
class SubmissionList : public QListWidget {
  public:
    SubmissionList() = default;
    QSize sizeHint() const override;
};

}  // namespace tandra::developer

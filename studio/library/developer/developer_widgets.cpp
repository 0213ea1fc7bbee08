#include "library/developer/developer_widgets.h"

namespace tandra::developer {

QSize TabPage::sizeHint() const {
    const QSize hint = QWidget::sizeHint();
    return active ? hint : QSize(hint.width(), 0);
}

int TabPage::heightForWidth(int width) const {
    return active ? QWidget::heightForWidth(width) : -1;
}

bool TabPage::hasHeightForWidth() const {
    return active && QWidget::hasHeightForWidth();
}

QSize ReportBrowser::sizeHint() const {
    return {QTextBrowser::sizeHint().width(), preferredHeight_};
}

QSize ReportBrowser::minimumSizeHint() const {
    return {QTextBrowser::minimumSizeHint().width(), preferredHeight_};
}

QSize SubmissionList::sizeHint() const {
    return {QListWidget::sizeHint().width(), minimumHeight()};
}

}  // namespace tandra::developer

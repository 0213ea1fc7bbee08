#include "web/panel/web_view.h"

#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/theme_manager.h"
#include "web/panel/panel_page.h"

namespace tandra {

WebView::WebView(const QString& address, const QString& profileFolder, QWidget* parent)
    : QWidget(parent), address_(address), profileFolder_(profileFolder) {
    setObjectName(QStringLiteral("WebPanelView"));
    setMinimumSize(120, 80);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(250);
    connect(pollTimer_, &QTimer::timeout, this, &WebView::pollPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebView::~WebView() {
    delete container_.data();
    page_.reset();
}

bool WebView::pageOpen() const {
    return page_ != nullptr;
}

void WebView::openPage() {
    if (page_ || !errorText_.isEmpty()) {
        return;
    }
    OpenedPage opened = openPanelPage(address_, profileFolder_, this);
    if (!opened.page) {
        errorText_ = opened.error.isEmpty() ? tr("The page couldn't open.") : opened.error;
        update();
        return;
    }
    page_ = std::move(opened.page);
    if (QWidget* widget = page_->widget()) {
        container_ = widget;
        layout()->addWidget(widget);
        widget->show();
    }
    page_->setVisible(pageVisible_);
    pollTimer_->start();
}

void WebView::closePage() {
    delete container_.data();
    page_.reset();
    pollTimer_->stop();
}

void WebView::pollPage() {
    if (!page_) {
        return;
    }
    for (const QString& text : page_->takeEvents()) {
        handlePageEvent(QJsonDocument::fromJson(text.toUtf8()).object());
        if (!page_) {
            return;
        }
    }
    if (errorText_.isEmpty()) {
        if (const std::optional<QString> failure = page_->failure()) {
            errorText_ = *failure;
            update();
        }
    }
}

void WebView::handlePageEvent(const QJsonObject& event) {
    if (event.contains(QLatin1String("address"))) {
        currentAddress_ = event.value("address").toString();
        emit addressChanged(currentAddress_);
    } else if (event.contains(QLatin1String("loaded"))) {
        emit loaded(event.value("loaded").toDouble(0) < 400, QString());
    } else if (event.contains(QLatin1String("load_error"))) {
        emit loaded(false, event.value("load_error").toString());
    }
}

void WebView::sendCommand(const QString& command) {
    if (page_) {
        page_->command(command);
    }
}

void WebView::reload() {
    if (page_) {
        if (!page_->failure()) {
            sendCommand(QStringLiteral("reload"));
            return;
        }
        closePage();
    } else if (errorText_.isEmpty()) {
        // Never shown: it stays unopened.
        return;
    }
    errorText_.clear();
    openPage();
    update();
}

void WebView::setAddress(const QString& address) {
    if (address == address_) {
        return;
    }
    address_ = address;
    if (page_) {
        page_->navigate(address_);
        return;
    }
    if (!errorText_.isEmpty()) {
        errorText_.clear();
        if (isVisible()) {
            openPage();
        }
        update();
    }
}

void WebView::setPageVisible(bool visible) {
    if (visible == pageVisible_) {
        return;
    }
    pageVisible_ = visible;
    if (page_) {
        page_->setVisible(visible);
    }
}

void WebView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    openPage();
    setPageVisible(true);
}

void WebView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    setPageVisible(false);
}

void WebView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    sendCommand(QStringLiteral("focus 1"));
}

void WebView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    sendCommand(QStringLiteral("focus 0"));
}

bool WebView::focusNextPrevChild(bool) {
    return false;
}

void WebView::keyPressEvent(QKeyEvent* event) {
    // Tab and Backtab are the page's: taken here, they never reach the window's focus chain.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WebView::paintEvent(QPaintEvent*) {
    const ThemeManager& theme = ThemeManager::instance();
    QPainter painter(this);
    painter.fillRect(rect(), theme.color(QStringLiteral("color.surface")));
    const bool failed = !errorText_.isEmpty();
    painter.setPen(theme.color(failed ? QStringLiteral("color.text.secondary")
                                      : QStringLiteral("color.text.tertiary")));
    const QString text =
        failed ? tr("This page couldn't open.\n%1").arg(errorText_) : tr("Loading…");
    painter.drawText(rect().adjusted(16, 16, -16, -16),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

}  // namespace tandra

#include "chat/rows/picture_popup.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "theme/theme_manager.h"

namespace tandra::chat {

QFrame* chatPicturePopup() {
    static QPointer<QFrame> popup;
    if (popup != nullptr) {
        return popup;
    }
    popup = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("Popup"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(10, 8, 10, 8);
    auto* pic = new QLabel(popup);
    pic->setObjectName(QStringLiteral("pic"));
    pic->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(popup);
    text->setObjectName(QStringLiteral("text"));
    text->setAlignment(Qt::AlignCenter);
    text->setTextFormat(Qt::RichText);
    layout->addWidget(pic);
    layout->addWidget(text);
    auto* hide = new QTimer(popup);
    hide->setObjectName(QStringLiteral("hide"));
    hide->setInterval(150);
    QFrame* shown = popup;
    QObject::connect(hide, &QTimer::timeout, popup, [shown, hide] {
        if (!shown->property("for").toRect().contains(QCursor::pos())) {
            hide->stop();
            shown->hide();
        }
    });
    return popup;
}

void showPicturePopup(const QString& title, const QImage& picture, int height, QPoint global) {
    QFrame* popup = chatPicturePopup();
    const QString separator = QStringLiteral("  ·  ");
    const int cut = int(title.indexOf(separator));
    QString html = QStringLiteral("<b>%1</b>").arg((cut < 0 ? title : title.left(cut)).toHtmlEscaped());
    if (cut >= 0) {
        html += QStringLiteral("<br><span style='color:%1'>%2</span>")
                    .arg(ThemeManager::instance().color(QStringLiteral("color.text.secondary")).name(),
                         title.mid(cut + separator.size()).toHtmlEscaped());
    }
    popup->findChild<QLabel*>(QStringLiteral("text"))->setText(html);
    auto* pic = popup->findChild<QLabel*>(QStringLiteral("pic"));
    if (picture.isNull()) {
        pic->setPixmap(QPixmap());
        pic->hide();
    } else {
        pic->setPixmap(QPixmap::fromImage(
            picture.scaledToHeight(std::min(112, height), Qt::SmoothTransformation)));
        pic->show();
    }
    popup->adjustSize();
    popup->move(global + QPoint(12, 16));
    popup->setProperty("for", QRect(global - QPoint(14, 14), QSize(28, 28)));
    popup->show();
    popup->raise();
    popup->findChild<QTimer*>(QStringLiteral("hide"))->start();
}

}  // namespace tandra::chat

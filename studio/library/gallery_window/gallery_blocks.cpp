#include "library/gallery_window/gallery_blocks.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra::gallerypage {

QLabel* makeLabel(const QString& text, const QString& objectName, bool wordWrap) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wordWrap);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    return label;
}

void setLabelFont(QWidget* widget, double size, int weight) {
    widget->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2;")
                              .arg(static_cast<long long>(std::round(size)))
                              .arg(weight));
}

int themeNumber(const char* token) {
    return ThemeManager::instance().number(QString::fromLatin1(token));
}

QLabel* sectionHeading(const QString& text, double factor) {
    QLabel* label = makeLabel(text, QStringLiteral("GalleryHeading"), true);
    setLabelFont(label, themeNumber("font.size.title") * factor, themeNumber("font.weight.semibold"));
    return label;
}

QWidget* titledSection(const QString& title, QWidget* content) {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(sectionHeading(title, 0.82));
    layout->addWidget(content);
    return section;
}

QFrame* sectionFrame() {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("GallerySection"));
    return frame;
}

QScrollArea* scrollPage(QWidget* page) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("GalleryScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->setObjectName(QStringLiteral("GalleryPage"));
    scroll->setWidget(page);
    // The wheel scrolls the page past its sort box rather than sorting anew.
    wheelguard::install(scroll);
    return scroll;
}

QLabel* iconLabel(const QString& name, bool accent, int size, bool disabled) {
    auto* label = new QLabel;
    ThemeManager::showIcon(label, ThemeManager::instance().icon(name, accent), QSize(size, size),
                           disabled ? QIcon::Disabled : QIcon::Normal);
    return label;
}

}  // namespace tandra::gallerypage

// Two blocks of an item's page: its screenshots, each opening a viewer, and more of its creator's
// items.

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "library/gallery/gallery_finding.h"
#include "library/gallery_window/gallery_blocks.h"
#include "library/gallery_window/gallery_dialog.h"
#include "library/gallery_window/gallery_pages.h"
#include "library/gallery_window/gallery_views.h"

namespace tandra {

using namespace gallerypage;

QSize screenshotViewSize(QSize picture) {
    if (picture.isEmpty()) {
        return {1024, 640};
    }
    return picture.scaled(1200, 760, Qt::KeepAspectRatio);
}

QWidget* GalleryPages::screenshotStrip(GalleryDialog& dialog, const QJsonObject& item) {
    const QJsonArray screenshots = item.value("art").toObject().value("screenshots").toArray();
    if (screenshots.isEmpty()) {
        return nullptr;
    }
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("GalleryPage"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(16);
    for (const QJsonValue& value : screenshots) {
        const QJsonObject shot = value.toObject();
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        QPointer<GalleryDialog> owner(&dialog);
        auto* view = new ArtView([owner, shot] { return owner ? owner->assetPixmap(shot).toImage() : QImage(); },
                                 QSize(384, 240));
        view->setAttribute(Qt::WA_Hover);
        view->glyph = QStringLiteral("image");
        view->activate = [owner, shot] {
            if (owner) {
                showScreenshot(*owner, shot);
            }
        };
        column->addWidget(view);
        const QString caption = shot.value("caption").toString();
        if (!caption.isEmpty()) {
            QLabel* label = makeLabel(caption, QStringLiteral("Caption"), true);
            label->setMaximumWidth(384);
            column->addWidget(label);
        }
        row->addLayout(column);
    }
    row->addStretch();
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("GalleryScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(strip);
    area->setFixedHeight(strip->sizeHint().height() + themeNumber("metric.scrollbar") + 4);
    return titledSection(GalleryDialog::tr("Screenshots"), area);
}

QWidget* GalleryPages::moreFromPublisher(GalleryDialog& dialog, const QJsonObject& item) {
    const QJsonObject publisher = item.value("publisher").toObject();
    QJsonArray others;
    for (const QJsonValue& value : gallery::itemsOfPublisher(dialog.facts(), publisher)) {
        if (value.toObject().value("id") != item.value("id")) {
            others.append(value);
        }
    }
    if (others.isEmpty()) {
        return nullptr;
    }
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(sectionHeading(publisher.value("first_party").toBool()
                                         ? GalleryDialog::tr("More from Tandra's team")
                                         : GalleryDialog::tr("More by %1").arg(publisher.value("name").toString()),
                                     0.82));
    header->addStretch();
    auto* seeAll = new QToolButton;
    seeAll->setObjectName(QStringLiteral("GalleryNav"));
    seeAll->setText(GalleryDialog::tr("See all"));
    QPointer<GalleryDialog> owner(&dialog);
    QObject::connect(seeAll, &QToolButton::clicked, &dialog, [owner, publisher] {
        if (owner) {
            owner->openPublisher(publisher);
        }
    });
    header->addWidget(seeAll);
    column->addLayout(header);
    auto* grid = new GalleryCardGrid(260);
    grid->setObjectName(QStringLiteral("GalleryCardGrid"));
    for (qsizetype index = 0; index < others.size() && index < 4; ++index) {
        grid->addCard(card(dialog, others.at(index).toObject()));
    }
    column->addWidget(grid);
    return block;
}

QDialog* GalleryPages::screenshotViewer(GalleryDialog& dialog, const QJsonObject& screenshot) {
    auto* viewer = new QDialog(&dialog);
    const QString caption = screenshot.value("caption").toString();
    viewer->setWindowTitle(caption.isEmpty() ? GalleryDialog::tr("Screenshot") : caption);
    auto* column = new QVBoxLayout(viewer);
    column->setContentsMargins(16, 16, 16, 16);
    const QPixmap picture = dialog.assetPixmap(screenshot);
    const QImage image = picture.toImage();
    auto* view = new ArtView([image] { return image; }, screenshotViewSize(picture.size()));
    column->addWidget(view);
    if (!caption.isEmpty()) {
        column->addWidget(makeLabel(caption, QStringLiteral("Muted"), true));
    }
    return viewer;
}

void GalleryPages::showScreenshot(GalleryDialog& dialog, const QJsonObject& screenshot) {
    std::unique_ptr<QDialog> viewer(screenshotViewer(dialog, screenshot));
    viewer->exec();
}

}  // namespace tandra

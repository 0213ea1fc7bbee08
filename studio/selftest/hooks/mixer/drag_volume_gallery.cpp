#include "selftest/hooks/mixer/drag_volume_gallery.h"

#include <QDebug>
#include <QEventLoop>
#include <QScrollArea>
#include <QTimer>

#include "inspector/inspector_panel.h"
#include "inspector/sections/effect_previews.h"
#include "inspector/sections/effects_section.h"
#include "theme/fold_sections.h"

namespace tandra::selftest {
namespace {

constexpr int kBeforeWaitMs = 620;
constexpr int kDuringBoundMs = 10000;
constexpr int kAfterWaitMs = 3000;

void showEffectsGallery(QWidget* main) {
    auto* section = main != nullptr ? main->findChild<EffectsSection*>() : nullptr;
    if (section == nullptr) {
        qWarning().noquote() << "drag-volume: no effects gallery in the Inspector";
        return;
    }
    if (auto* inspector = main->findChild<InspectorPanel*>(); inspector != nullptr && inspector->foldSections() != nullptr) {
        inspector->foldSections()->setFolded(QStringLiteral("effects"), false);
    }
    for (QWidget* up = section->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(section, 0, 0);
            break;
        }
    }
}

// Until the gallery has started a render or drawn a tile, or the bound.
void waitForGalleryToStart() {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
        if (effectJobRunning() || effectTilesDrawn() >= 1) {
            loop.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(kDuringBoundMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitGalleryFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

bool galleryReadyForDrag(QWidget* main, const QString& phase) {
    showEffectsGallery(main);
    if (phase == QLatin1String("before")) {
        waitGalleryFor(kBeforeWaitMs);
    } else if (phase == QLatin1String("during")) {
        waitForGalleryToStart();
    } else {
        waitGalleryFor(kAfterWaitMs);
    }
    const int drawn = effectTilesDrawn();
    qInfo().noquote() << "drag-volume: gallery phase" << phase << "| tiles drawn before the drag" << drawn << "at"
                      << QString::number(effectTileAverageMs(), 'f', 1) << "ms each, off the UI thread";
    if (phase != QLatin1String("before") && phase != QLatin1String("during") && drawn == 0) {
        qWarning().noquote() << "drag-volume: the gallery never drew";
        return false;
    }
    return true;
}

int galleryTilesDrawn() {
    return effectTilesDrawn();
}

int galleryTilesDrawnHeld() {
    return effectTilesDrawnHeld();
}

}  // namespace tandra::selftest

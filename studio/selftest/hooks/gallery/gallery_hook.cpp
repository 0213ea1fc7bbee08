#include "selftest/hooks/gallery/gallery_hook.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <memory>

#include "library/gallery_window/gallery_dialog.h"
#include "library/gallery_window/gallery_opening.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

const QString kBottom = QStringLiteral("@bottom");
constexpr int kLoadTickMs = 100;
constexpr qint64 kLoadLimitMs = 60000;
constexpr int kActAfterLoadMs = 1500;
constexpr int kSearchAfterMs = 200;
constexpr int kScrollAfterMs = 900;
constexpr int kPictureAfterScrollMs = 300;
constexpr int kInstallAfterMs = 600;
constexpr int kSheetShotMs = 700;
constexpr int kAfterSheetMs = 1500;

void finishRun(const GalleryRun& run, int code) {
    if (run.end) {
        run.end(code);
    } else {
        endRun(code);
    }
}

void galleryPictureAndExit(const GalleryRun& run, GalleryDialog* gallery) {
    finishRun(run, pictureOf(gallery, run.snapshot));
}

using GalleryRef = QPointer<GalleryDialog>;

void scrollStep(const GalleryRun& run, GalleryRef gallery, bool bottom) {
    if (bottom && gallery) {
        for (QScrollArea* area : gallery->findChildren<QScrollArea*>(QStringLiteral("GalleryScroll"))) {
            QScrollBar* bar = area->verticalScrollBar();
            if (bar->maximum() > 0) {
                bar->setValue(bar->maximum());
            }
        }
    }
    QTimer::singleShot(kPictureAfterScrollMs, run.owner, [run, gallery] { galleryPictureAndExit(run, gallery.data()); });
}

void sweep(const GalleryRun& run, const QString& page) {
    GalleryDialog* gallery = run.gallery;
    gallery->showSection(page);
    QCoreApplication::processEvents();
    int resizes = 0;
    const auto resizeTo = [&](int width) {
        gallery->resize(width, (width % 7) * 40 + 600);
        QCoreApplication::processEvents();
        ++resizes;
    };
    for (int width = 520; width <= 1700; ++width) {
        resizeTo(width);
    }
    for (int width = 1700; width >= 520; --width) {
        resizeTo(width);
    }
    qInfo().noquote() << "gallery-sweep: ok," << resizes << "sizes";
    galleryPictureAndExit(run, gallery);
}

// The sheet the installation waits on: a visible window of the gallery's own.
QDialog* gallerySheet(GalleryDialog* gallery) {
    QDialog* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (dialog != nullptr && dialog != gallery && dialog->isVisible() && dialog->parentWidget() == gallery) {
            found = dialog;
        }
    }
    return found;
}

void sheetShot(const GalleryRun& run, GalleryRef gallery, const QString& base) {
    QPointer<QDialog> sheet = gallery ? gallerySheet(gallery) : nullptr;
    if (gallery && sheet) {
        QImage picture = gallery->grab().toImage();
        const QImage sheetPicture = sheet->grab().toImage();
        QPainter painter(&picture);
        painter.fillRect(QRectF(QPointF(0, 0), picture.deviceIndependentSize()), QColor(0, 0, 0, 90));
        const double x = (picture.deviceIndependentSize().width() - sheetPicture.deviceIndependentSize().width()) * 0.5;
        painter.drawImage(QPoint(static_cast<int>(x), 90), sheetPicture);
        painter.end();
        picture.save(base + QStringLiteral("-sheet.png"));
        sheet->accept();
    }
    QTimer::singleShot(kAfterSheetMs, run.owner, [run, gallery] { galleryPictureAndExit(run, gallery.data()); });
}

void installStep(const GalleryRun& run, GalleryRef gallery, const QString& id, const QString& base) {
    if (!gallery) {
        finishRun(run, 3);
        return;
    }
    gallery->install(id);
    savePicture(gallery, base + QStringLiteral("-downloading.png"));
    // No limit of its own: an installation that asks nothing keeps the run waiting.
    auto* wait = new QTimer(run.owner);
    wait->setInterval(kLoadTickMs);
    QObject::connect(wait, &QTimer::timeout, run.owner, [run, base, wait, gallery] {
        if (gallery && gallerySheet(gallery) != nullptr) {
            wait->stop();
            wait->deleteLater();
            QTimer::singleShot(kSheetShotMs, run.owner, [run, gallery, base] { sheetShot(run, gallery, base); });
        }
    });
    wait->start();
}

void actStep(const GalleryRun& run) {
    const GalleryTarget target = galleryTarget(run.value);
    GalleryDialog* gallery = run.gallery;
    if (hasSwitch(run.arguments, QStringLiteral("--gallery-sweep"))) {
        QString page = run.value;
        if (page.endsWith(kBottom)) {
            page.chop(kBottom.size());
        }
        sweep(run, page);
        return;
    }
    switch (target.form) {
        case GalleryTarget::Form::Item:
            gallery->openItem(target.key);
            break;
        case GalleryTarget::Form::Creator:
            gallery->openPublisher(target.creator);
            break;
        case GalleryTarget::Form::Install: {
            gallery->openItem(target.key);
            const QString base = pictureBase(run.snapshot);
            QTimer::singleShot(kInstallAfterMs, run.owner,
                               [run, guarded = GalleryRef(gallery), id = target.key, base] {
                                   installStep(run, guarded, id, base);
                               });
            return;
        }
        case GalleryTarget::Form::Page:
            gallery->showSection(target.key);
            break;
    }
    const GalleryRef guarded = gallery;
    const QStringList arguments = run.arguments;
    QTimer::singleShot(kSearchAfterMs, run.owner, [guarded, arguments] {
        if (guarded) {
            applyGallerySearch(*guarded, arguments);
        }
    });
    QTimer::singleShot(kScrollAfterMs, run.owner, [run, guarded, bottom = target.bottom] {
        scrollStep(run, guarded, bottom);
    });
}

HookRow galleryRow() {
    HookRow row;
    row.name = QStringLiteral("--gallery");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& value) {
        GalleryDialog* gallery = openGallery({frame.window, frame.client, [](const QString&, int) {}, {}});
        if (gallery == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(3); });
            return;
        }
        gallery->resize(gallerySize(frame.arguments));
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        startGalleryRun({frame.app, gallery, frame.arguments, value, frame.picturePath,
                         [clock] { return clock->elapsed(); }, {}});
    };
    return row;
}

}  // namespace

GalleryTarget galleryTarget(const QString& value) {
    GalleryTarget target;
    QString text = value;
    if (text.endsWith(kBottom)) {
        text.chop(kBottom.size());
        target.bottom = true;
    }
    if (text.startsWith(QLatin1String("item:"))) {
        target.form = GalleryTarget::Form::Item;
        target.key = text.mid(5);
    } else if (text.startsWith(QLatin1String("creator:"))) {
        target.form = GalleryTarget::Form::Creator;
        const QString key = text.mid(8);
        target.creator = key == QLatin1String("tandra")
                             ? QJsonObject{{"first_party", true}, {"name", QStringLiteral("Tandra Studio")}}
                             : QJsonObject{{"key", key}};
    } else if (text.startsWith(QLatin1String("install:"))) {
        target.form = GalleryTarget::Form::Install;
        // The id is all after the prefix, "@bottom" included: an installation scrolls nothing.
        target.key = value.mid(8);
    } else {
        target.key = text;
    }
    return target;
}

QSize gallerySize(const QStringList& arguments) {
    const QStringList parts = switchValue(arguments, QStringLiteral("--size")).split(QLatin1Char('x'));
    return parts.size() == 2 ? QSize(numberIn(parts.at(0)), numberIn(parts.at(1))) : QSize(1280, 840);
}

QString pictureBase(const QString& snapshot) {
    return snapshot.endsWith(QLatin1String(".png")) ? snapshot.chopped(4) : snapshot;
}

void applyGallerySearch(GalleryDialog& gallery, const QStringList& arguments) {
    const QString text = switchValue(arguments, QStringLiteral("--gallery-search"));
    if (!text.isEmpty()) {
        gallery.setSearch(text);
    }
    const QString filter = switchValue(arguments, QStringLiteral("--gallery-filter"));
    if (filter == QLatin1String("light")) {
        gallery.setThemeFilter(1);
    } else if (filter == QLatin1String("dark")) {
        gallery.setThemeFilter(2);
    }
    if (switchValue(arguments, QStringLiteral("--gallery-sort")) == QLatin1String("name")) {
        gallery.setSort(1);
    }
}

bool galleryLoaded(const GalleryDialog& gallery) {
    return !gallery.index().isEmpty() && gallery.loadState() != QLatin1String("loading") &&
           gallery.artInFlight().isEmpty() && gallery.downloadingId().isEmpty();
}

void startGalleryRun(const GalleryRun& run) {
    auto* wait = new QTimer(run.owner);
    wait->setInterval(kLoadTickMs);
    QPointer<GalleryDialog> gallery = run.gallery;
    QObject::connect(wait, &QTimer::timeout, run.owner, [run, wait, gallery] {
        if (!gallery) {
            wait->stop();
            finishRun(run, 3);
            return;
        }
        if (run.elapsed() > kLoadLimitMs) {
            wait->stop();
            qWarning().noquote() << "gallery: didn't load:" << gallery->loadState();
            finishRun(run, 3);
            return;
        }
        if (!galleryLoaded(*gallery)) {
            return;
        }
        wait->stop();
        wait->deleteLater();
        QTimer::singleShot(kActAfterLoadMs, run.owner, [run, gallery] {
            if (gallery) {
                actStep(run);
            } else {
                finishRun(run, 3);
            }
        });
    });
    wait->start();
}

std::vector<HookRow> galleryHooks() {
    return {galleryRow()};
}

}  // namespace tandra::selftest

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

const QString kGalleryBottom = QStringLiteral("@bottom");
constexpr int kGalleryTickMs = 100;
constexpr qint64 kGalleryLoadLimitMs = 60000;
constexpr int kGalleryActAfterLoadMs = 1500;
constexpr int kGallerySearchAfterMs = 200;
constexpr int kGalleryScrollAfterMs = 900;
constexpr int kGalleryPictureAfterScrollMs = 300;
constexpr int kGalleryInstallAfterMs = 600;
constexpr int kGallerySheetShotMs = 700;
constexpr int kGalleryAfterSheetMs = 1500;

void finishGalleryRun(const GalleryRun& run, int code) {
    if (run.end) {
        run.end(code);
    } else {
        endRun(code);
    }
}

void galleryPictureAndExit(const GalleryRun& run, GalleryDialog* gallery) {
    finishGalleryRun(run, pictureOf(gallery, run.snapshot));
}

using GalleryPointer = QPointer<GalleryDialog>;

void galleryScrollStep(const GalleryRun& run, GalleryPointer gallery, bool bottom) {
    if (bottom && gallery) {
        for (QScrollArea* area : gallery->findChildren<QScrollArea*>(QStringLiteral("GalleryScroll"))) {
            QScrollBar* bar = area->verticalScrollBar();
            if (bar->maximum() > 0) {
                bar->setValue(bar->maximum());
            }
        }
    }
    QTimer::singleShot(kGalleryPictureAfterScrollMs, run.owner, [run, gallery] { galleryPictureAndExit(run, gallery.data()); });
}

void gallerySweep(const GalleryRun& run, const QString& page) {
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
QDialog* galleryTermsSheet(GalleryDialog* gallery) {
    QDialog* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (dialog != nullptr && dialog != gallery && dialog->isVisible() && dialog->parentWidget() == gallery) {
            found = dialog;
        }
    }
    return found;
}

void gallerySheetShot(const GalleryRun& run, GalleryPointer gallery, const QString& base) {
    QPointer<QDialog> sheet = gallery ? galleryTermsSheet(gallery) : nullptr;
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
    QTimer::singleShot(kGalleryAfterSheetMs, run.owner, [run, gallery] { galleryPictureAndExit(run, gallery.data()); });
}

void galleryInstallStep(const GalleryRun& run, GalleryPointer gallery, const QString& id, const QString& base) {
    if (!gallery) {
        finishGalleryRun(run, 3);
        return;
    }
    gallery->install(id);
    savePicture(gallery, base + QStringLiteral("-downloading.png"));
    // No limit of its own: an installation that asks nothing keeps the run waiting.
    auto* wait = new QTimer(run.owner);
    wait->setInterval(kGalleryTickMs);
    QObject::connect(wait, &QTimer::timeout, run.owner, [run, base, wait, gallery] {
        if (gallery && galleryTermsSheet(gallery) != nullptr) {
            wait->stop();
            wait->deleteLater();
            QTimer::singleShot(kGallerySheetShotMs, run.owner, [run, gallery, base] { gallerySheetShot(run, gallery, base); });
        }
    });
    wait->start();
}

void galleryActStep(const GalleryRun& run) {
    const GalleryTarget target = galleryTarget(run.value);
    GalleryDialog* gallery = run.gallery;
    if (hasSwitch(run.arguments, QStringLiteral("--gallery-sweep"))) {
        QString page = run.value;
        if (page.endsWith(kGalleryBottom)) {
            page.chop(kGalleryBottom.size());
        }
        gallerySweep(run, page);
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
            QTimer::singleShot(kGalleryInstallAfterMs, run.owner,
                               [run, guarded = GalleryPointer(gallery), id = target.key, base] {
                                   galleryInstallStep(run, guarded, id, base);
                               });
            return;
        }
        case GalleryTarget::Form::Page:
            gallery->showSection(target.key);
            break;
    }
    const GalleryPointer guarded = gallery;
    const QStringList arguments = run.arguments;
    QTimer::singleShot(kGallerySearchAfterMs, run.owner, [guarded, arguments] {
        if (guarded) {
            applyGallerySearch(*guarded, arguments);
        }
    });
    QTimer::singleShot(kGalleryScrollAfterMs, run.owner, [run, guarded, bottom = target.bottom] {
        galleryScrollStep(run, guarded, bottom);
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
    if (text.endsWith(kGalleryBottom)) {
        text.chop(kGalleryBottom.size());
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
    wait->setInterval(kGalleryTickMs);
    QPointer<GalleryDialog> gallery = run.gallery;
    QObject::connect(wait, &QTimer::timeout, run.owner, [run, wait, gallery] {
        if (!gallery) {
            wait->stop();
            finishGalleryRun(run, 3);
            return;
        }
        if (run.elapsed() > kGalleryLoadLimitMs) {
            wait->stop();
            qWarning().noquote() << "gallery: didn't load:" << gallery->loadState();
            finishGalleryRun(run, 3);
            return;
        }
        if (!galleryLoaded(*gallery)) {
            return;
        }
        wait->stop();
        wait->deleteLater();
        QTimer::singleShot(kGalleryActAfterLoadMs, run.owner, [run, gallery] {
            if (gallery) {
                galleryActStep(run);
            } else {
                finishGalleryRun(run, 3);
            }
        });
    });
    wait->start();
}

std::vector<HookRow> galleryHooks() {
    return {galleryRow()};
}

}  // namespace tandra::selftest

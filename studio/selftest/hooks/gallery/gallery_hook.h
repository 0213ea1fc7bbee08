#pragma once
// The gallery's picture hook: "--gallery TARGET" opens the gallery, waits for its index, brings it
// to a page, an item, a creator or an installation (with its sheet), applies the search options,
// or sweeps the window through its sizes, and saves the pictures.

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "selftest/registry.h"

class QObject;

namespace tandra {
class GalleryDialog;
}

namespace tandra::selftest {

// What the hook's value asks for, with a final "@bottom" (scroll to the page's end) taken off.
struct GalleryTarget {
    enum class Form { Page, Item, Creator, Install };
    Form form = Form::Page;
    QString key;          // the page name or the item id
    QJsonObject creator;  // the creator to show
    bool bottom = false;
};
GalleryTarget galleryTarget(const QString& value);

// "--size WIDTHxHEIGHT": two parts read as numbers, else 1280 x 840.
QSize gallerySize(const QStringList& arguments);
// The snapshot path without a final ".png"; the further pictures are named after it.
QString pictureBase(const QString& snapshot);
// The search, appearance filter and sort the arguments give, set on the gallery.
void applyGallerySearch(GalleryDialog& gallery, const QStringList& arguments);
// Whether the gallery has its index and nothing of it is still on its way.
bool galleryLoaded(const GalleryDialog& gallery);

// One run of the hook on an open gallery: `elapsed` counts from its set-up; the run ends with
// the final picture's code (or 3 when the index never comes).
struct GalleryRun {
    QObject* owner = nullptr;
    GalleryDialog* gallery = nullptr;
    QStringList arguments;
    QString value;
    QString snapshot;
    std::function<qint64()> elapsed;
    // How the run ends; none: the event loop returns the code.
    std::function<void(int code)> end;
};
void startGalleryRun(const GalleryRun& run);

std::vector<HookRow> galleryHooks();

}  // namespace tandra::selftest

#pragma once
// The gallery dialog's pages, each built afresh from the dialog's members on every rebuild: the
// Discover page, a category's page, an item's page, a publisher's page, the cards and the
// search bar they share.

#include <QJsonArray>
#include <QJsonObject>
#include <QSize>
#include <QString>

class QDialog;
class QFrame;
class QScrollArea;
class QWidget;

namespace tandra {

class GalleryDialog;

struct GalleryPages {
    static QScrollArea* buildDiscover(GalleryDialog& dialog);
    static QScrollArea* buildCategory(GalleryDialog& dialog, const QString& key);
    static QScrollArea* buildDetail(GalleryDialog& dialog, const QJsonObject& item);
    static QScrollArea* buildPublisher(GalleryDialog& dialog);
    // The full record of the index for a reference (by identity), else the reference itself.
    static QJsonObject publisherRecord(const GalleryDialog& dialog, const QJsonObject& publisher);

    static QWidget* searchBar(GalleryDialog& dialog, bool themeChips);
    static QFrame* noMatchesPanel(GalleryDialog& dialog);
    static QFrame* emptyCategoryPanel(GalleryDialog& dialog, const QString& key);
    static QWidget* submitBanner(GalleryDialog& dialog);
    static QWidget* card(GalleryDialog& dialog, const QJsonObject& item);
    // A wrapping grid with one card per item.
    static QWidget* cardGrid(GalleryDialog& dialog, const QJsonArray& items, int minCardWidth = 300);
    // The items after the search, the theme filter and the order.
    static QJsonArray filtered(const GalleryDialog& dialog, const QJsonArray& items);

    // An item page's row of screenshots in a sideways scroll area; null when it has none.
    static QWidget* screenshotStrip(GalleryDialog& dialog, const QJsonObject& item);
    // Up to four more of the creator's items with "See all"; null when the creator has no other.
    static QWidget* moreFromPublisher(GalleryDialog& dialog, const QJsonObject& item);
    // The viewer of one screenshot, over the dialog; `showScreenshot` runs it modally.
    static QDialog* screenshotViewer(GalleryDialog& dialog, const QJsonObject& screenshot);
    static void showScreenshot(GalleryDialog& dialog, const QJsonObject& screenshot);
};

// The viewer's picture size: a picture scaled to fit 1200 × 760 (small ones enlarged), 1024 × 640
// while it is not fetched.
QSize screenshotViewSize(QSize picture);

// The body text of an empty category's panel.
QString emptyCategoryText(const QString& key);

}  // namespace tandra

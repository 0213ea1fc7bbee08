#pragma once
// The gallery window: a sidebar of sections and a stack that shows one page at a time (Discover,
// a category, an item, a publisher), built again from the members below on every change. The
// index comes from the core's cache at once and is refreshed in the background; installs,
// updates and removals go through the core and the import sheet. Only the GUI thread touches it.

#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

#include "library/gallery/gallery_rules.h"
#include "library/gallery_window/gallery_services.h"
#include "library/gallery_window/runtime_offer.h"

class QComboBox;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace tandra {

class GalleryDialog : public QDialog {
    Q_OBJECT

  public:
    GalleryDialog(GalleryServices services, QWidget* parent = nullptr);
    ~GalleryDialog() override;

    void showSection(const QString& key);
    void openItem(const QString& id);
    void openPublisher(const QJsonObject& publisher);
    void rebuild();
    void refreshNavIcons();

    // The search state; each setter rebuilds the page.
    void setSearch(const QString& text);
    void setThemeFilter(int value);
    void setSort(int value);

    // Takes an index into the dialog (a changed "sequence" also asks for its pictures).
    void applyIndex(const QJsonObject& index, const QString& message);
    // Installs or updates the item (one at a time), and removes it after asking.
    void install(const QString& id);
    void uninstall(const QString& id);
    // What the item's main button does now.
    void runPrimaryAction(const QString& id);
    // Asks the core about the plug-in's hardware once per check key (version or "installed").
    void checkHardware(const QString& id, const QString& version);
    // Offers the runtime an installed plug-in declares and lacks.
    void offerRuntime(const QString& id, const QString& name);

    // Read by the pages and the tests.
    const QJsonObject& index() const { return index_; }
    const QString& loadState() const { return loadState_; }
    const QString& loadMessage() const { return loadMessage_; }
    const QString& currentSection() const { return currentSection_; }
    const QString& currentItemId() const { return currentItemId_; }
    const QString& downloadingId() const { return downloadingId_; }
    bool showBetas() const { return showBetas_; }
    // The page the stack shows now.
    QWidget* currentPage() const;
    // The fetched picture of an asset object ({"url", "sha256", "size"}); null while it is missing.
    QPixmap assetPixmap(const QJsonObject& asset) const;
    // A card's and an item page's picture: the theme's rendered preview, else the cover, else the
    // first screenshot.
    QImage cardArt(const QJsonObject& item) const;
    // A theme item's accent colour words for search, once its theme can be loaded ("red", "pink"
    // and "magenta"…); empty before a downloaded theme's bundle has arrived.
    QStringList themeColourWords(const QJsonObject& item) const;
    // The item's icon for the surface it is drawn on; the puzzle glyph for a plug-in without one.
    QPixmap itemIcon(const QJsonObject& item, QSize size, double ratio) const;
    // The card's state chip; empty for none.
    QString statusLabel(const QJsonObject& item) const;
    // The pictures asked of the core and not answered yet.
    const QSet<QString>& artInFlight() const { return artInFlight_; }
    gallery::GalleryFacts facts() const;
    QString actionLabel(const QJsonObject& item) const;

  signals:
    void indexChanged();
    void pluginUpdatesChanged(int count);
    void artChanged();
    // No theme preview waits to be rendered or downloaded.
    void previewsDone();

  private:
    friend struct GalleryPages;

    void startLoading();
    void retry();
    void onRefreshReply(const QJsonObject& reply);
    void onRetryReply(const QJsonObject& reply);
    void updatePluginBadge();
    void reloadInstalledPlugins();
    void requestArt();
    void fetchAsset(const QJsonObject& asset);
    void queuePreviews();
    void downloadThemeBundle(const QString& id);
    void renderNextPreview();
    ThemeLoadResult loadItemTheme(const QJsonObject& item) const;
    void repaintAll();
    void downloadAndImport(const QString& id, const QString& version);
    void importAccepted(const QString& id, const QString& version, const QString& sha,
                        const QString& path, const QJsonObject& sheet);
    void toast(const QString& text, int msec) const;
    pluginruntime::RuntimeServices runtimeServices() const;
    void scrollToTop();
    QScrollArea* buildPage();
    void delayedSearch();

    GalleryServices services_;
    bool showBetas_ = true;
    QString searchText_;
    int themeFilter_ = 0;
    int sortOrder_ = 0;
    QPointer<QLineEdit> searchField_;
    QTimer* searchDelay_ = nullptr;
    QPointer<QComboBox> sortBox_;
    QJsonObject index_;
    QString loadState_;
    QString loadMessage_;
    QString currentSection_ = QStringLiteral("discover");
    QString currentItemId_;
    QJsonObject currentPublisher_;
    QJsonObject backPublisher_;
    QStackedWidget* pageStack_ = nullptr;
    QHash<QString, QToolButton*> navButtons_;
    QHash<QString, QString> installedPlugins_;
    QString downloadingId_;
    QHash<QString, QJsonObject> hardwareReplies_;
    QSet<QString> hardwareRequested_;
    QHash<QString, QPixmap> artCache_;
    QSet<QString> artInFlight_;
    // Rendered theme previews and the downloaded theme texts, by item id.
    QHash<QString, QImage> previews_;
    QHash<QString, QByteArray> themeJson_;
    QStringList previewQueue_;
    QSet<QString> previewDownloads_;
    // Filled by the look-up, which searches call on a const dialog.
    mutable QHash<QString, QStringList> colourWordsCache_;
    // Set when the dialog goes: picture fetches still queued on the pool then ask nothing.
    std::shared_ptr<std::atomic<bool>> closed_ = std::make_shared<std::atomic<bool>>(false);
};

// The key of a hardware check: the item id, "@", then the version or "installed" (empty version).
QString hardwareCheckKey(const QString& id, const QString& version);
// The running studio's version.
QString galleryStudioVersion();

// The setting "gallery/show_beta"; when never written, whether the studio itself is a beta.
bool readShowBetas();
void saveShowBetas(bool on);

}  // namespace tandra

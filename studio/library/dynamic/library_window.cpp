#include "library/dynamic/library_window.h"

#include <QActionGroup>
#include <QCollator>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "library/dynamic/library_requests.h"
#include "library/dynamic/library_usage.h"
#include "library/dynamic/model/library_record.h"
#include "library/dynamic/picture_thumb.h"
#include "theme/theme_manager.h"

namespace tandra {

namespace {

QString doubledAmpersands(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QHash<QString, QPointer<DynamicLibraryWindow>>& openWindows() {
    static QHash<QString, QPointer<DynamicLibraryWindow>> windows;
    return windows;
}

}  // namespace

DynamicLibraryWindow* DynamicLibraryWindow::openFor(CoreClient& client, const QString& sourceId,
                                                    QWidget* parent) {
    if (client.readers().source(sourceId).value(QLatin1String("type_id")).toString() !=
        QLatin1String("tandra.dynamic")) {
        return nullptr;
    }
    QPointer<DynamicLibraryWindow>& window = openWindows()[sourceId];
    if (!window) {
        window = new DynamicLibraryWindow(client, sourceId, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

DynamicLibraryWindow::DynamicLibraryWindow(CoreClient& client, const QString& sourceId,
                                           QWidget* parent)
    : QDialog(parent),
      client_(client),
      sourceId_(sourceId),
      refreshTimer_(new QTimer(this)),
      titleLabel_(new QLabel),
      showingNow_(new QLabel),
      body_(new QWidget) {
    setModal(false);
    resize(1180, 760);
    setMinimumSize(900, 600);
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(0);
    connect(refreshTimer_, &QTimer::timeout, this, &DynamicLibraryWindow::refresh);
    connect(&client_, &CoreClient::changed, refreshTimer_, qOverload<>(&QTimer::start));
    // A thumbnail read after the views were drawn: they are filled and drawn again with it.
    connect(&dynlib::pictureThumbs(), &dynlib::PictureThumbs::ready, this, [this] {
        listSignature_.clear();
        refreshTimer_->start();
    });
    ThemeManager::onRestyle(this,
                            [this] {
                                layoutMode_.clear();
                                refresh();
                            },
                            {});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("HeaderBar"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(18, 10, 14, 10);
    row->setSpacing(8);
    titleLabel_->setObjectName(QStringLiteral("AppTitle"));
    row->addWidget(titleLabel_);
    row->addSpacing(4);
    changesByChip_ = makeChip(row);
    changesByChip_->setToolTip(
        tr("What this library mostly changes by: it decides how this window lays it out. Any "
           "item can still use any kind of rule; the top match wins."));
    showingNow_->setObjectName(QStringLiteral("DynamicChip"));
    showingNow_->setTextFormat(Qt::RichText);
    row->addWidget(showingNow_);
    row->addStretch(1);
    previewChip_ = makeChip(row);
    onAirChip_ = makeChip(row);
    usedInChip_ = makeChip(row);
    auto* done = new QPushButton(tr("Done"));
    done->setObjectName(QStringLiteral("Primary"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::close);
    row->addWidget(done);
    layout->addWidget(header);
    const auto fillOnShow = [this](QToolButton* chip, void (DynamicLibraryWindow::*fill)(QMenu*)) {
        QMenu* menu = chip->menu();
        connect(menu, &QMenu::aboutToShow, this, [this, menu, fill] { (this->*fill)(menu); });
    };
    fillOnShow(changesByChip_, &DynamicLibraryWindow::fillChangesByMenu);
    fillOnShow(onAirChip_, &DynamicLibraryWindow::fillOnAirMenu);
    fillOnShow(usedInChip_, &DynamicLibraryWindow::fillUsedInMenu);
    fillOnShow(previewChip_, &DynamicLibraryWindow::fillPreviewMenu);
    layout->addWidget(body_, 1);
    refresh();
}

QToolButton* DynamicLibraryWindow::makeChip(QLayout* header) {
    auto* chip = new QToolButton;
    chip->setObjectName(QStringLiteral("DynamicChip"));
    chip->setPopupMode(QToolButton::InstantPopup);
    chip->setToolButtonStyle(Qt::ToolButtonTextOnly);
    chip->setMenu(new QMenu(chip));
    chip->setProperty("menuButton", true);
    header->addWidget(chip);
    return chip;
}

bool DynamicLibraryWindow::send(const QString& label, const QJsonArray& commands) {
    return client_.transact(label, commands);
}

void DynamicLibraryWindow::refresh() {
    const QJsonObject source = client_.readers().source(sourceId_);
    if (source.isEmpty() ||
        source.value(QLatin1String("type_id")).toString() != QLatin1String("tandra.dynamic")) {
        close();
        return;
    }
    rebuildPane();
    refreshStatus();
    if (layoutMode_ == QLatin1String("list")) {
        refreshList();
    } else {
        refreshYear();
    }
}

void DynamicLibraryWindow::fillChangesByMenu(QMenu* menu) {
    menu->clear();
    const QString kind = dynlib::effectiveChangesBy(dynlib::libraryOf(client_, sourceId_));
    const std::pair<QString, QString> entries[] = {
        {QStringLiteral("category"), tr("By game / category")},
        {QStringLiteral("title"), tr("By stream title")},
        {QStringLiteral("date"), tr("By date && seasons")},
        {QStringLiteral("time"), tr("By time of day")},
    };
    for (const auto& [key, text] : entries) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(kind == key);
        connect(action, &QAction::triggered, this,
                [this, word = key, text] { setChangesBy(word, text); });
    }
}

void DynamicLibraryWindow::fillOnAirMenu(QMenu* menu) {
    menu->clear();
    const QString value = dynlib::onAirChange(dynlib::libraryOf(client_, sourceId_));
    const std::pair<QString, QString> entries[] = {
        {QStringLiteral("now"), tr("Swap at once")},
        {QStringLiteral("next_scene"), tr("Swap at the next scene change")},
    };
    for (const auto& [key, text] : entries) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(value == key);
        connect(action, &QAction::triggered, this,
                [this, word = key, text] { setOnAirChange(word, text); });
    }
    menu->addSeparator();
    menu->addAction(tr("Off air it always swaps at once."))->setEnabled(false);
}

void DynamicLibraryWindow::fillUsedInMenu(QMenu* menu) {
    menu->clear();
    QStringList names = dynlib::scenesUsing(client_, sourceId_);
    QCollator collator;
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (const QString& name : names) {
        menu->addAction(ThemeManager::instance().icon(QStringLiteral("clapperboard")),
                        doubledAmpersands(name))
            ->setEnabled(false);
    }
    if (names.isEmpty()) {
        menu->addAction(tr("Not in any scene"))->setEnabled(false);
    }
}

void DynamicLibraryWindow::fillPreviewMenu(QMenu* menu) {
    menu->clear();
    const QJsonObject library = dynlib::libraryOf(client_, sourceId_);
    const bool titleMode = dynlib::effectiveChangesBy(library) == QLatin1String("title");
    QAction* live =
        menu->addAction(titleMode ? tr("The stream's title now") : tr("The stream's category now"));
    live->setCheckable(true);
    live->setChecked(!previewing_);
    connect(live, &QAction::triggered, this, &DynamicLibraryWindow::stopPreview);
    menu->addSeparator();
    if (titleMode) {
        connect(menu->addAction(tr("A title\u2026")), &QAction::triggered, this,
                &DynamicLibraryWindow::previewTitle);
        return;
    }
    QStringList keys;
    for (const QJsonValue& value : library.value(QLatin1String("items")).toArray()) {
        const QJsonObject when = value.toObject().value(QLatin1String("when")).toObject();
        if (when.value(QLatin1String("kind")).toString() != QLatin1String("category")) {
            continue;
        }
        const QString slug = when.value(QLatin1String("slug")).toString();
        const QString key = slug.isEmpty() ? when.value(QLatin1String("name")).toString() : slug;
        if (key.isEmpty() || keys.contains(key)) {
            continue;
        }
        keys << key;
        QAction* action =
            menu->addAction(doubledAmpersands(when.value(QLatin1String("name")).toString(key)));
        action->setCheckable(true);
        action->setChecked(previewing_ && previewCategory_ == key);
        connect(action, &QAction::triggered, this, [this, key] { previewCategory(key); });
    }
    if (!keys.isEmpty()) {
        menu->addSeparator();
    }
    connect(menu->addAction(tr("Another category\u2026")), &QAction::triggered, this,
            &DynamicLibraryWindow::pickCategoryPreview);
}

QMenu* DynamicLibraryWindow::buildFallbackMenu() {
    auto* menu = new QMenu(this);
    const QJsonObject library = dynlib::libraryOf(client_, sourceId_);
    const QString fallback = dynlib::fallbackOf(library);
    const bool own = dynlib::fallbackIsOwnPicture(library);
    const QStringList ids = dynlib::itemIds(library);
    QAction* nothing = menu->addAction(tr("Show nothing"));
    nothing->setCheckable(true);
    nothing->setChecked(fallback.isEmpty());
    connect(nothing, &QAction::triggered, this, [this] { clearFallback(); });
    if (own) {
        QAction* picture = menu->addAction(
            tr("Its own picture: %1")
                .arg(doubledAmpersands(dynlib::displayNameOf(client_, fallback, sourceId_))));
        picture->setCheckable(true);
        picture->setChecked(true);
        connect(picture, &QAction::triggered, this, [this, fallback] { openItem(fallback); });
    }
    if (!ids.isEmpty()) {
        menu->addSeparator();
    }
    for (const QString& id : ids) {
        QAction* show = menu->addAction(
            tr("Show %1 instead")
                .arg(doubledAmpersands(dynlib::displayNameOf(client_, id, sourceId_))));
        show->setCheckable(true);
        show->setChecked(id == fallback);
        connect(show, &QAction::triggered, this, [this, id] { setFallbackItem(id); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("A picture of its own\u2026")), &QAction::triggered, this,
            &DynamicLibraryWindow::pickFallbackPicture);
    return menu;
}

QMenu* DynamicLibraryWindow::buildItemMenu(const QString& itemId) {
    auto* menu = new QMenu(this);
    const ThemeManager& theme = ThemeManager::instance();
    const QJsonObject library = dynlib::libraryOf(client_, sourceId_);
    const bool listed = dynlib::itemIds(library).contains(itemId);
    if (layoutMode_ == QLatin1String("year")) {
        connect(menu->addAction(theme.icon(QStringLiteral("pencil-line")), tr("Edit\u2026")),
                &QAction::triggered, this, [this, itemId] { openItem(itemId); });
    }
    if (listed) {
        connect(menu->addAction(theme.icon(QStringLiteral("chevron-up")), tr("Move up")),
                &QAction::triggered, this, [this, itemId] { moveItem(itemId, -1); });
        connect(menu->addAction(theme.icon(QStringLiteral("chevron-down")), tr("Move down")),
                &QAction::triggered, this, [this, itemId] { moveItem(itemId, +1); });
        menu->addSeparator();
        QAction* fallback = menu->addAction(tr("Show this when nothing matches"));
        fallback->setEnabled(dynlib::fallbackOf(library) != itemId);
        connect(fallback, &QAction::triggered, this, [this, itemId] { setFallbackItem(itemId); });
    }
    connect(menu->addAction(tr("Rename\u2026")), &QAction::triggered, this,
            [this, itemId] { renameItem(itemId); });
    menu->addSeparator();
    connect(menu->addAction(theme.icon(QStringLiteral("trash-2")), tr("Remove from library")),
            &QAction::triggered, this, [this, itemId] { removeItem(itemId); });
    return menu;
}

void DynamicLibraryWindow::showFallbackMenu(QWidget* anchor) {
    QMenu* menu = buildFallbackMenu();
    menu->exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
    menu->deleteLater();
}

void DynamicLibraryWindow::showItemMenu(const QString& itemId, const QPoint& global) {
    if (itemId.isEmpty()) {
        showFallbackMenu(this);
        return;
    }
    QMenu* menu = buildItemMenu(itemId);
    menu->exec(global);
    menu->deleteLater();
}

}  // namespace tandra

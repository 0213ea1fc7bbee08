// The library window's two bodies (the list layout and the year layout), what fills them on each
// refresh, the header texts, the previews and the selection.

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "library/dynamic/item_painting.h"
#include "library/dynamic/item_pane.h"
#include "library/dynamic/library_requests.h"
#include "library/dynamic/library_usage.h"
#include "library/dynamic/library_window.h"
#include "library/dynamic/model/holiday_calendar.h"
#include "library/dynamic/model/library_record.h"
#include "library/dynamic/model/when_rule.h"
#include "library/dynamic/picture_thumb.h"
#include "library/dynamic/year_ribbon.h"
#include "live/info/category_picker.h"
#include "theme/reorder_list.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {

namespace {

QString colourName(const char* token) {
    return ThemeManager::instance()
        .current()
        .color(QString::fromLatin1(token))
        .name(QColor::HexRgb);
}

QLabel* sectionLabel(const QString& text) {
    auto* label = new QLabel(text.toUpper());
    label->setObjectName(QStringLiteral("SectionLabel"));
    return label;
}

}  // namespace

void DynamicLibraryWindow::rebuildPane() {
    const QString mode = dynlib::layoutModeOf(dynlib::libraryOf(client_, sourceId_));
    if (mode == layoutMode_) {
        return;
    }
    // Forgotten before they go: the card list's viewport is still watched while it is deleted.
    cardList_ = nullptr;
    delete body_->layout();
    for (QWidget* child : body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    search_ = nullptr;
    itemList_ = nullptr;
    fallbackButton_ = nullptr;
    itemPane_ = nullptr;
    ribbon_ = nullptr;
    caption_ = nullptr;
    cardList_ = nullptr;
    dateEdit_ = nullptr;
    timeEdit_ = nullptr;
    timePreviewLabel_ = nullptr;
    listSignature_.clear();
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layoutMode_ = mode;
    if (mode == QLatin1String("list")) {
        buildListPane(layout);
    } else {
        buildYearPane(layout);
    }
    previewChip_->setVisible(mode == QLatin1String("list"));
}

void DynamicLibraryWindow::buildListPane(QVBoxLayout* layout) {
    const ThemeManager& theme = ThemeManager::instance();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    layout->addLayout(row, 1);
    auto* panel = new QFrame(body_);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFixedWidth(380);
    auto* items = new QVBoxLayout(panel);
    items->setContentsMargins(12, 14, 12, 12);
    items->setSpacing(8);
    search_ = new QLineEdit;
    search_->setPlaceholderText(tr("Search items"));
    search_->setClearButtonEnabled(true);
    search_->addAction(theme.icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    items->addWidget(search_);
    items->addWidget(sectionLabel(tr("Items \u00b7 top wins")));
    itemList_ = new ReorderList(dynlib::ItemIdRole);
    itemList_->setItemDelegate(new dynlib::RowDelegate(itemList_));
    itemList_->setMouseTracking(true);
    itemList_->setFrameShape(QFrame::NoFrame);
    itemList_->setContextMenuPolicy(Qt::CustomContextMenu);
    itemList_->setMovesRows(true);
    items->addWidget(itemList_, 1);
    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("Divider"));
    items->addWidget(divider);
    items->addWidget(sectionLabel(tr("When nothing matches")));
    fallbackButton_ = new QToolButton;
    fallbackButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fallbackButton_->setIconSize(QSize(72, 40));
    fallbackButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fallbackButton_->setMinimumHeight(54);
    items->addWidget(fallbackButton_);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(theme.icon(QStringLiteral("plus")), tr("Add pictures\u2026"));
    auto* folder = new QPushButton(tr("Folder\u2026"));
    folder->setToolTip(tr("Show this library's own folder, where its pictures are kept"));
    buttons->addWidget(add);
    buttons->addWidget(folder);
    buttons->addStretch(1);
    items->addLayout(buttons);
    row->addWidget(panel);
    auto* scroll = new QScrollArea(body_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(20, 16, 20, 16);
    itemPane_ = new DynamicItemPane(client_, sourceId_);
    holderLayout->addWidget(itemPane_);
    scroll->setWidget(holder);
    // The wheel scrolls the item past its rule's boxes rather than changing when it shows.
    wheelguard::install(scroll);
    row->addWidget(scroll, 1);

    connect(search_, &QLineEdit::textChanged, this, &DynamicLibraryWindow::refreshList);
    connect(itemList_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (current != nullptr) {
            currentItem_ = current->data(dynlib::ItemIdRole).toString();
            itemPane_->showItem(currentItem_);
        }
    });
    connect(itemList_, &ReorderList::reordered, this, [this] {
        QStringList ids;
        for (int i = 0; i < itemList_->count(); ++i) {
            ids << itemList_->item(i)->data(dynlib::ItemIdRole).toString();
        }
        reorderItems(ids);
    });
    connect(itemList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QListWidgetItem* item = itemList_->itemAt(at)) {
            showItemMenu(item->data(dynlib::ItemIdRole).toString(),
                         itemList_->viewport()->mapToGlobal(at));
        }
    });
    connect(fallbackButton_, &QToolButton::clicked, this,
            [this] { showFallbackMenu(fallbackButton_); });
    connect(add, &QPushButton::clicked, this, &DynamicLibraryWindow::addPictures);
    connect(folder, &QPushButton::clicked, this, &DynamicLibraryWindow::openFolder);
}

void DynamicLibraryWindow::buildYearPane(QVBoxLayout* layout) {
    const ThemeManager& theme = ThemeManager::instance();
    const bool time =
        dynlib::effectiveChangesBy(dynlib::libraryOf(client_, sourceId_)) == QLatin1String("time");
    auto* page = new QWidget(body_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(14);
    layout->addWidget(page, 1);
    QVBoxLayout* box = nullptr;
    column->addWidget(makeDynamicBox(QString(), &box));
    auto* top = new QHBoxLayout;
    top->addWidget(sectionLabel(time ? tr("The day") : tr("The year")));
    top->addStretch(1);
    caption_ = new QLabel(
        time ? tr("This computer's clock \u00b7 higher rows win where they overlap \u00b7 drag a "
                  "bar's ends to change times")
             : tr("This computer's clock \u00b7 higher rows win where they overlap \u00b7 drag a "
                  "bar's ends to change dates"));
    caption_->setObjectName(QStringLiteral("Caption"));
    top->addWidget(caption_);
    box->addLayout(top);
    ribbon_ = new dynlib::YearRibbon(client_);
    box->addWidget(ribbon_);
    cardList_ = new QListWidget;
    cardList_->setViewMode(QListView::IconMode);
    cardList_->setResizeMode(QListView::Adjust);
    cardList_->setMovement(QListView::Static);
    cardList_->setWrapping(true);
    cardList_->setUniformItemSizes(true);
    cardList_->setSpacing(0);
    cardList_->setFrameShape(QFrame::NoFrame);
    cardList_->setMouseTracking(true);
    cardList_->setItemDelegate(new dynlib::CardDelegate(cardList_));
    cardList_->setContextMenuPolicy(Qt::CustomContextMenu);
    cardList_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cardList_->viewport()->installEventFilter(this);
    column->addWidget(cardList_, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* add =
        new QPushButton(theme.icon(QStringLiteral("plus")), tr("Add pictures or videos\u2026"));
    auto* folder = new QPushButton(tr("Folder\u2026"));
    folder->setToolTip(
        tr("Show this library's own folder, where its pictures and videos are kept"));
    row->addWidget(add);
    row->addWidget(folder);
    row->addStretch(1);
    auto* previewLabel = new QLabel(time ? tr("Preview a time:") : tr("Preview a date:"));
    previewLabel->setObjectName(QStringLiteral("Muted"));
    row->addWidget(previewLabel);
    dateEdit_ = new QDateEdit(QDate::currentDate());
    dateEdit_->setCalendarPopup(true);
    dateEdit_->setDisplayFormat(QStringLiteral("MMM d, yyyy"));
    row->addWidget(dateEdit_);
    timeEdit_ = new QTimeEdit(QTime::currentTime());
    timeEdit_->setDisplayFormat(QStringLiteral("HH:mm"));
    row->addWidget(timeEdit_);
    timePreviewLabel_ = new QLabel;
    timePreviewLabel_->setTextFormat(Qt::RichText);
    row->addWidget(timePreviewLabel_);
    column->addLayout(row);

    connect(ribbon_, &dynlib::YearRibbon::selected, this, [this](const QString& id) {
        currentItem_ = id;
        for (int i = 0; i < cardList_->count(); ++i) {
            if (cardList_->item(i)->data(dynlib::ItemIdRole).toString() == id) {
                cardList_->setCurrentRow(i);
            }
        }
    });
    connect(ribbon_, &dynlib::YearRibbon::activated, this, &DynamicLibraryWindow::openItem);
    connect(ribbon_, &dynlib::YearRibbon::ruleDragged, this, &DynamicLibraryWindow::setItemWhen);
    connect(cardList_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (current != nullptr) {
            currentItem_ = current->data(dynlib::ItemIdRole).toString();
            ribbon_->setSelectedSource(currentItem_);
        }
    });
    connect(cardList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openItem(item->data(dynlib::ItemIdRole).toString()); });
    connect(cardList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QListWidgetItem* item = cardList_->itemAt(at)) {
            showItemMenu(item->data(dynlib::ItemIdRole).toString(),
                         cardList_->viewport()->mapToGlobal(at));
        } else {
            showFallbackMenu(cardList_);
        }
    });
    connect(dateEdit_, &QDateEdit::dateChanged, this, &DynamicLibraryWindow::refreshTimePreview);
    connect(timeEdit_, &QTimeEdit::timeChanged, this, &DynamicLibraryWindow::refreshTimePreview);
    connect(add, &QPushButton::clicked, this, &DynamicLibraryWindow::addPictures);
    connect(folder, &QPushButton::clicked, this, &DynamicLibraryWindow::openFolder);
}

bool DynamicLibraryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && cardList_ != nullptr &&
        watched == cardList_->viewport()) {
        const int available = cardList_->width() -
                              cardList_->verticalScrollBar()->sizeHint().width() -
                              (2 * cardList_->frameWidth() + 4);
        int cell = available / 3 - 6;
        if (cell <= 200) {
            cell = 200;
        }
        if (cardList_->gridSize() != QSize(cell, 142)) {
            cardList_->setGridSize(QSize(cell, 142));
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString DynamicLibraryWindow::preview(const QJsonObject& extra) {
    QJsonObject request{{"op", "preview"}, {"source", sourceId_}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        request.insert(it.key(), it.value());
    }
    const QJsonObject answer = dynlib::dynamicRequest(client_, request);
    previewResult_ = answer.value(QLatin1String("item")).toString();
    if (previewResult_.isEmpty()) {
        return {};
    }
    return dynlib::itemDisplayName(answer.value(QLatin1String("name")).toString(),
                                   dynlib::libraryName(client_, sourceId_));
}

void DynamicLibraryWindow::refreshStatus() {
    const QJsonObject source = client_.readers().source(sourceId_);
    const QJsonObject library = dynlib::readLibrary(source);
    const QString name = source.value(QLatin1String("name")).toString();
    setWindowTitle(tr("%1 \u00b7 Dynamic Source").arg(name));
    titleLabel_->setText(name);
    changesByChip_->setText(
        tr("Changes by %1").arg(dynlib::kindLabel(dynlib::effectiveChangesBy(library))));
    const QString shown = dynlib::shownItem(source);
    const bool atOnce = dynlib::onAirChange(library) == QLatin1String("now");
    // What the rules choose now, apart from any preview.
    const QJsonObject answer =
        dynlib::dynamicRequest(client_, {{"op", "preview"}, {"source", sourceId_}});
    const QString chosen = answer.value(QLatin1String("item")).toString();
    const auto nameOf = [&](const QString& id) {
        return id.isEmpty() ? tr("nothing")
                            : dynlib::displayNameOf(client_, id, sourceId_).toHtmlEscaped();
    };
    QString status = QStringLiteral("%1 <span style='color:%2'><b>%3</b></span>")
                         .arg(tr("Showing now:"), colourName("color.text"), nameOf(shown));
    if (chosen != shown && !atOnce) {
        status +=
            QStringLiteral(" <span style='color:%1'>\u00b7 %2</span>")
                .arg(colourName("color.text.tertiary"), tr("next scene: %1").arg(nameOf(chosen)));
    }
    showingNow_->setText(status);
    onAirChip_->setText(atOnce ? tr("On air: swaps at once")
                               : tr("On air: swaps at the next scene"));
    const qsizetype scenes = dynlib::scenesUsing(client_, sourceId_).size();
    usedInChip_->setText(scenes == 0   ? tr("Not in a scene")
                         : scenes == 1 ? tr("Used in 1 scene")
                                       : tr("Used in %1 scenes").arg(scenes));
    if (layoutMode_ != QLatin1String("list")) {
        return;
    }
    if (!previewing_) {
        previewChip_->setText(tr("Preview as\u2026"));
        return;
    }
    QString label = previewTitle_.isEmpty() ? previewCategory_
                                            : QStringLiteral("\u201c%1\u201d").arg(previewTitle_);
    const QString first = label;
    for (const QJsonValue& value : library.value(QLatin1String("items")).toArray()) {
        const QJsonObject when = value.toObject().value(QLatin1String("when")).toObject();
        if (when.value(QLatin1String("kind")).toString() == QLatin1String("category") &&
            (when.value(QLatin1String("slug")).toString() == previewCategory_ ||
             when.value(QLatin1String("name")).toString() == previewCategory_)) {
            label = when.value(QLatin1String("name")).toString(first);
        }
    }
    previewChip_->setText(previewResult_.isEmpty() ? tr("Preview as %1: shows nothing").arg(label)
                                                   : tr("Preview as %1").arg(label));
}

void DynamicLibraryWindow::refreshList() {
    if (itemList_ == nullptr) {
        return;
    }
    const QJsonObject source = client_.readers().source(sourceId_);
    const QJsonObject library = dynlib::readLibrary(source);
    const QString name = source.value(QLatin1String("name")).toString();
    const QString shown = dynlib::shownItem(source);
    if (previewing_) {
        const bool title = !previewTitle_.isEmpty() ||
                           dynlib::effectiveChangesBy(library) == QLatin1String("title");
        preview(title ? QJsonObject{{"title", previewTitle_}}
                      : QJsonObject{{"category", previewCategory_}});
        refreshStatus();
    }
    const QString filter = search_->text().trimmed();
    struct Row {
        QString id, name, summary, file, mark;
        bool dark = false;
    };
    QList<Row> rows;
    QByteArray signature;
    for (const QJsonValue& value : library.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = value.toObject();
        Row row;
        row.id = item.value(QLatin1String("source")).toString();
        const QJsonObject record = client_.readers().source(row.id);
        row.name = dynlib::itemDisplayName(record.value(QLatin1String("name")).toString(), name);
        row.summary = dynlib::ruleSummary(dynlib::holidayCalendar(client_),
                                          item.value(QLatin1String("when")).toObject());
        row.file = dynlib::itemFile(record);
        row.dark = dynlib::darkHint(record);
        row.mark = previewing_ && row.id == previewResult_ ? QStringLiteral("preview")
                   : !previewing_ && row.id == shown       ? QStringLiteral("now")
                                                           : QString();
        if (!filter.isEmpty() && !row.name.contains(filter, Qt::CaseInsensitive) &&
            !row.summary.contains(filter, Qt::CaseInsensitive)) {
            continue;
        }
        signature += (row.id + row.name + row.summary + row.file + row.mark +
                      (row.dark ? QStringLiteral("d") : QString()) + QLatin1Char('\n'))
                         .toUtf8();
        rows << row;
    }
    itemList_->setDragDropMode(filter.isEmpty() ? QAbstractItemView::InternalMove
                                                : QAbstractItemView::NoDragDrop);
    if (signature != listSignature_) {
        listSignature_ = signature;
        const QSignalBlocker blocker(itemList_);
        itemList_->clear();
        for (const Row& row : rows) {
            auto* entry = new QListWidgetItem(row.name, itemList_);
            entry->setData(dynlib::ItemIdRole, row.id);
            entry->setData(dynlib::ItemSummaryRole, row.summary);
            entry->setToolTip(row.summary);
            entry->setData(dynlib::ItemFileRole, row.file);
            entry->setData(dynlib::ItemStateRole, row.mark);
            entry->setData(dynlib::ItemDarkHintRole, row.dark);
            if (row.id == currentItem_) {
                itemList_->setCurrentItem(entry);
            }
        }
    }
    if (itemList_->currentItem() == nullptr && itemList_->count() > 0 &&
        itemPane_->itemId().isEmpty()) {
        itemList_->setCurrentRow(0);
        currentItem_ = itemList_->item(0)->data(dynlib::ItemIdRole).toString();
    }
    const QString fallback = dynlib::fallbackOf(library);
    QPixmap icon(QSize(144, 80));
    icon.setDevicePixelRatio(2);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        if (fallback.isEmpty()) {
            painter.setPen(ThemeManager::instance().current().color("color.text.tertiary"));
            painter.drawText(QRectF(0, 0, 72, 40), Qt::AlignCenter, QStringLiteral("\u2014"));
        } else {
            dynlib::paintThumbnail(painter, QRectF(0, 0, 72, 40),
                                   dynlib::itemFile(client_.readers().source(fallback)), 5);
        }
    }
    fallbackButton_->setIcon(QIcon(icon));
    if (fallback.isEmpty()) {
        fallbackButton_->setText(tr("Show nothing\nor pick an item to show instead"));
    } else {
        const QString mark = !previewing_ && fallback == shown           ? tr("  \u00b7 now")
                             : previewing_ && fallback == previewResult_ ? tr("  \u00b7 preview")
                                                                         : QString();
        fallbackButton_->setText(tr("Show %1%2\nwhen nothing else matches")
                                     .arg(dynlib::displayNameOf(client_, fallback, sourceId_)
                                              .replace(QLatin1Char('&'), QStringLiteral("&&")),
                                          mark));
    }
    if (itemPane_->itemId() == currentItem_) {
        itemPane_->refresh();
    } else {
        itemPane_->showItem(currentItem_);
    }
}

void DynamicLibraryWindow::refreshYear() {
    if (ribbon_ == nullptr) {
        return;
    }
    const QJsonObject source = client_.readers().source(sourceId_);
    const QJsonObject library = dynlib::readLibrary(source);
    const QString name = source.value(QLatin1String("name")).toString();
    const QString shown = dynlib::shownItem(source);
    const bool dayMode = dynlib::effectiveChangesBy(library) == QLatin1String("time");
    const auto small = [](const QString& file) {
        if (dynlib::isVideoFile(file)) {
            return QImage();
        }
        const QImage& picture = dynlib::pictureThumb(file).picture;
        return picture.isNull()
                   ? QImage()
                   : picture.scaled(128, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    struct Card {
        QString id, name, summary, file, mark;
        int number = 0;
    };
    QList<dynlib::RibbonRow> rows;
    QList<Card> cards;
    int number = 0;
    for (const QJsonValue& value : library.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = value.toObject();
        const QString id = item.value(QLatin1String("source")).toString();
        const QJsonObject record = client_.readers().source(id);
        const QString file = dynlib::itemFile(record);
        const QString display =
            dynlib::itemDisplayName(record.value(QLatin1String("name")).toString(), name);
        const QJsonObject when = item.value(QLatin1String("when")).toObject();
        const QColor tint = dynlib::isVideoFile(file) ? QColor() : dynlib::pictureThumb(file).tint;
        rows.append(
            {id, display, small(file),
             tint.isValid() ? tint : ThemeManager::instance().current().color("color.accent"),
             when});
        cards.append({id, display, dynlib::ruleSummary(dynlib::holidayCalendar(client_), when),
                      file, id == shown ? QStringLiteral("now") : QString(), ++number});
    }
    const QString fallback = dynlib::fallbackOf(library);
    const QString fallbackFile = dynlib::itemFile(client_.readers().source(fallback));
    rows.append({fallback, fallback.isEmpty() ? tr("Otherwise: nothing") : tr("Otherwise"),
                 small(fallbackFile), QColor(), QJsonObject()});
    cards.append({fallback,
                  fallback.isEmpty()
                      ? tr("Otherwise: show nothing")
                      : tr("Otherwise (fallback): %1")
                            .arg(dynlib::displayNameOf(client_, fallback, sourceId_)),
                  fallback.isEmpty() ? tr("Right-click to pick what shows when nothing matches")
                                     : tr("When nothing else matches"),
                  fallbackFile,
                  !fallback.isEmpty() && fallback == shown ? QStringLiteral("now") : QString(), 0});
    ribbon_->setRows(rows, dayMode);
    ribbon_->setSelectedSource(currentItem_);
    QByteArray signature;
    for (const Card& card : cards) {
        signature +=
            (card.id + card.name + card.summary + card.file + card.mark + QLatin1Char('\n'))
                .toUtf8();
    }
    if (signature != listSignature_) {
        listSignature_ = signature;
        const QSignalBlocker blocker(cardList_);
        cardList_->clear();
        for (const Card& card : cards) {
            auto* entry = new QListWidgetItem(card.name, cardList_);
            entry->setData(dynlib::ItemIdRole, card.id);
            entry->setData(dynlib::ItemSummaryRole, card.summary);
            entry->setToolTip(card.summary);
            entry->setData(dynlib::ItemFileRole, card.file);
            entry->setData(dynlib::ItemStateRole, card.mark);
            entry->setData(dynlib::ItemNumberRole, card.number);
            if (!card.id.isEmpty() && card.id == currentItem_) {
                cardList_->setCurrentItem(entry);
            }
        }
    }
    refreshTimePreview();
}

void DynamicLibraryWindow::refreshTimePreview() {
    if (dateEdit_ == nullptr || timeEdit_ == nullptr || timePreviewLabel_ == nullptr) {
        return;
    }
    const QString shows = preview({{"date", dateEdit_->date().toString(Qt::ISODate)},
                                   {"time", timeEdit_->time().toString(QStringLiteral("HH:mm"))}});
    timePreviewLabel_->setText(QStringLiteral("<span style='color:%1'>\u2192 %2</span> <b>%3</b>")
                                   .arg(colourName("color.text.secondary"), tr("shows"),
                                        shows.isEmpty() ? tr("nothing") : shows.toHtmlEscaped()));
}

QString DynamicLibraryWindow::previewCategory(const QString& key) {
    previewing_ = true;
    previewCategory_ = key;
    previewTitle_.clear();
    listSignature_.clear();
    refresh();
    return previewResult_.isEmpty() ? QString()
                                    : dynlib::displayNameOf(client_, previewResult_, sourceId_);
}

void DynamicLibraryWindow::previewTitleText(const QString& title) {
    previewing_ = true;
    previewTitle_ = title;
    previewCategory_.clear();
    listSignature_.clear();
    refresh();
}

void DynamicLibraryWindow::stopPreview() {
    previewing_ = false;
    previewCategory_.clear();
    previewTitle_.clear();
    listSignature_.clear();
    refresh();
}

QString DynamicLibraryWindow::previewDate(const QDate& date) {
    if (dateEdit_ != nullptr) {
        dateEdit_->setDate(date);
    }
    const QTime time = timeEdit_ != nullptr ? timeEdit_->time() : QTime(12, 0);
    return preview(
        {{"date", date.toString(Qt::ISODate)}, {"time", time.toString(QStringLiteral("HH:mm"))}});
}

void DynamicLibraryWindow::previewTitle() {
    bool ok = false;
    const QString title = QInputDialog::getText(this, tr("Preview a title"), tr("Stream title"),
                                                QLineEdit::Normal, previewTitle_, &ok);
    if (ok) {
        previewTitleText(title);
    }
}

void DynamicLibraryWindow::pickCategoryPreview() {
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Preview a category"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    auto* picker = new CategoryPicker;
    layout->addWidget(picker);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() == QDialog::Accepted && !picker->name().isEmpty()) {
        previewCategory(picker->slug().isEmpty() ? picker->name() : picker->slug());
    }
}

void DynamicLibraryWindow::selectItem(const QString& id) {
    currentItem_ = id;
    if (itemList_ != nullptr) {
        for (int i = 0; i < itemList_->count(); ++i) {
            if (itemList_->item(i)->data(dynlib::ItemIdRole).toString() == id) {
                itemList_->setCurrentRow(i);
            }
        }
        itemPane_->showItem(id);
    }
    if (cardList_ != nullptr) {
        for (int i = 0; i < cardList_->count(); ++i) {
            if (cardList_->item(i)->data(dynlib::ItemIdRole).toString() == id) {
                cardList_->setCurrentRow(i);
            }
        }
        ribbon_->setSelectedSource(id);
    }
}

void DynamicLibraryWindow::openItem(const QString& id) {
    if (id.isEmpty()) {
        return;
    }
    if (itemPane_ != nullptr) {
        selectItem(id);
        return;
    }
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->setWindowTitle(dynlib::displayNameOf(client_, id, sourceId_));
    dialog->resize(940, 640);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 16, 20, 14);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* pane = new DynamicItemPane(client_, sourceId_);
    pane->showItem(id);
    scroll->setWidget(pane);
    wheelguard::install(scroll);
    layout->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("Primary"));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    const QPointer<DynamicItemPane> guarded(pane);
    connect(&client_, &CoreClient::changed, dialog, [this, dialog, guarded, id] {
        if (!guarded) {
            return;
        }
        if (client_.readers().source(id).isEmpty()) {
            dialog->close();
        } else {
            guarded->refresh();
        }
    });
    dialog->show();
}

void DynamicLibraryWindow::keyPressEvent(QKeyEvent* event) {
    if (cardList_ != nullptr) {
        const int key = event->key();
        const bool arrow =
            key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
        if ((event->modifiers() & Qt::AltModifier) && arrow) {
            if (!currentItem_.isEmpty()) {
                moveItem(currentItem_, key == Qt::Key_Up || key == Qt::Key_Left ? -1 : +1);
            }
            event->accept();
            return;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !currentItem_.isEmpty()) {
            openItem(currentItem_);
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tandra

#include "inspector/filters/filters_section.h"

#include <QLabel>
#include <QLayoutItem>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "core/core_client.h"
#include "theme/drag_reorder.h"
#include "inspector/filters/filter_keys.h"
#include "inspector/form_fit.h"
#include "widgets/form_sizing.h"
#include "panels/rebuild_counts.h"
#include "sources/plugin_types.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

struct MenuEntry {
    const char* text;
    const char* icon;
    const char* type;
    const char* variant;
};

const MenuEntry kPictureFilters[] = {
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Remove background (chroma key)"), "wand-sparkles",
     "tandra.filter.chroma_key", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Remove background"), "scan-face",
     "tandra.filter.bg_removal", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Color correction"), "palette",
     "tandra.filter.color_correction", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Color grading"), "sliders-horizontal",
     "tandra.filter.color_grade", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Freeze frame"), "snowflake",
     "tandra.filter.freeze", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Effect"), "sparkles", "tandra.filter.effect", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Blur"), "droplet", "tandra.filter.blur", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Drop shadow"), "square-stack",
     "tandra.filter.shadow", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Glow"), "sun", "tandra.filter.glow", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Outline"), "square-round-corner",
     "tandra.filter.outline", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Neon"), "rainbow", "tandra.filter.neon", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Image mask"), "image", "tandra.filter.mask", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Instant film develop"), "camera",
     "tandra.filter.develop", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Light up from black"), "wand-sparkles",
     "tandra.filter.develop", "light_up"},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Ambient match"), "lightbulb",
     "tandra.filter.ambient", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Scroll"), "arrow-left-right",
     "tandra.filter.scroll", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Shader"), "code-xml", "tandra.filter.shader", ""},
};

const MenuEntry kSoundFilters[] = {
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Noise suppression"), "audio-lines",
     "tandra.filter.noise_suppress", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Noise gate"), "door-closed",
     "tandra.filter.noise_gate", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Gain"), "volume-2", "tandra.filter.gain", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Compressor"), "audio-lines",
     "tandra.filter.compressor", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Limiter"), "audio-lines", "tandra.filter.limiter",
     ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "3-band EQ"), "sliders-horizontal",
     "tandra.filter.eq", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Parametric EQ"), "sliders-horizontal",
     "tandra.filter.parametric_eq", ""},
    {QT_TRANSLATE_NOOP("tandra::FiltersSection", "Expander"), "audio-lines",
     "tandra.filter.expander", ""},
};

bool hasPicture(const QJsonObject& owner) {
    return !owner.contains("type_id") ||
           !owner.value("type_id").toString().startsWith(QLatin1String("tandra.audio_"));
}

bool hasSound(const QJsonObject& owner) {
    return owner.value("audio").isObject();
}

}  // namespace

FiltersSection::FiltersSection(CoreClient* client, const QString& ownerId, KeyColorProbe keyColor,
                               QWidget* parent, AmbientProbe ambient)
    : QWidget(parent),
      client_(client),
      ownerId_(ownerId),
      keyColor_(std::move(keyColor)),
      ambient_(std::move(ambient)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    auto* header = new QHBoxLayout;
    header_ = new QLabel(tr("Filters").toUpper(), this);
    header_->setObjectName(QStringLiteral("SectionLabel"));
    header->addWidget(header_);
    header->addStretch(1);
    addButton_ = new QToolButton(this);
    addButton_->setObjectName(QStringLiteral("AddFilter"));
    addButton_->setText(tr("Add"));
    addButton_->setIcon(ThemeManager::instance().icon(QStringLiteral("plus")));
    addButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addButton_->setAutoRaise(true);
    addButton_->setPopupMode(QToolButton::InstantPopup);
    addMenu_ = new QMenu(addButton_);
    addButton_->setMenu(addMenu_);
    addButton_->setProperty("menuButton", true);
    header->addWidget(addButton_);
    outer->addLayout(header);
    fillAddMenu();
    cards_ = new QVBoxLayout;
    cards_->setSpacing(8);
    outer->addLayout(cards_);
    reorder_ = new DragReorder(this, Qt::Vertical);
    reorder_->addGroup(cards_, QString());
    connect(reorder_, &DragReorder::moved, this,
            [this](const QString& rowId, const QString&, int index) { moveFilter(rowId, index); });
    connect(reorder_, &DragReorder::dragFinished, this, [this] {
        if (std::exchange(refreshPending_, false)) {
            refresh();
        }
    });
    rebuild();
}

void FiltersSection::fillAddMenu() {
    const QJsonObject record = owner();
    const bool picture = hasPicture(record);
    const bool sound = hasSound(record);
    const auto add = [this](const MenuEntry& entry) {
        QAction* action =
            addMenu_->addAction(ThemeManager::instance().icon(entry.icon), tr(entry.text));
        const QString type = QLatin1String(entry.type);
        const QString variant = QLatin1String(entry.variant);
        connect(action, &QAction::triggered, this,
                [this, type, variant] { addFilterOfType(type, variant); });
    };
    if (picture) {
        for (const MenuEntry& entry : kPictureFilters) {
            add(entry);
        }
    }
    if (picture && sound) {
        addMenu_->addSeparator();
    }
    if (sound) {
        for (const MenuEntry& entry : kSoundFilters) {
            add(entry);
        }
        // The filter types of installed plug-ins follow the sound group, named as they name them.
        const QList<PluginTypeInfo> plugins = pluginFilterTypes();
        if (!plugins.isEmpty()) {
            addMenu_->addSeparator();
        }
        for (const PluginTypeInfo& type : plugins) {
            QAction* action = addMenu_->addAction(
                ThemeManager::instance().icon(QStringLiteral("audio-lines")), type.name);
            const QString typeId = type.typeId;
            const QString name = type.name;
            connect(action, &QAction::triggered, this,
                    [this, typeId, name] { addFilter(typeId, name); });
        }
    }
}

void FiltersSection::setTitle(const QString& title) {
    header_->setText(title.toUpper());
}

QJsonObject FiltersSection::owner() const {
    const QJsonObject source = client_->readers().source(ownerId_);
    return source.isEmpty() ? client_->readers().scene(ownerId_) : source;
}

QJsonObject FiltersSection::filter(const QString& filterId) const {
    for (const QJsonValue& value : owner().value("filters").toArray()) {
        if (value.toObject().value("id").toString() == filterId) {
            return value.toObject();
        }
    }
    return {};
}

int FiltersSection::filterIndex(const QString& filterId) const {
    const QJsonArray filters = owner().value("filters").toArray();
    for (int i = 0; i < filters.size(); ++i) {
        if (filters.at(i).toObject().value("id").toString() == filterId) {
            return i;
        }
    }
    return -1;
}

QWidget* FiltersSection::cardOf(const QString& filterId) const {
    for (const CardEntry& entry : entries_) {
        if (entry.filterId == filterId) {
            return entry.card;
        }
    }
    return nullptr;
}

void FiltersSection::rebuild() {
    const QJsonObject record = owner();
    filtersKey_ = filtersKey(record, shaders_);
    const QJsonArray filters = record.value("filters").toArray();
    QList<CardEntry> kept;
    for (const QJsonValue& value : filters) {
        const QJsonObject one = value.toObject();
        const QString id = one.value("id").toString();
        const QString key = cardKey(one, shaders_);
        bool reused = false;
        for (qsizetype i = 0; i < entries_.size(); ++i) {
            if (entries_[i].filterId == id && entries_[i].cardKey == key && entries_[i].card) {
                kept << entries_.takeAt(i);
                reused = true;
                break;
            }
        }
        if (reused) {
            continue;
        }
        collecting_.clear();
        QWidget* built = card(one);
        tidyForms(built);
        countRebuild(rebuildKeys::filterCard);
        kept << CardEntry{id, key, built, collecting_};
        collecting_.clear();
    }
    for (const CardEntry& gone : entries_) {
        if (gone.card) {
            gone.card->hide();
            gone.card->deleteLater();
        }
    }
    entries_ = kept;
    while (QLayoutItem* item = cards_->takeAt(0)) {
        delete item;
    }
    if (filters.isEmpty()) {
        if (!emptyNote_) {
            emptyNote_ = new QLabel(
                hasPicture(record)
                    ? tr("No filters. Add one to remove a background or change colors.")
                    : tr("No filters. Add one to clean up background noise or even out your "
                         "level."),
                this);
            emptyNote_->setObjectName(QStringLiteral("Caption"));
            emptyNote_->setWordWrap(true);
        }
        cards_->addWidget(emptyNote_);
        emptyNote_->show();
    } else if (emptyNote_) {
        emptyNote_->hide();
        emptyNote_->deleteLater();
    }
    for (const CardEntry& entry : entries_) {
        if (entry.card) {
            cards_->addWidget(entry.card);
        }
    }
    runRefreshers();
}

void FiltersSection::runRefreshers() {
    // A refresher may be dropped with its card while the list runs: run over a copy.
    const QList<CardEntry> entries = entries_;
    for (const CardEntry& entry : entries) {
        for (const Refresher& refresher : entry.refreshers) {
            refresher();
        }
    }
}

void FiltersSection::refresh() {
    // The dragged card is never built anew under the pointer: the refresh waits for the drop.
    if (reorder_ != nullptr && reorder_->draggedRow() != nullptr) {
        refreshPending_ = true;
        return;
    }
    if (filtersKey(owner(), shaders_) != filtersKey_) {
        // A card is not rebuilt under its own dialog or menu: the rebuild waits for it.
        if (!popupWait_.holdBack([this] { refresh(); })) {
            rebuild();
        }
        return;
    }
    runRefreshers();
}

}  // namespace tandra

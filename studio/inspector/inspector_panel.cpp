#include "inspector/inspector_panel.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "capture/capture_lists.h"
#include "core/core_client.h"
#include "inspector/camera_form.h"
#include "inspector/capture_form.h"
#include "inspector/field_row.h"
#include "inspector/form_fit.h"
#include "widgets/form_sizing.h"
#include "inspector/framings_section.h"
#include "widgets/modal_hold.h"
#include "inspector/layer_lookup.h"
#include "inspector/plugins/plugin_hosting.h"
#include "inspector/text_debounce.h"
#include "inspector/width_watch.h"
#include "panels/rebuild_counts.h"
#include "theme/fold_header.h"
#include "theme/fold_sections.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {
namespace {

QWidget* emptyPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(18, 36, 18, 18);
    layout->setSpacing(8);
    auto* icon = new QLabel(page);
    icon->setAlignment(Qt::AlignHCenter);
    icon->setPixmap(
        ThemeManager::instance().icon(QStringLiteral("sliders-horizontal")).pixmap(28, 28));
    layout->addWidget(icon);
    auto* title = new QLabel(InspectorPanel::tr("Select a layer to see its settings"), page);
    title->setObjectName(QStringLiteral("EmptyStateTitle"));
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* text =
        new QLabel(InspectorPanel::tr(
                       "Click a layer in Layers, or a source's … menu in the Mixer → Settings…"),
                   page);
    text->setObjectName(QStringLiteral("EmptyState"));
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch(1);
    return page;
}

// Empties a layout: its widgets are hidden and deleted from the event loop (the rebuild may run
// inside one of their own signal handlers), nested layouts the same way.
void emptyLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            emptyLayout(inner);
        }
        delete item;
    }
}

}  // namespace

InspectorPanel::InspectorPanel(CoreClient& client, QWidget* parent)
    : QWidget(parent), client_(client) {
    setObjectName(QStringLiteral("Panel"));
    installPluginHosting();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    scroll_ = new QScrollArea(stack_);
    scroll_->setObjectName(QStringLiteral("InspectorScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    formHost_ = new QWidget;
    form_ = new QVBoxLayout(formHost_);
    form_->setContentsMargins(14, 12, 14, 14);
    form_->setSpacing(10);
    scroll_->setWidget(formHost_);
    // The wheel over an unfocused number box or list scrolls the form rather than changing it.
    wheelguard::install(scroll_);
    folds_ = new fold::FoldSections(this);
    fold::Header::setIconProvider(
        [](const QString& name) { return ThemeManager::instance().icon(name); });
    connect(folds_, &fold::FoldSections::foldChanged, this, &InspectorPanel::queueRefit);
    new WidthWatch(scroll_->viewport(), [this] { queueRefit(); });
    // The form itself takes its new width after the viewport's: its wrapped texts fit that one.
    new WidthWatch(formHost_, [this] { queueRefit(); });
    stack_->addWidget(emptyPage(stack_));
    stack_->addWidget(scroll_);
    outer->addWidget(stack_);
    debounce_ =
        new TextDebounce([this](const QString& itemId, const QString& sourceId, const QString& key,
                                const QString& text) { sendText(itemId, sourceId, key, text); },
                         this);
    popupWait_ = new PopupWait(this);
    connect(&client_, &CoreClient::changed, this, &InspectorPanel::onStateChanged);
    connect(&client_, &CoreClient::layerSelectionChanged, this,
            &InspectorPanel::onSelectionChanged);
    // New colours reach the form through the style sheet: only another size or font rebuilds it.
    ThemeManager::onRestyle(this, [this] { rebuild(); }, [this] { queueRefit(); });
    // A capture's target list and a camera's devices show what the shared listing found last.
    connect(&capture::CaptureLists::instance(), &capture::CaptureLists::changed, this, [this] {
        const QJsonObject node = currentNode();
        const bool cameras = isCameraSource(node) &&
                             capture::CaptureLists::instance().lists().cameras != camera_.devices;
        if ((isCaptureSource(node) || cameras) && multiSelection().isEmpty()) {
            listsArrived_ = true;
            rebuild();
            listsArrived_ = false;
        }
    });
    rebuild();
}

InspectorPanel::~InspectorPanel() {
    // A text still waiting is the user's edit: it goes out before the panel does, and the state
    // change it brings builds nothing in a panel on its way out.
    rebuilding_ = true;
    debounce_->flush();
    sections_.flush();
}

void InspectorPanel::showItem(const QString& itemId) {
    if (itemId == itemId_) {
        return;
    }
    // What was typed for the layer shown so far goes to that layer's source.
    debounce_->flush();
    sections_.flush();
    itemId_ = itemId;
    rebuild();
}

void InspectorPanel::setKeyColorProbe(FiltersSection::KeyColorProbe probe) {
    keyColorProbe_ = std::move(probe);
    rebuild();
}

void InspectorPanel::setPaletteProbe(AuroraProbe probe) {
    sections_.setAuroraProbe(std::move(probe));
    rebuild();
}

void InspectorPanel::setAmbientProbe(FiltersSection::AmbientProbe probe) {
    ambientProbe_ = std::move(probe);
    rebuild();
}

QJsonObject InspectorPanel::findItem(const QString& itemId) const {
    return findEditedLayer(client_.readers(), itemId);
}

QJsonObject InspectorPanel::currentNode() const {
    const QJsonObject content = currentItem().value("content").toObject();
    if (content.value("kind").toString() == "scene") {
        return client_.readers().scene(content.value("scene").toString());
    }
    return client_.readers().source(content.value("source").toString());
}

QStringList InspectorPanel::multiSelection() const {
    const QStringList selection = client_.layerSelection();
    if (itemId_.isEmpty() || !selection.contains(itemId_)) {
        return {};
    }
    QStringList rest;
    for (const QString& id : client_.targetsFor(itemId_)) {
        const QJsonObject item = findItem(id);
        if (id != itemId_ && !item.isEmpty() &&
            item.value("content").toObject().value("kind").toString() != "divider" &&
            !rest.contains(id)) {
            rest << id;
        }
    }
    if (rest.isEmpty()) {
        return {};
    }
    return QStringList{itemId_} + rest;
}

double InspectorPanel::canvasHeight() const {
    const QJsonArray resolution = client_.readers().editCanvas().value("resolution").toArray();
    const double height = resolution.size() > 1 ? resolution.at(1).toDouble() : 0;
    return height > 0 ? height : 1080;
}

double InspectorPanel::frameHeight(const QString& itemId) const {
    Q_UNUSED(itemId);
    return canvasHeight();
}

QString InspectorPanel::keyFor(const QJsonObject& item) const {
    const QString id = item.value("id").toString();
    const QJsonObject content = item.value("content").toObject();
    if (content.value("kind").toString() == "divider") {
        return id + QStringLiteral("divider");
    }
    QString type;
    if (content.value("kind").toString() != "scene") {
        type = client_.readers()
                   .source(content.value("source").toString())
                   .value("type_id")
                   .toString();
    }
    return id + type + framingsSignature(item);
}

void InspectorPanel::onStateChanged() {
    if (rebuilding_) {
        return;
    }
    const QStringList ids = multiSelection();
    if (!ids.isEmpty()) {
        if (QStringLiteral("multi:") + ids.join(',') == formKey_) {
            refreshMulti();
        } else {
            rebuild();
        }
        return;
    }
    const QJsonObject item = findItem(itemId_);
    if (item.isEmpty()) {
        const bool alreadyEmpty =
            itemId_.isEmpty() && formKey_.isEmpty() && stack_->currentIndex() == 0;
        itemId_.clear();
        if (!alreadyEmpty) {
            rebuild();
        }
        return;
    }
    if (keyFor(item) == formKey_) {
        if (item.value("content").toObject().value("kind").toString() != "divider") {
            refresh();
        }
        return;
    }
    rebuild();
}

void InspectorPanel::onSelectionChanged() {
    const QStringList ids = multiSelection();
    if (!ids.isEmpty()) {
        if (QStringLiteral("multi:") + ids.join(',') != formKey_) {
            rebuild();
        }
    } else if (formKey_.startsWith(QLatin1String("multi:"))) {
        rebuild();
    }
}

void InspectorPanel::tearDown() {
    emptyLayout(form_);
    nameField_ = nullptr;
    placementRows_.clear();
    sizeRows_.clear();
    turnRows_.clear();
    resetTurn_ = nullptr;
    aspectLink_ = nullptr;
    ndiHint_ = nullptr;
    ndiUse_ = nullptr;
    ndiPrompt_ = nullptr;
    webAlert_ = nullptr;
    webReloadNow_ = nullptr;
    webMediaAsk_ = nullptr;
    webLocalAppsAsk_ = nullptr;
    webCodecs_ = nullptr;
    ndiForm_ = nullptr;
    ndiNoneFound_ = false;
    liveStatus_ = nullptr;
    reconnect_ = nullptr;
    glideClipRows_.clear();
    outputRows_.clear();
    applicationPicker_ = nullptr;
    statusLine_ = nullptr;
    lockNote_ = nullptr;
    cropRows_.clear();
    noAudioRow_ = nullptr;
    soundCaption_ = nullptr;
    lockCaption_ = nullptr;
    layerRows_.clear();
    sourceRows_.clear();
    framings_ = nullptr;
    filters_ = nullptr;
    sections_.clear();
    multiIds_.clear();
}

void InspectorPanel::rebuild() {
    if (rebuilding_) {
        return;
    }
    // Not under a dialog or menu of the form: the rebuild waits until it closes.
    if (popupWait_->holdBack([this] { onStateChanged(); })) {
        return;
    }
    // Nor inside a section's handler that holds it (its dialog, then the edit it sends).
    if (QObject* held = ModalHold::heldWithin(formHost_)) {
        ModalHold::whenFree(held, this, [this] { onStateChanged(); });
        return;
    }
    // A text still waiting goes out (for the layer it was typed for) before its box goes; the
    // state change it brings is taken in by this rebuild.
    rebuilding_ = true;
    debounce_->flush();
    sections_.flush();
    ++rebuilds_;
    countRebuild(rebuildKeys::inspector);
    tearDown();
    const QStringList ids = multiSelection();
    const QJsonObject item = findItem(itemId_);
    if (!ids.isEmpty()) {
        stack_->setCurrentIndex(1);
        rebuildMulti(ids);
    } else if (item.isEmpty()) {
        formKey_.clear();
        stack_->setCurrentIndex(0);
    } else {
        stack_->setCurrentIndex(1);
        formKey_ = keyFor(item);
        buildSingle(item);
    }
    rebuilding_ = false;
    if (ids.isEmpty() && !item.isEmpty()) {
        refresh();
    }
    queueRefit();
}

void InspectorPanel::applyFoldKeys() {
    if (framings_) {
        framings_->setProperty("inspectorFoldKey", QStringLiteral("framings"));
    }
    if (filters_) {
        filters_->setProperty("inspectorFoldKey", QStringLiteral("filters"));
    }
    folds_->install(form_);
    // The studio's tool buttons are padded for a word beside their icon; a fold chevron is a
    // 20 px square around a 14 px icon, so it drops that padding and asks for no more than it has.
    for (fold::Header* header : folds_->headers()) {
        if (header->chevron()->styleSheet().isEmpty()) {
            header->chevron()->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
        }
    }
}

void InspectorPanel::queueRefit() {
    QTimer::singleShot(0, scroll_, [this] { refit(); });
}

void InspectorPanel::refit() {
    tidyForms(formHost_);
    fixWrappedHeights(formHost_);
    QCoreApplication::postEvent(scroll_, new QEvent(QEvent::LayoutRequest));
    lastHint_ = formHost_->sizeHint();
}

void InspectorPanel::relayoutNow() {
    form_->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll_, &request);
}

void InspectorPanel::revealSection() {
    if (!filters_) {
        return;
    }
    if (fold::Header* header = folds_->header(QStringLiteral("filters"))) {
        if (header->isFolded()) {
            folds_->setFolded(QStringLiteral("filters"), false);
        }
    }
    relayoutNow();
    scroll_->ensureWidgetVisible(filters_);
}

void InspectorPanel::setSourceProperty(const QString& key, const QJsonValue& value,
                                       const QString& label, const QString& coalesce) {
    const QString source = currentItem().value("content").toObject().value("source").toString();
    if (source.isEmpty()) {
        return;
    }
    client_.transact(
        label,
        QJsonArray{
            QJsonObject{{"cmd", "set_property"}, {"node", source}, {"key", key}, {"value", value}}},
        coalesce);
}

void InspectorPanel::sendText(const QString& itemId, const QString& sourceId, const QString& key,
                              const QString& text) {
    if (sourceId.isEmpty()) {
        return;
    }
    const QJsonArray commands{QJsonObject{{"cmd", "set_property"},
                                          {"node", sourceId},
                                          {"key", key},
                                          {"value", QJsonObject{{"t", "text"}, {"v", text}}}}};
    if (key == "css") {
        // Each pause in typing a page's style is its own undo step.
        client_.transact(tr("Custom CSS"), commands);
        return;
    }
    client_.transact(tr("Edit text"), commands, QStringLiteral("text-edit:") + itemId);
}

QLabel* InspectorPanel::sectionLabel(const QString& title, const QString& foldKey) {
    auto* label = new QLabel(title.toUpper());
    label->setObjectName(QStringLiteral("SectionLabel"));
    if (!foldKey.isEmpty()) {
        label->setProperty("inspectorFoldKey", foldKey);
    }
    return label;
}

FramingsSection* InspectorPanel::framingsSection() const {
    return framings_;
}

FieldRow* InspectorPanel::sourceRow(const QString& key) const {
    for (const QPointer<FieldRow>& row : sourceRows_ + outputRows_) {
        if (row && row->field().key == key) {
            return row;
        }
    }
    return nullptr;
}

QWidget* InspectorPanel::lockNote() const {
    return lockNote_;
}

QLineEdit* InspectorPanel::nameField() const {
    return nameField_;
}

FieldRow* InspectorPanel::noAudioRow() const {
    return noAudioRow_;
}

QLabel* InspectorPanel::soundCaption() const {
    return soundCaption_;
}

FieldRow* InspectorPanel::cropRow(const QString& key) const {
    for (const QPointer<FieldRow>& row : cropRows_) {
        if (row && row->field().key == key) {
            return row;
        }
    }
    return nullptr;
}

QLabel* InspectorPanel::statusLine() const {
    return statusLine_;
}

FieldRow* InspectorPanel::placementRow(const QString& key) const {
    for (const QPointer<FieldRow>& row : placementRows_ + sizeRows_ + turnRows_) {
        if (row && row->field().key == key) {
            return row;
        }
    }
    return nullptr;
}

FieldRow* InspectorPanel::layerRow(const QString& key) const {
    for (const QPointer<FieldRow>& row : layerRows_ + glideClipRows_) {
        if (row && row->field().key == key) {
            return row;
        }
    }
    return nullptr;
}

}  // namespace tandra

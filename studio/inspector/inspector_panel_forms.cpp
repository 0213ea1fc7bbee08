// The inspector's forms: one layer's (header, layer rows, source rows, framings, filters) and
// several layers' shared rows, each built from the pure descriptions and refreshed in place.

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "capture/exchange_lists.h"
#include "core/core_client.h"
#include "inspector/audio/application_audio.h"
#include "inspector/audio/audio_devices.h"
#include "inspector/audio/capture_sound_rows.h"
#include "inspector/audio/source_status_line.h"
#include "inspector/browser_form.h"
#include "inspector/camera_form.h"
#include "inspector/capture_form.h"
#include "inspector/chrome/fold_captions.h"
#include "inspector/capture_targets.h"
#include "inspector/crop_form.h"
#include "inspector/field_row.h"
#include "inspector/font_families.h"
#include "inspector/form_fit.h"
#include "widgets/form_sizing.h"
#include "inspector/framings_section.h"
#include "inspector/glide_clip_form.h"
#include "inspector/inspector_panel.h"
#include "inspector/layer_form.h"
#include "inspector/layer_size.h"
#include "inspector/output_sections_form.h"
#include "inspector/placement_form.h"
#include "inspector/plugins/plugin_hosting.h"
#include "inspector/receivers/receiver_form.h"
#include "inspector/sound_form.h"
#include "inspector/source_form.h"
#include "inspector/text_debounce.h"
#include "inspector/typed_values.h"
#include "sources/typed_values.h"
#include "mixer/apps/application_audio_picker.h"
#include "mixer/newsource/capture_sound.h"
#include "panels/layer_transforms.h"
#include "preview/geometry/scene_geometry.h"
#include "sources/plugins/plugin_section.h"
#include "sources/source_types.h"
#include "theme/fold_sections.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// A row is shown or not as its description says, with its label.
void showRow(FieldRow* row) {
    QWidget* block = row->widget()->parentWidget();
    if (auto* layout = block ? qobject_cast<QFormLayout*>(block->layout()) : nullptr) {
        layout->setRowVisible(row->widget(), !row->field().hidden);
    }
}

void addRow(QFormLayout* block, FieldRow* row) {
    if (row->field().kind == FormField::Kind::Toggle) {
        block->addRow(row->widget());
    } else {
        block->addRow(row->field().label, row->widget());
    }
    showRow(row);
}

// Each row of `rows` takes the newer description of its key.
void refreshRows(const QList<QPointer<FieldRow>>& rows, const QList<FormField>& now) {
    for (const QPointer<FieldRow>& row : rows) {
        if (!row) {
            continue;
        }
        for (const FormField& field : now) {
            if (field.key == row->field().key) {
                row->refresh(field);
                showRow(row);
                break;
            }
        }
    }
}

}  // namespace

QFormLayout* InspectorPanel::formBlock(QVBoxLayout* into) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("FormBlock"));
    auto* layout = new QFormLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);
    into->addWidget(block);
    return layout;
}

void InspectorPanel::addFieldRow(QFormLayout* block, FieldRow* row) {
    addRow(block, row);
}

void InspectorPanel::buildSingle(const QJsonObject& item) {
    const QJsonObject content = item.value("content").toObject();
    const QString kind = content.value("kind").toString();
    if (kind == "divider") {
        buildDivider(item);
        return;
    }
    const QJsonObject node = currentNode();
    addHeader(item, node);
    const bool audioOnly =
        node.value("type_id").toString().startsWith(QLatin1String("tandra.audio_"));
    if (!audioOnly) {
        addPlacementRows({item}, {itemId_});
        auto* framings = new FramingsSection(client_, itemId_);
        framings->setProperty("inspectorFoldKey", QStringLiteral("framings"));
        framings_ = framings;
        form_->addWidget(framings);
        sections_.addForLayer(client_, item, form_);
    }
    form_->addWidget(sectionLabel(tr("Layer"), QStringLiteral("layer")));
    addLayerRows({item}, {itemId_}, audioOnly);
    if (!audioOnly) {
        addGlideClipRows();
    }
    if (kind == "scene") {
        form_->addWidget(sectionLabel(tr("Scene"), QStringLiteral("scene")));
        addCropRows(formBlock(form_), item);
    } else {
        addSourceRows(node);
        if (cropRows_.isEmpty() && typeCrops(node.value("type_id").toString())) {
            // A type whose rows are its own section (or that has none) still gets its crop.
            addCropRows(formBlock(form_), item);
        }
        if (node.value("type_id").toString() == QLatin1String("tandra.text")) {
            QPlainTextEdit* words = nullptr;
            for (const QPointer<FieldRow>& row : sourceRows_) {
                if (row && row->field().key == QLatin1String("text")) {
                    words = row->textBox();
                }
            }
            sections_.addForText(client_, node.value("id").toString(), words, form_);
        }
        addOutputSections(node);
        addSoundRows(node);
    }
    const QString owner = node.value("id").toString();
    if (!owner.isEmpty()) {
        auto* filters =
            new FiltersSection(&client_, owner, keyColorProbe_, nullptr, ambientProbe_);
        filters->setProperty("inspectorFoldKey", QStringLiteral("filters"));
        filters_ = filters;
        form_->addWidget(filters);
    }
    form_->addStretch(1);
    applyFoldKeys();
}

void InspectorPanel::buildDivider(const QJsonObject& item) {
    form_->addWidget(sectionLabel(tr("Divider")));
    auto* field = new QLineEdit(item.value("label").toString(), formHost_);
    field->setObjectName(QStringLiteral("DividerLabel"));
    field->setPlaceholderText(tr("No name (a plain line)"));
    field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    form_->addWidget(field);
    auto* note = new QLabel(tr("Dividers only organize your layers. They never appear on screen."),
                            formHost_);
    note->setObjectName(QStringLiteral("Muted"));
    note->setWordWrap(true);
    form_->addWidget(note);
    form_->addStretch(1);
    const QString id = item.value("id").toString();
    connect(field, &QLineEdit::editingFinished, this, [this, field, id] {
        const QString text = field->text().trimmed();
        if (text == findItem(id).value("label").toString()) {
            return;
        }
        client_.transact(
            tr("Rename divider"),
            QJsonArray{QJsonObject{{"cmd", "set_item_label"},
                                   {"item", id},
                                   {"label", text.isEmpty() ? QJsonValue() : QJsonValue(text)}}});
    });
}

void InspectorPanel::addHeader(const QJsonObject& item, const QJsonObject& node) {
    const bool scene = item.value("content").toObject().value("kind").toString() == "scene";
    auto* header = new QWidget(formHost_);
    header->setObjectName(QStringLiteral("InspectorHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString nodeId = node.value("id").toString();
    auto* name = new QLineEdit(client_.readers().displayName(nodeId), header);
    name->setObjectName(QStringLiteral("InspectorName"));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    name->setToolTip(tr("Renaming keeps everything that uses it working"));
    nameField_ = name;
    connect(name, &QLineEdit::editingFinished, this, [this, nodeId] { rename(nodeId); });
    texts->addWidget(name);
    // The type by the name the add menu gives it, never its id.
    auto* caption = new QLabel(
        scene ? tr("Scene") : typeDisplayName(node.value("type_id").toString()), header);
    caption->setObjectName(QStringLiteral("Caption"));
    texts->addWidget(caption);
    row->addLayout(texts, 1);
    form_->addWidget(header);
}

void InspectorPanel::rename(const QString& nodeId) {
    if (!nameField_) {
        return;
    }
    const QString name = nameField_->text().trimmed();
    const QString now = client_.readers().displayName(nodeId);
    if (name == now) {
        return;
    }
    const bool done = client_.transact(
        tr("Rename"), QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", nodeId}, {"name", name}}});
    if (!done && nameField_) {
        nameField_->setText(client_.readers().displayName(nodeId));
    }
}

void InspectorPanel::addPlacementRows(const QList<QJsonObject>& items, const QStringList& ids) {
    const QList<FormField> fields = placementForm(items, frameHeight(ids.value(0)));
    if (fields.isEmpty()) {
        return;
    }
    form_->addWidget(sectionLabel(tr("Layout"), QStringLiteral("layout")));
    addLockNote();
    QFormLayout* block = formBlock(form_);
    // The fields a lock freezes, by the name the lock's own checks find them by.
    block->parentWidget()->setObjectName(QStringLiteral("LayoutFields"));
    FieldRowHooks hooks;
    hooks.commit = [this, ids](const FormField& field, const QJsonValue& shown) {
        QList<QJsonObject> now;
        for (const QString& id : ids) {
            now << findItem(id);
        }
        static const QStringList keys{"x", "y", "scale_x", "scale_y", "rotation"};
        const QJsonArray commands =
            placementCommands(now, static_cast<int>(keys.indexOf(field.key)), shown.toDouble(),
                              frameHeight(ids.value(0)));
        if (commands.isEmpty()) {
            return;
        }
        const int layers = static_cast<int>(commands.size());
        client_.transact(layers < 2 ? field.undoLabel
                                    : tr("%1 (%n layers)", nullptr, layers).arg(field.undoLabel),
                         commands);
    };
    // Across and down side by side: Position, (Size), Scale; then Rotation.
    const QHash<QString, QString> names{{QStringLiteral("x"), tr("Position across")},
                                        {QStringLiteral("y"), tr("Position down")},
                                        {QStringLiteral("scale_x"), tr("Scale across")},
                                        {QStringLiteral("scale_y"), tr("Scale down")}};
    QHash<QString, FieldRow*> rows;
    for (const FormField& field : fields) {
        auto* row = new FieldRow(field, hooks, block->parentWidget());
        placementRows_ << row;
        rows.insert(field.key, row);
        if (row->numberBox() != nullptr && names.contains(field.key)) {
            row->numberBox()->setAccessibleName(names.value(field.key));
        }
    }
    const auto pair = [&](const QString& label, FieldRow* first, FieldRow* second,
                          QWidget* middle) {
        auto* line = new QWidget(block->parentWidget());
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(middle != nullptr ? 2 : 6);
        layout->addWidget(first->widget(), 1);
        if (middle != nullptr) {
            middle->setParent(line);
            layout->addWidget(middle);
        }
        layout->addWidget(second->widget(), 1);
        block->addRow(label, line);
    };
    if (rows.contains("x") && rows.contains("y")) {
        pair(tr("Position"), rows.value("x"), rows.value("y"), nullptr);
    }
    if (ids.size() == 1) {
        addSizeRows(block, items.first());
    }
    if (rows.contains("scale_x") && rows.contains("scale_y")) {
        rows.value("scale_x")->numberBox()->setPrefix(tr("W ", "width"));
        rows.value("scale_y")->numberBox()->setPrefix(tr("H ", "height"));
        // Under the size row's link: the two scale boxes line up with width and height.
        QWidget* blank = nullptr;
        if (aspectLink_) {
            blank = new QWidget;
            blank->setFixedWidth(aspectLink_->sizeHint().width());
        }
        pair(tr("Scale"), rows.value("scale_x"), rows.value("scale_y"), blank);
    }
    if (FieldRow* rotation = rows.value("rotation")) {
        addRow(block, rotation);
    }
    if (ids.size() == 1) {
        addTurnRows(block, items.first());
    }
    addPlacementButtons(block, ids);
}

QSizeF InspectorPanel::contentSizeOf(const QJsonObject& item) const {
    const SceneGeometry geometry(client_.readers(), 0);
    return geometry.contentSize(item, QSizeF(geometry.canvasAspect(), 1));
}

void InspectorPanel::addSizeRows(QFormLayout* block, const QJsonObject& item) {
    FieldRowHooks hooks;
    hooks.commit = [this](const FormField& field, const QJsonValue& shown) {
        const QJsonObject now = currentItem();
        const QString type = currentNode().value("type_id").toString();
        const SizeEdit edit = resizeLayer(now, type.isEmpty() ? QStringLiteral("scene") : type,
                                          field.key == "width" ? 0 : 1, shown.toDouble(),
                                          frameHeight(itemId_), contentSizeOf(now));
        if (!edit.valid) {
            return;
        }
        if (edit.sourceSize) {
            setSourceProperty(QStringLiteral("size"),
                              QJsonObject{{"t", "vec2"},
                                          {"v", QJsonArray{edit.size.width(), edit.size.height()}}},
                              edit.undoLabel);
            return;
        }
        client_.transact(edit.undoLabel, QJsonArray{QJsonObject{{"cmd", "set_transform"},
                                                                {"item", itemId_},
                                                                {"transform", edit.transform}}});
    };
    const QList<FormField> fields = sizeRows(item, contentSizeOf(item), frameHeight(itemId_));
    for (const FormField& field : fields) {
        auto* row = new FieldRow(field, hooks, block->parentWidget());
        row->widget()->setToolTip(field.tooltip);
        row->numberBox()->setAccessibleName(field.label);
        sizeRows_ << row;
    }
    if (sizeRows_.size() == 2) {
        // Width, the aspect link, Height: one row.
        sizeRows_[0]->numberBox()->setPrefix(tr("W ", "width"));
        sizeRows_[1]->numberBox()->setPrefix(tr("H ", "height"));
        auto* link = new QToolButton(block->parentWidget());
        link->setObjectName(QStringLiteral("AspectLink"));
        link->setCheckable(true);
        link->setAutoRaise(true);
        link->setIcon(ThemeManager::instance().icon(QStringLiteral("link")));
        link->setIconSize(QSize(16, 16));
        // The studio pads tool buttons for a word beside their icon; the link is its icon alone,
        // so the Size row stays as narrow as its two boxes allow.
        link->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
        link->setToolTip(tr("Keep the aspect ratio"));
        link->setAccessibleName(tr("Keep the aspect ratio"));
        connect(link, &QToolButton::toggled, this, &InspectorPanel::setKeepAspect);
        aspectLink_ = link;
        auto* pair = new QWidget(block->parentWidget());
        auto* layout = new QHBoxLayout(pair);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        layout->addWidget(sizeRows_[0]->widget(), 1);
        layout->addWidget(link);
        layout->addWidget(sizeRows_[1]->widget(), 1);
        block->addRow(tr("Size"), pair);
    }
}

void InspectorPanel::addPlacementButtons(QFormLayout* block, const QStringList& ids) {
    auto* buttons = new QWidget(block->parentWidget());
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Each picked layer placed freely moves in the space that holds it, as one step.
    const auto place = [this, ids](const QString& label, bool fit) {
        QJsonArray commands;
        for (const QString& id : ids) {
            const QJsonObject item = findItem(id);
            if (item.isEmpty() || item.value("placement").toObject().value("kind").toString() ==
                                      QLatin1String("full_canvas")) {
                continue;
            }
            const QString scene = client_.readers().editScene();
            commands.append(
                QJsonObject{{"cmd", "set_transform"},
                            {"item", id},
                            {"transform", fit ? fitTransform(client_.readers(), scene, item)
                                              : centerTransform(client_.readers(), scene, item)}});
        }
        if (commands.isEmpty()) {
            return;
        }
        const int layers = static_cast<int>(commands.size());
        client_.transact(layers < 2 ? label : tr("%1 (%n layers)", nullptr, layers).arg(label),
                         commands);
    };
    auto* center = new QPushButton(tr("Center"), buttons);
    center->setObjectName(QStringLiteral("CenterLayer"));
    connect(center, &QPushButton::clicked, this, [place] { place(tr("Center layer"), false); });
    auto* fit = new QPushButton(tr("Fit to canvas"), buttons);
    fit->setObjectName(QStringLiteral("FitLayer"));
    connect(fit, &QPushButton::clicked, this, [place] { place(tr("Fit layer to canvas"), true); });
    layout->addWidget(center);
    layout->addWidget(fit);
    layout->addStretch(1);
    block->addRow(QString(), buttons);
    placementButtons_ = buttons;
}

void InspectorPanel::addLayerRows(const QList<QJsonObject>& items, const QStringList& ids,
                                  bool soundOnly) {
    QFormLayout* block = formBlock(form_);
    FieldRowHooks hooks;
    hooks.commit = [this, ids](const FormField& field, const QJsonValue& shown) {
        client_.transact(layerEditLabel(field.key, shown, static_cast<int>(ids.size())),
                         layerCommands(ids, field.key, shown),
                         field.continuous ? gestureCoalesceKey(field, layerCoalesceKey(field.key, ids)) : QString());
    };
    hooks.live = [this, ids](const FormField& field, const QJsonValue& shown) {
        client_.transactLive(layerEditLabel(field.key, shown, static_cast<int>(ids.size())),
                             layerCommands(ids, field.key, shown),
                             gestureCoalesceKey(field, layerCoalesceKey(field.key, ids)));
    };
    for (const FormField& field : layerForm(items)) {
        if (soundOnly && field.key != "visible" && field.key != "locked") {
            continue;
        }
        auto* row = new FieldRow(field, hooks, block->parentWidget());
        if (QDoubleSpinBox* box = row->numberBox()) {
            box->setAccessibleName(field.label);
        }
        addRow(block, row);
        layerRows_ << row;
    }
}

void InspectorPanel::addOutputSections(const QJsonObject& node) {
    FieldRowHooks hooks;
    hooks.commit = [this](const FormField& field, const QJsonValue& shown) {
        const OutputEdit edit = outputEdit(currentNode(), field.key, shown);
        if (edit.send) {
            setSourceProperty(field.key, edit.value, edit.label);
        }
    };
    const auto addRows = [&](const QList<FormField>& fields) {
        QFormLayout* block = formBlock(form_);
        for (const FormField& field : fields) {
            auto* row = new FieldRow(field, hooks, block->parentWidget());
            if (!field.tooltip.isEmpty()) {
                row->widget()->setToolTip(field.tooltip);
            }
            if (QLineEdit* line = row->lineBox()) {
                line->setPlaceholderText(
                    tr("Tandra Studio - %1").arg(node.value("name").toString()));
            }
            addRow(block, row);
            outputRows_ << row;
        }
    };
    const QList<FormField> recording = recordingForm(node);
    if (!recording.isEmpty()) {
        form_->addWidget(sectionLabel(tr("Recording"), QStringLiteral("recording")));
        addRows(recording);
    }
    const QList<FormField> ndi = ndiOutputForm(node, ndiAvailable());
    if (!ndi.isEmpty()) {
        form_->addWidget(sectionLabel(tr("NDI® output")));
        addRows(ndi);
        auto* about = new QLabel(
            tr("<a href=\"https://ndi.video\">About NDI® (ndi.video)</a>. NDI® is a registered "
               "trademark of Vizrt NDI AB."),
            formHost_);
        about->setObjectName(QStringLiteral("Muted"));
        about->setWordWrap(true);
        about->setTextFormat(Qt::RichText);
        about->setOpenExternalLinks(true);
        form_->addWidget(about);
    }
}

void InspectorPanel::addApplicationAudioRows(const QJsonObject& node) {
    form_->addWidget(sectionLabel(tr("Application audio")));
    const QString sourceId = node.value("id").toString();
    ThemeManager& theme = ThemeManager::instance();
    auto* picker = new ApplicationAudioPicker(
        standardApplicationSources(), theme.icon(QStringLiteral("refresh-cw")),
        theme.icon(QStringLiteral("app-window")), theme.icon(QStringLiteral("search")), formHost_);
    picker->setObjectName(QStringLiteral("ApplicationAudio"));
    const QJsonObject values = recordValues(node);
    picker->setIdentity(values.value("application").toObject().value("v").toObject());
    picker->setSource(sourceId, [this, sourceId](const QJsonObject& identity) {
        if (!client_.readers().source(sourceId).isEmpty()) {
            client_.transact(tr("Application"), applicationCommands(sourceId, identity));
        }
    });
    picker->setRule(storedText(values, QStringLiteral("application_mode")),
                    values.value("applications").toObject().value("v").toArray());
    picker->setOnRuleChanged([this, sourceId](const QString& mode, const QJsonArray& apps) {
        if (!client_.readers().source(sourceId).isEmpty()) {
            client_.transact(tr("Applications"), applicationRuleCommands(sourceId, mode, apps));
        }
    });
    form_->addWidget(picker);
    applicationPicker_ = picker;
    // Under the chooser: whether the app's own volume in the system's mixer reaches viewers.
    QFormLayout* block = formBlock(form_);
    FieldRowHooks hooks;
    hooks.commit = [this](const FormField& field, const QJsonValue& shown) {
        setSourceProperty(field.key, typedBool(shown.toBool()),
                          ignoreAppVolumeLabel(shown.toBool()));
    };
    auto* ignore = new FieldRow(ignoreAppVolumeRow(node), hooks, block->parentWidget());
    ignore->widget()->setToolTip(ignore->field().tooltip);
    addRow(block, ignore);
    sourceRows_ << ignore;
    // The capture's state comes with the audio levels, twice a second while the form shows it.
    auto* poll = new QTimer(picker);
    poll->setInterval(500);
    connect(poll, &QTimer::timeout, picker, [this, picker, sourceId] {
        if (applicationPicker_ != picker) {
            return;
        }
        for (const QJsonValue& value : client_.audioLevels()) {
            if (value.toObject().value("source").toString() == sourceId) {
                picker->setStatus(value.toObject());
            }
        }
    });
    poll->start();
}

QString InspectorPanel::itemScene() const {
    const QString scene = client_.readers().editScene();
    QStringList path;
    QString holder;
    if (SceneGeometry(client_.readers(), 0).pathTo(scene, itemId_, &path, &holder, nullptr)) {
        return holder;
    }
    return scene;
}

QList<FormField> InspectorPanel::glideClipForm() const {
    const QString scene = itemScene();
    const QJsonObject item = currentItem();
    return glideRows(moveSettingsOf(client_.readers().scene(scene), itemId_)) +
           clipRows(item, SceneGeometry(client_.readers(), 0).layoutItems(scene));
}

void InspectorPanel::addGlideClipRows() {
    QFormLayout* block = formBlock(form_);
    const auto edit = [this](const FormField& field, const QJsonValue& shown) {
        double bend = 0;
        for (const QPointer<FieldRow>& row : glideClipRows_) {
            if (row && row->field().key == "glide_bend" && row->numberBox()) {
                bend = row->numberBox()->value();
            }
        }
        const QJsonObject settings = moveSettingsOf(client_.readers().scene(itemScene()), itemId_);
        return glideClipEdit(currentItem(), settings, field.key, shown, bend);
    };
    FieldRowHooks hooks;
    hooks.commit = [this, edit](const FormField& field, const QJsonValue& shown) {
        const LayerEdit change = edit(field, shown);
        if (!change.command.isEmpty()) {
            client_.transact(change.label, QJsonArray{change.command}, gestureCoalesceKey(field, change.coalesce));
        }
    };
    hooks.live = [this, edit](const FormField& field, const QJsonValue& shown) {
        const LayerEdit change = edit(field, shown);
        if (!change.command.isEmpty()) {
            client_.transactLive(change.label, QJsonArray{change.command}, gestureCoalesceKey(field, change.coalesce));
        }
    };
    for (const FormField& field : glideClipForm()) {
        auto* row = new FieldRow(field, hooks, block->parentWidget());
        row->widget()->setToolTip(field.tooltip);
        addRow(block, row);
        glideClipRows_ << row;
    }
}

void InspectorPanel::addSourceRows(const QJsonObject& node) {
    capture::CaptureLists& captures = capture::CaptureLists::instance();
    const bool arrived = std::exchange(listsArrived_, false);
    if ((isCaptureSource(node) || isCameraSource(node)) && !arrived) {
        // The list is filled on demand: each new form asks for a fresh listing, which builds the
        // form again once it arrives (a camera's only when its devices differ from those shown).
        captures.refresh();
    }
    devices_ = isDeviceAudioSource(node) ? audioDevices()
               : isCaptureSource(node)   ? captureTargetList(node, captures.lists())
               : isTextLike(node)        ? fontFamilies()
                                         : QJsonArray();
    camera_ = isCameraSource(node) ? cameraLists(node, captures.camerasNow()) : CameraLists();
    if (isReceiverType(node.value("type_id").toString())) {
        addReceiverRows(node);
        return;
    }
    if (node.value("type_id").toString() == "tandra.dynamic") {
        addDynamicRows(node);
        return;
    }
    if (isApplicationAudioSource(node)) {
        addApplicationAudioRows(node);
        return;
    }
    if (isPluginType(node.value("type_id").toString())) {
        form_->addWidget(sectionLabel(tr("Plugin"), QStringLiteral("plugin")));
        form_->addWidget(pluginSourceSection(client_, node.value("id").toString(),
                                             node.value("type_id").toString(), formHost_));
        return;
    }
    const QList<FormField> fields = sourceForm(node, frameHeight(itemId_), devices_, camera_);
    if (fields.isEmpty()) {
        return;
    }
    form_->addWidget(sectionLabel(tr("Source"), QStringLiteral("source")));
    QFormLayout* block = formBlock(form_);
    const QString sourceId = node.value("id").toString();
    const QString itemId = itemId_;
    FieldRowHooks hooks;
    hooks.commit = [this, sourceId](const FormField& field, const QJsonValue& shown) {
        if (field.key == "capture_sound" && isCaptureSource(client_.readers().source(sourceId))) {
            // The capture's own sound gets or loses its mixer channel (a new one is asked about in
            // the mixer); the form is built again from what the core then holds.
            setCaptureSound(client_, sourceId, shown.toBool(), field.label);
            QTimer::singleShot(0, this, [this] { rebuild(); });
            return;
        }
        const SourceEdit edit =
            sourceEdit(sourceId, recordValues(client_.readers().source(sourceId)), field, shown);
        client_.transact(edit.label, edit.commands, gestureCoalesceKey(field, edit.coalesce));
        const bool capture =
            isCaptureSource(client_.readers().source(sourceId)) &&
            (field.key == "display" || field.key == "window" || field.key == "priority");
        const bool camera = isCameraSource(client_.readers().source(sourceId)) &&
                            (field.key == "audio_device" || field.key == "capture_resolution");
        if (field.key == "device" || capture || camera) {
            // The list and its current entry are built again from the committed state (a
            // capture's windows are asked again for the one its target and match now find).
            QTimer::singleShot(0, this, [this] { rebuild(); });
        }
    };
    hooks.live = [this, sourceId](const FormField& field, const QJsonValue& shown) {
        const SourceEdit edit =
            sourceEdit(sourceId, recordValues(client_.readers().source(sourceId)), field, shown);
        client_.transactLive(edit.label, edit.commands, gestureCoalesceKey(field, edit.coalesce));
    };
    // The text goes out with the layer and source it was typed for, even when another layer is
    // shown by the time it leaves.
    hooks.typed = [this, itemId, sourceId](const FormField& field, const QString& text) {
        debounce_->typed(itemId, sourceId, text, field.key);
    };
    hooks.left = [this] { debounce_->flush(); };
    const bool deviceLists = isDeviceAudioSource(node) || isCameraSource(node);
    const bool display = node.value("type_id").toString() == "tandra.display_capture";
    for (const FormField& field : fields) {
        auto* row = new FieldRow(field, hooks, block->parentWidget());
        sourceRows_ << row;
        if (isCaptureSource(node) && field.choices.size() > 0 &&
            (field.key == "display" || field.key == "window")) {
            // The target list and a button that lists the targets again (or, where the desktop's
            // dialog picks, asks it again).
            auto* line = new QWidget(block->parentWidget());
            auto* layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(6);
            layout->addWidget(row->widget(), 1);
            auto* again = new QToolButton(line);
            again->setObjectName(QStringLiteral("RefreshTargets"));
            again->setIcon(ThemeManager::instance().icon(QStringLiteral("refresh-cw")));
            again->setIconSize(QSize(14, 14));
            again->setAutoRaise(true);
            const bool dialog = captures.lists().chooser != 0;
            again->setToolTip(dialog ? (display ? tr("Choose the screen again in the system dialog")
                                                : tr("Choose the window again in the system dialog"))
                              : display ? tr("Look for displays again")
                                        : tr("Look for windows again"));
            const FormField target = field;
            connect(again, &QToolButton::clicked, this, [hooks, target, dialog] {
                if (dialog) {
                    hooks.commit(target, QStringLiteral("@choose"));
                } else {
                    capture::CaptureLists::instance().refresh();
                }
            });
            layout->addWidget(again);
            block->addRow(field.label, line);
            block->setRowVisible(line, !field.hidden);
            continue;
        }
        addRow(block, row);
        if (field.key == QLatin1String("color") && LayerSections::takesFill(node)) {
            sections_.addFill(client_, sourceId, block);
        }
        if (isCaptureSource(node) && field.key == "capture_sound") {
            row->widget()->setObjectName(QStringLiteral("CaptureOwnSound"));
            auto* note = new QLabel(captureSoundNote(), block->parentWidget());
            note->setObjectName(QStringLiteral("Muted"));
            note->setWordWrap(true);
            block->addRow(QString(), note);
            if (node.value("type_id").toString() == "tandra.game_capture" &&
                node.value("audio").isObject()) {
                new CaptureSoundRows(client_, sourceId, block, standardApplicationSources());
            }
        }
        if (deviceLists && (field.key == "device" || field.key == "audio_device")) {
            widenPopup(row->choiceBox());
        }
    }
    if (isCameraSource(node)) {
        addLayoutSizeRow(block, sourceId);
        addCameraStatusRow(block);
    } else if (isCaptureSource(node)) {
        addStatusRow(block);
    } else if (isBrowserSource(node)) {
        addWebPageRows(block);
    }
    if (node.value("type_id").toString() == "tandra.audio_input" && microphonesHidden(devices_)) {
        auto* notice = new QLabel(microphonesHiddenNotice(), block->parentWidget());
        notice->setObjectName(QStringLiteral("MicrophonesHidden"));
        notice->setWordWrap(true);
        notice->setTextFormat(Qt::RichText);
        notice->setOpenExternalLinks(true);
        notice->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        block->addRow(QString(), notice);
    }
    if (isDeviceAudioSource(node)) {
        // What is wrong with the device's sound now, under its Device row.
        SourceStatusLine* status = sourceStatusLine(client_, sourceId, {});
        block->addRow(QString(), status);
        statusLine_ = status;
    }
    if (typeCrops(node.value("type_id").toString())) {
        addCropRows(block, currentItem());
    }
}

void InspectorPanel::addLayoutSizeRow(QFormLayout* block, const QString& sourceId) {
    auto* line = new QWidget(block->parentWidget());
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(line);
    label->setObjectName(QStringLiteral("LayoutSizeLabel"));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setToolTip(tr("Crops and framings on this layer are measured in this size. Whatever "
                         "resolution the card sends is stretched to it, so your layers keep their "
                         "framing when the mode changes."));
    auto* match = new QPushButton(tr("Match picture"), line);
    match->setObjectName(QStringLiteral("MatchPicture"));
    layout->addWidget(label, 1);
    layout->addWidget(match, 0);
    block->addRow(tr("Layout size"), line);
    const auto live = [this, sourceId](QSize* size) {
        return pictureSize_ && pictureSize_(sourceId, size);
    };
    layoutSizeSource_ = sourceId;
    layoutSizeRow_ = new inspector::LayoutSizeRow(
        label, match,
        {[this, sourceId] {
             return inspector::layoutSizeOf(recordValues(client_.readers().source(sourceId)));
         },
         live});
    connect(match, &QPushButton::clicked, this, [this, sourceId, live] {
        QSize size;
        if (!live(&size) || !size.isValid()) {
            return;
        }
        client_.transact(tr("Layout size"),
                         QJsonArray{QJsonObject{
                             {"cmd", "set_property"},
                             {"node", sourceId},
                             {"key", "layout_size"},
                             {"value", typedText(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))}}});
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
}

void InspectorPanel::onLiveSizesChanged(const QString& sourceId) {
    if (layoutSizeRow_ && sourceId == layoutSizeSource_) {
        layoutSizeRow_->update();
    }
    // A picture whose size the renderer learns after the form was built (a web page's first
    // frame, a capture that changed size) gives the layer's Width and Height.
    if (!sizeRows_.isEmpty()) {
        if (const QJsonObject item = currentItem(); !item.isEmpty()) {
            refreshRows(sizeRows_, sizeRows(item, contentSizeOf(item), frameHeight(itemId_)));
        }
    }
}

void InspectorPanel::addCropRows(QFormLayout* block, const QJsonObject& item) {
    const QString id = item.value("id").toString();
    FieldRowHooks hooks;
    hooks.commit = [this, id](const FormField& field, const QJsonValue& shown) {
        client_.transact(field.undoLabel,
                         QJsonArray{cropCommand(findItem(id), field.key.mid(5), shown.toDouble())});
    };
    QHash<QString, FieldRow*> rows;
    for (const FormField& field : cropForm(item)) {
        auto* row = new FieldRow(field, hooks, block->parentWidget());
        if (row->numberBox() != nullptr) {
            row->numberBox()->setAccessibleName(field.label);
        }
        rows.insert(field.key, row);
        cropRows_ << row;
    }
    // Two rows, each edge beside its opposite; each row's fields are what the lock freezes.
    const auto pair = [&](const QString& label, FieldRow* first, FieldRow* second) {
        auto* line = new QWidget(block->parentWidget());
        line->setObjectName(QStringLiteral("CropFields"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(first->widget(), 1);
        layout->addWidget(second->widget(), 1);
        block->addRow(label, line);
    };
    pair(tr("Crop left/right"), rows.value("crop_left"), rows.value("crop_right"));
    pair(tr("Crop top/bottom"), rows.value("crop_top"), rows.value("crop_bottom"));
}

void InspectorPanel::addSoundRows(const QJsonObject& node) {
    if (!hasSoundSettings(node)) {
        return;
    }
    form_->addWidget(sectionLabel(tr("Sound"), QStringLiteral("sound")));
    QFormLayout* block = formBlock(form_);
    const QString id = node.value("id").toString();
    FieldRowHooks hooks;
    hooks.commit = [this, id](const FormField&, const QJsonValue& shown) {
        client_.transact(noAudioLabel(shown.toBool()), noAudioCommands(id, shown.toBool()));
    };
    auto* row = new FieldRow(tandra::noAudioRow(node), hooks, block->parentWidget());
    row->widget()->setToolTip(
        tr("Never give this a mixer slider, a viewer slider or a recording track"));
    addRow(block, row);
    noAudioRow_ = row;
    auto* caption = new QLabel(block->parentWidget());
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setWordWrap(true);
    block->addRow(caption);
    soundCaption_ = caption;
}

void InspectorPanel::addLockNote() {
    auto* note = new QWidget(formHost_);
    note->setObjectName(QStringLiteral("LockNote"));
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(note);
    icon->setPixmap(ThemeManager::instance().icon(QStringLiteral("lock")).pixmap(14, 14));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* caption = new QLabel(note);
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setWordWrap(true);
    row->addWidget(caption, 1);
    auto* unlock = new QPushButton(tr("Unlock"), note);
    unlock->setObjectName(QStringLiteral("LinkButton"));
    unlock->setFlat(true);
    unlock->setAutoDefault(false);
    unlock->setCursor(Qt::PointingHandCursor);
    unlock->setAccessibleName(tr("Unlock"));
    connect(unlock, &QPushButton::clicked, this, &InspectorPanel::unlockLayers);
    row->addWidget(unlock, 0, Qt::AlignTop);
    note->hide();
    form_->addWidget(note);
    lockNote_ = note;
    lockCaption_ = caption;
}

void InspectorPanel::setPlacementLocked(bool locked, const QString& note) {
    // Every field of Layout and Crop moves, sizes or turns the layer: a lock freezes them all.
    for (const QPointer<FieldRow>& row : placementRows_ + sizeRows_ + turnRows_ + cropRows_) {
        if (row && row->widget()) {
            row->widget()->setEnabled(!locked);
        }
    }
    // Reset 3D follows the lock in refreshTurn, where it also needs a turn to reset.
    for (QWidget* button : {static_cast<QWidget*>(placementButtons_), static_cast<QWidget*>(aspectLink_)}) {
        if (button != nullptr) {
            button->setEnabled(!locked);
        }
    }
    if (framings_) {
        framings_->setLocked(locked);
    }
    if (lockCaption_) {
        lockCaption_->setText(note);
    }
    if (lockNote_) {
        lockNote_->setVisible(!note.isEmpty());
    }
}

void InspectorPanel::unlockLayers() {
    const QStringList ids = multiIds_.isEmpty() ? QStringList{itemId_} : multiIds_;
    QJsonArray commands;
    for (const QString& id : ids) {
        if (findItem(id).value("locked").toBool(false)) {
            commands.append(
                QJsonObject{{"cmd", "set_item_locked"}, {"item", id}, {"locked", false}});
        }
    }
    if (commands.isEmpty()) {
        return;
    }
    const int n = static_cast<int>(commands.size());
    client_.transact(n < 2 ? tr("Unlock layer") : tr("Unlock layer (%n layers)", nullptr, n),
                     commands);
}

void InspectorPanel::refresh() {
    const QJsonObject item = currentItem();
    if (item.isEmpty()) {
        return;
    }
    const QJsonObject node = currentNode();
    if (nameField_ && !nameField_->hasFocus()) {
        nameField_->setText(client_.readers().displayName(node.value("id").toString()));
    }
    refreshRows(placementRows_, placementForm({item}, frameHeight(itemId_)));
    refreshRows(sizeRows_, sizeRows(item, contentSizeOf(item), frameHeight(itemId_)));
    refreshTurn(item);
    refreshRows(cropRows_, cropForm(item));
    if (noAudioRow_) {
        noAudioRow_->refresh(tandra::noAudioRow(node));
    }
    if (soundCaption_) {
        const QString caption = tandra::soundCaption(node);
        soundCaption_->setText(caption);
        soundCaption_->setVisible(!caption.isEmpty());
    }
    refreshRows(layerRows_, layerForm({item}));
    if (!glideClipRows_.isEmpty()) {
        refreshRows(glideClipRows_, glideClipForm());
    }
    if (auto* picker = qobject_cast<ApplicationAudioPicker*>(applicationPicker_.data())) {
        picker->setIdentity(
            recordValues(node).value("application").toObject().value("v").toObject());
    }
    if (!outputRows_.isEmpty()) {
        refreshRows(outputRows_, recordingForm(node) + ndiOutputForm(node, true));
    }
    if (isReceiverType(node.value("type_id").toString())) {
        // The senders and channels are asked again: a list changes only when they did.
        refillReceiverLists(0);
    } else if (isApplicationAudioSource(node)) {
        refreshRows(sourceRows_, {ignoreAppVolumeRow(node)});
    } else {
        refreshRows(sourceRows_, sourceForm(node, frameHeight(itemId_), devices_, camera_));
    }
    const bool locked = item.value("locked").toBool(false);
    setPlacementLocked(locked,
                       locked ? tr("Locked: this layer can't be moved or resized.") : QString());
    if (filters_) {
        filters_->refresh();
    }
    refreshLiveStatus();
    // A folded section still says what it holds.
    for (const FoldCaption& caption : foldCaptions(item, node)) {
        folds_->setCaption(caption.key, caption.text);
    }
    sections_.refresh();
    // Rows that changed size or wrapped text fit the form again.
    if (formHost_->sizeHint() != lastHint_ || wrappedHeightsStale(formHost_)) {
        queueRefit();
    }
}

void InspectorPanel::rebuildMulti(const QStringList& ids) {
    multiIds_ = ids;
    formKey_ = QStringLiteral("multi:") + ids.join(',');
    // The name field of one layer's header, read-only: several layers have no one name.
    auto* title = new QLineEdit(tr("%n layers", nullptr, static_cast<int>(ids.size())), formHost_);
    title->setObjectName(QStringLiteral("InspectorName"));
    title->setReadOnly(true);
    form_->addWidget(title);
    QList<QJsonObject> items;
    for (const QString& id : ids) {
        items << findItem(id);
    }
    addPlacementRows(items, ids);
    form_->addWidget(sectionLabel(tr("Layer"), QStringLiteral("layer")));
    addLayerRows(items, ids);
    sections_.addForLayers(client_, ids, form_);
    auto* note = new QLabel(
        tr("Names, framings, source settings, filters and effects stay per layer: pick one "
           "layer to change them."),
        formHost_);
    note->setObjectName(QStringLiteral("Muted"));
    note->setWordWrap(true);
    form_->addWidget(note);
    form_->addStretch(1);
    refreshMulti();
}

void InspectorPanel::refreshMulti() {
    if (multiIds_.isEmpty()) {
        return;
    }
    QList<QJsonObject> items;
    for (const QString& id : multiIds_) {
        items << findItem(id);
    }
    refreshRows(placementRows_, placementForm(items, frameHeight(multiIds_.value(0))));
    refreshRows(layerRows_, layerForm(items));
    sections_.refresh();
    int lockedCount = 0;
    for (const QJsonObject& item : items) {
        lockedCount += item.value("locked").toBool(false) ? 1 : 0;
    }
    if (lockedCount == items.size()) {
        setPlacementLocked(true, tr("Locked: these layers can't be moved or resized."));
    } else if (lockedCount > 0) {
        setPlacementLocked(false, tr("Locked: %n of these layers can't be moved or resized.",
                                     nullptr, lockedCount));
    } else {
        setPlacementLocked(false, QString());
    }
}

}  // namespace tandra

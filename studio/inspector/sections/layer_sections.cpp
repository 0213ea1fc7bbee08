#include "inspector/sections/layer_sections.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "inspector/sections/blur_box_section.h"
#include "inspector/sections/look_section.h"
#include "inspector/sections/slideshow_section.h"

namespace tandra {

void LayerSections::addForLayer(CoreClient& core, const QJsonObject& item, QVBoxLayout* form) {
    auto* look = new LookSection(core, item.value("id").toString());
    look->setProperty("inspectorFoldKey", QStringLiteral("look"));
    look_ = look;
    form->addWidget(look);
    auto* transitions = new LayerTransitionsSection(core, item.value("id").toString());
    transitions->setProperty("inspectorFoldKey", QStringLiteral("show-hide"));
    transitions_ = transitions;
    form->addWidget(transitions);
    transitions->refresh();
    const QJsonObject content = item.value("content").toObject();
    const QString shown = content.value("kind").toString() == QLatin1String("scene")
                              ? content.value("scene").toString()
                              : content.value("source").toString();
    const QString type = core.readers().source(shown).value("type_id").toString();
    if (type == QLatin1String("tandra.blur_box")) {
        auto* blur = new BlurBoxSection(core, shown);
        blur_ = blur;
        form->addWidget(blur);
    } else if (type == QLatin1String("tandra.slideshow")) {
        auto* slideshow = new SlideshowSection(core, shown);
        slideshow_ = slideshow;
        form->addWidget(slideshow);
    } else if (type == QLatin1String("tandra.timer")) {
        auto* timer = new TimerSection(core, shown);
        timer_ = timer;
        form->addWidget(timer);
    } else if (type == QLatin1String("tandra.visualizer")) {
        auto* visualizer = new VisualizerSection(core, shown);
        visualizer_ = visualizer;
        form->addWidget(visualizer);
    } else if (type == QLatin1String("tandra.media")) {
        auto* row = new QWidget;
        auto* rowForm = new QFormLayout(row);
        rowForm->setContentsMargins(0, 0, 0, 0);
        auto* media = new MediaControls(shown, media_hooks_);
        rowForm->addRow(QCoreApplication::translate("tandra::MediaControls", "Playback"), media);
        media_ = media;
        form->addWidget(row);
    } else if (type == QLatin1String("tandra.chat")) {
        auto* chat = new ChatOverlaySection(core, shown);
        chatOverlay_ = chat;
        form->addWidget(chat);
    } else if (type == QLatin1String("tandra.input_overlay")) {
        auto* overlay = new InputOverlaySection(core, shown);
        inputOverlay_ = overlay;
        form->addWidget(overlay);
    } else if (type == QLatin1String("tandra.switcher")) {
        auto* switcher = new SwitcherSection(core, shown);
        switcher_ = switcher;
        form->addWidget(switcher);
    } else if (type == QLatin1String("tandra.aurora")) {
        auto* aurora = new AuroraSection(core, shown, aurora_probe_);
        aurora_ = aurora;
        form->addWidget(aurora);
    } else if (type == QLatin1String("tandra.clip_wall")) {
        auto* wall = new ClipWallSection(core, shown);
        clipWall_ = wall;
        form->addWidget(wall);
    }
    if (type == QLatin1String("tandra.text") || type == QLatin1String("tandra.timer") ||
        type == QLatin1String("tandra.image")) {
        // Its fold header: the label folds the section below it.
        auto* heading = new QLabel(
            QCoreApplication::translate("tandra::NeonSignSection", "Neon sign").toUpper());
        heading->setObjectName(QStringLiteral("SectionLabel"));
        heading->setProperty("inspectorFoldKey", QStringLiteral("neon"));
        form->addWidget(heading);
        auto* neon = new NeonSignSection(&core, shown);
        neon_ = neon;
        form->addWidget(neon);
    }
    if (!shown.isEmpty()) {
        auto* effects = new EffectsSection(core, shown, render_);
        effects->setProperty("inspectorFoldKey", QStringLiteral("effects"));
        effects_ = effects;
        form->addWidget(effects);
    }
}

void LayerSections::addForLayers(CoreClient& core, const QStringList& ids, QVBoxLayout* form) {
    if (ids.isEmpty()) {
        return;
    }
    auto* look = new LookSection(core, ids.first());
    look->setProperty("inspectorFoldKey", QStringLiteral("look"));
    look->setSelection(ids);
    look_ = look;
    form->addWidget(look);
    auto* transitions = new LayerTransitionsSection(core, ids.first());
    transitions->setProperty("inspectorFoldKey", QStringLiteral("show-hide"));
    transitions_ = transitions;
    form->addWidget(transitions);
    transitions->setSelection(ids);
}

void LayerSections::addForText(CoreClient& core, const QString& sourceId, QPlainTextEdit* words,
                               QVBoxLayout* form) {
    auto* text = new TextSection(core, sourceId, words);
    text_ = text;
    form->addWidget(text);
}

bool LayerSections::takesFill(const QJsonObject& source) {
    const QString type = source.value("type_id").toString();
    return type == QLatin1String("tandra.color") || type == QLatin1String("tandra.text") ||
           type == QLatin1String("tandra.timer") || type == QLatin1String("tandra.visualizer");
}

void LayerSections::addFill(CoreClient& core, const QString& sourceId, QFormLayout* block) {
    auto* fill = new FillEditor(&core, sourceId, block->parentWidget());
    fill_ = fill;
    block->addRow(QCoreApplication::translate("tandra::InspectorPanel", "Fill"), fill);
    fill->refresh();
}

void LayerSections::refresh() {
    if (fill_) {
        fill_->refresh();
    }
    if (look_) {
        look_->refresh();
    }
    if (effects_) {
        effects_->refresh();
    }
    if (transitions_) {
        transitions_->refresh();
    }
    if (blur_) {
        blur_->refresh();
    }
    if (slideshow_) {
        slideshow_->refresh();
    }
    if (timer_) {
        timer_->refresh();
    }
    if (text_) {
        text_->refresh();
    }
    if (visualizer_) {
        visualizer_->refresh();
    }
    if (aurora_) {
        aurora_->refresh();
    }
    if (clipWall_) {
        clipWall_->refresh();
    }
    if (neon_) {
        neon_->refresh();
    }
    if (switcher_) {
        switcher_->refresh();
    }
    if (inputOverlay_) {
        inputOverlay_->refresh();
    }
    if (chatOverlay_) {
        chatOverlay_->refresh();
    }
}

void LayerSections::flush() {
    if (timer_) {
        timer_->flush();
    }
    if (text_) {
        text_->flush();
    }
}

void LayerSections::mediaChanged(const QString& sourceId) {
    if (media_ && media_->sourceId() == sourceId) {
        media_->refresh();
    }
}

void LayerSections::clear() {
    look_ = nullptr;
    effects_ = nullptr;
    blur_ = nullptr;
    slideshow_ = nullptr;
    timer_ = nullptr;
    text_ = nullptr;
    visualizer_ = nullptr;
    media_ = nullptr;
    aurora_ = nullptr;
    clipWall_ = nullptr;
    fill_ = nullptr;
    neon_ = nullptr;
    switcher_ = nullptr;
    inputOverlay_ = nullptr;
    chatOverlay_ = nullptr;
    transitions_ = nullptr;
}

}  // namespace tandra

#pragma once
// The sections the inspector builds for the shown layer beside its own rows (the corners and
// border of a layer, for one layer or several; the effect of its source; a blur box's, a
// slideshow's or a timer's settings), which it refreshes after every change of the snapshot and
// drops at the next rebuild.

#include <QJsonObject>
#include <QPointer>
#include <QStringList>

#include "inspector/sections/aurora/aurora_section.h"
#include "inspector/sections/blur_box_section.h"
#include "inspector/sections/chat_overlay/chat_overlay_section.h"
#include "inspector/sections/clip_wall/clip_wall_section.h"
#include "inspector/sections/effect_previews.h"
#include "inspector/sections/effects_section.h"
#include "inspector/sections/input_overlay/input_overlay_section.h"
#include "inspector/sections/look_section.h"
#include "inspector/sections/media_controls.h"
#include "inspector/sections/neon/neon_sign_section.h"
#include "inspector/sections/slideshow_section.h"
#include "inspector/sections/switcher/switcher_section.h"
#include "inspector/sections/text_section.h"
#include "inspector/sections/timer_section.h"
#include "inspector/sections/transitions/layer_transitions_section.h"
#include "inspector/sections/visualizer_section.h"
#include "looks/fill_editor.h"

class QFormLayout;
class QPlainTextEdit;
class QVBoxLayout;

namespace tandra {

class CoreClient;

class LayerSections {
  public:
    // The sections of one layer, added to `form`.
    void addForLayer(CoreClient& core, const QJsonObject& item, QVBoxLayout* form);
    // The sections that edit several layers at once, for the first of `ids` and all of them.
    void addForLayers(CoreClient& core, const QStringList& ids, QVBoxLayout* form);
    // The section of a text source, after the inspector's own rows and its box of the words.
    void addForText(CoreClient& core, const QString& sourceId, QPlainTextEdit* words,
                    QVBoxLayout* form);
    // The "Fill" row of a colour, text or timer source, under its "Color" row in `block`.
    void addFill(CoreClient& core, const QString& sourceId, QFormLayout* block);
    static bool takesFill(const QJsonObject& source);
    void refresh();
    // What was typed into a section and not yet sent goes out now, for the source it was typed
    // for (before the form is torn down).
    void flush();
    // Forgets the sections; the form's teardown destroys them.
    void clear();

    // What draws the effect tiles' pictures (the preview's thumbnails); none draws none.
    void setThumbnailRenderer(ThumbnailRenderer render) { render_ = std::move(render); }
    // What the playback controls of a media source ask and steer (the preview's players); none
    // leaves them waiting for air.
    void setMediaHooks(MediaHooks hooks) { media_hooks_ = std::move(hooks); }
    // What tells the aurora section the colours it glows with now (the preview's renderer).
    void setAuroraProbe(AuroraProbe probe) { aurora_probe_ = std::move(probe); }
    // The player of that source changed: its controls read its status again.
    void mediaChanged(const QString& sourceId);

    LookSection* look() const { return look_; }
    EffectsSection* effects() const { return effects_; }
    BlurBoxSection* blurBox() const { return blur_; }
    SlideshowSection* slideshow() const { return slideshow_; }
    TimerSection* timer() const { return timer_; }
    TextSection* text() const { return text_; }
    VisualizerSection* visualizer() const { return visualizer_; }
    MediaControls* media() const { return media_; }
    AuroraSection* aurora() const { return aurora_; }
    ClipWallSection* clipWall() const { return clipWall_; }
    FillEditor* fill() const { return fill_; }
    NeonSignSection* neon() const { return neon_; }
    SwitcherSection* switcher() const { return switcher_; }
    InputOverlaySection* inputOverlay() const { return inputOverlay_; }
    ChatOverlaySection* chatOverlay() const { return chatOverlay_; }
    LayerTransitionsSection* transitions() const { return transitions_; }

  private:
    ThumbnailRenderer render_;
    MediaHooks media_hooks_;
    AuroraProbe aurora_probe_;
    QPointer<LookSection> look_;
    QPointer<EffectsSection> effects_;
    QPointer<BlurBoxSection> blur_;
    QPointer<SlideshowSection> slideshow_;
    QPointer<TimerSection> timer_;
    QPointer<TextSection> text_;
    QPointer<VisualizerSection> visualizer_;
    QPointer<MediaControls> media_;
    QPointer<AuroraSection> aurora_;
    QPointer<ClipWallSection> clipWall_;
    QPointer<FillEditor> fill_;
    QPointer<NeonSignSection> neon_;
    QPointer<SwitcherSection> switcher_;
    QPointer<InputOverlaySection> inputOverlay_;
    QPointer<ChatOverlaySection> chatOverlay_;
    QPointer<LayerTransitionsSection> transitions_;
};

}  // namespace tandra

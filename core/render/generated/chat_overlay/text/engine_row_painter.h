#pragma once
// The overlay layer's row painter over the renderer's text engine: rows laid out and card texts
// shaped by the engine, pictures from the chat picture cache. The engine is borrowed for the
// painter's lifetime; nothing else may use it meanwhile.

#include "chat/chat_images.h"
#include "render/generated/chat_overlay/rows/chat_row.h"
#include "render/generated/chat_overlay/text/card_text_runs.h"
#include "render/generated/chat_overlay/text/engine_row_layout.h"

namespace tandra::chat_overlay {

class EngineRowPainter final : public RowPainter {
  public:
    EngineRowPainter(render::TextEngine& engine, chat::ChatImages& images)
        : layout_(engine), text_(engine), painter_(layout_, text_, images) {}

    RowPicture chat_row(const ChatEvent& event, const ChatOverlaySettings& settings, bool featured,
                        float scale) override {
        return painter_.chat_row(event, settings, featured, scale);
    }
    std::optional<CardRaster> card_design(const ChatEvent& event, const json::Value& design,
                                          uint32_t width, float scale,
                                          std::string_view font_family) override {
        return painter_.card_design(event, design, width, scale, font_family);
    }
    CardRaster place_card(const ChatEvent& event, const ChatOverlaySettings& settings,
                          PlaceCard place) override {
        return painter_.place_card(event, settings, place);
    }

  private:
    EngineRowTextLayout layout_;
    EngineCardText text_;
    OverlayRowPainter painter_;
};

}  // namespace tandra::chat_overlay

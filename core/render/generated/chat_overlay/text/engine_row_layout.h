#pragma once
// Rows laid out by the text engine. Every span is shaped as a run of its own, so a stranger's
// name with direction marks reorders nothing outside itself and cannot pass for another row;
// the runs stand left to right in span order and break into lines at spaces.

#include <cstddef>
#include <vector>

#include "render/generated/chat_overlay/rows/chat_row.h"
#include "render/lettering/text_engine/text_layout.h"

namespace tandra::chat_overlay {

// One shaped piece of a span placed on a line; pictures have no shaping.
struct PlacedRowPiece {
    size_t span = 0;
    size_t line = 0;
    float x = 0;                               // from the text origin, after alignment
    float advance = 0;                         // what it takes of the line
    float baseline_shift = 0;                  // the piece's baseline inside its line
    std::optional<render::TextLayout> shaped;  // absent for a picture's placeholder
    Rgba8 colour{};
};

struct PlacedRowLine {
    float top = 0;
    float height = 0;
    float width = 0;  // without trailing blanks
};

struct PlacedRow {
    std::vector<PlacedRowLine> lines;
    std::vector<PlacedRowPiece> pieces;  // line by line, left to right
};

// A picture's placeholder is not shaped: it takes exactly (width + gap) x the font size.
PlacedRow place_row_text(render::TextEngine& engine, const std::vector<RowSpan>& spans,
                         const RowTextRequest& request);

// Widths, heights, picture boxes and glyph pixels of a placed row.
LaidOutText laid_out_text(render::TextEngine& engine, const PlacedRow& row);

class EngineRowTextLayout : public RowTextLayout {
  public:
    explicit EngineRowTextLayout(render::TextEngine& engine) : engine_(engine) {}
    LaidOutText lay_out(const std::vector<RowSpan>& spans, const RowTextRequest& request) override;

  private:
    render::TextEngine& engine_;
};

}  // namespace tandra::chat_overlay

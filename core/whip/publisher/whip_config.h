#pragma once
// What a WHIP publication is started with. The publisher's thread owns it and may drop the
// extra layers for the rest of the publication when the server takes one quality only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/stream/card/network_choice.h"

namespace tandra::whip {

struct WhipLayerRate {
    uint32_t kbps = 0;
};

// Asked for the current bearer token before every request.
class WhipTokenSource {
  public:
    virtual ~WhipTokenSource() = default;
    virtual std::optional<std::string> current_token() = 0;
};

struct WhipConfig {
    std::string endpoint;     // an http or https URL
    std::string client_text;  // handed unchanged to the exchange and the teardown
    // Quality layers beyond the base encode, in the sink's order; the last ones go first.
    std::vector<WhipLayerRate> extra_layers{};
    std::optional<std::string> token{};
    // The destination's own preferred and backup card; none: the studio's choice.
    std::optional<output::stream::NetworkChoice> card_setting{};
    std::shared_ptr<WhipTokenSource> token_source{};
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frame_rate = 0;  // 0 counts as 1
    uint32_t base_kbps = 0;
    bool audio = true;
};

// The token source's token when there is a source, else the fixed token.
std::optional<std::string> current_whip_token(const WhipConfig& config);

}  // namespace tandra::whip

#include "whip/publisher/whip_config.h"

namespace tandra::whip {

std::optional<std::string> current_whip_token(const WhipConfig& config) {
    if (config.token_source) {
        return config.token_source->current_token();
    }
    return config.token;
}

}  // namespace tandra::whip

// The graphics card, network card, update and raw-transaction methods.

#include "control/catalog/method_groups.h"

namespace tandra::control::catalog_methods {

MethodEntry gpu_draw_on_method() {
    return {
        .id = "gpu.draw_on",
        .name = "Draw scenes on",
        .description =
            "Chooses the graphics card Studio draws its scenes on (Settings › Graphics cards), "
            "apart from the one it encodes on: auto (what Studio picks itself) or a card. Applies "
            "at once when nothing is streaming or recording (the preview, the virtual camera and a "
            "replay buffer hold their picture for about a second while it moves), else as soon as "
            "the stream and recording have stopped. Studio keeps the choice; a card that's gone "
            "later is drawn on as auto, said once.",
        .group = "Graphics cards",
        .params =
            {
                {.name = "card",
                 .kind = kinds::GraphicsCard{},
                 .required = true,
                 .description = "auto, or the card: its key from the gpus topic (pci:05:00.0), or "
                                "its name when only one card has it.",
                 .choices = "gpus"},
            },
        .state = StateLink{.topic = "gpus",
                           .field = "draw_on",
                           .shape = "string",
                           .description = "auto, or the chosen card's key."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry gpu_encode_on_method() {
    return {
        .id = "gpu.encode_on",
        .name = "Encode on",
        .description =
            "Chooses the graphics card whose hardware encoder (NVENC, AMD AMF, Intel Quick Sync, "
            "VA-API) every stream and recording encodes with (Settings › Graphics cards), apart "
            "from the card that draws: auto (the first hardware encoder that opens, where its "
            "driver puts it), software (x264 on the CPU) or a card. Applies to each stream and "
            "recording started from then on; ones running keep their encoder. A destination set to "
            "its own encoder keeps it.",
        .group = "Graphics cards",
        .params =
            {
                {.name = "card",
                 .kind = kinds::GraphicsCard{},
                 .required = true,
                 .description = "auto, software, or the card: its key from the gpus topic "
                                "(pci:05:00.0), or its name when only one card has it.",
                 .choices = "gpus"},
            },
        .state = StateLink{.topic = "gpus",
                           .field = "encode_on",
                           .shape = "string",
                           .description = "auto, software, or the chosen card's key."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry network_stream_on_method() {
    return {
        .id = "network.stream_on",
        .name = "Stream on network card",
        .description =
            "Chooses the network card every stream goes out on (Settings › Advanced › Network "
            "cards), and a backup for when it's unplugged, gone or without an address: for two "
            "internet connections on two cards. auto (the default) is the system's default "
            "network. Each stream connection reads the choice as it opens: a change applies from "
            "its next connection (a reconnect, or the next Go Live), and a connection that's up is "
            "never cut. When the preferred card comes back, streams move to it at their next "
            "reconnect. A card that can't be used is never a reason a stream doesn't go out: it "
            "falls back to the backup, then to the system's default network, and says why. RTMP, "
            "RTMPS, WHIP and Quillet honor it; SRT follows the system's default network for now "
            "(the stream says so).",
        .group = "Network cards",
        .params =
            {
                {.name = "card",
                 .kind = kinds::NetworkCard{},
                 .required = false,
                 .description =
                     "auto, or the card to stream on: its key from the network topic, or its name.",
                 .choices = "network"},
                {.name = "backup",
                 .kind = kinds::NetworkCard{},
                 .required = false,
                 .description = "none, or the card to fall back to: its key or its name.",
                 .choices = "network"},
            },
        .state = StateLink{.topic = "network",
                           .field = "preferred",
                           .shape = "string",
                           .description = "auto, or the chosen card's key."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry update_check_method() {
    return {
        .id = "update.check",
        .name = "Check for updates",
        .description =
            "Asks Studio's update channel whether there's a newer Studio, as Check for updates in "
            "the Help menu does, and returns once it knows. Nothing is downloaded.",
        .group = "Updates",
        .state = StateLink{.topic = "update",
                           .field = "available",
                           .shape = "bool",
                           .description = "On while an update is on offer."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry update_install_method() {
    return {
        .id = "update.install",
        .name = "Install update",
        .description =
            "Downloads the update on offer and checks its signature and checksum, ready to restart "
            "into, as Update now does. Refused while live, recording or keeping a replay buffer: "
            "updates never start then. With restart, Studio restarts into the new version once "
            "it's ready.",
        .group = "Updates",
        .params =
            {
                {.name = "restart",
                 .kind = kinds::Bool{},
                 .required = false,
                 .default_value = ParamDefault{false},
                 .description =
                     "Restart Studio into the update once it's downloaded and verified."},
            },
        .state =
            StateLink{.topic = "update",
                      .field = "state",
                      .shape = "string",
                      .description = "idle, checking, available, downloading, ready or error."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry raw_transaction_method() {
    return {
        .id = "raw.transaction",
        .name = "Raw request",
        .description =
            "The escape hatch: commits scene-model commands as one transaction, all or nothing, "
            "exactly as Studio's own panels do (see the model's command reference). Changes made "
            "this way aren't undo steps.",
        .group = "Advanced",
        .params =
            {
                {.name = "commands",
                 .kind = kinds::Json{},
                 .required = true,
                 .description = "The commands, as a JSON array."},
                {.name = "label",
                 .kind = kinds::Text{200},
                 .required = false,
                 .description = "A name for the change."},
            },
        .controllers = {ControllerKind::key},
    };
}

}  // namespace tandra::control::catalog_methods

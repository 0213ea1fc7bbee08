#include "model/commands/command_error.h"

#include <utility>

namespace tandra {

CommandError::CommandError() = default;
CommandError::CommandError(const CommandError& other) = default;
CommandError::CommandError(CommandError&& other) noexcept = default;
CommandError& CommandError::operator=(const CommandError& other) = default;
CommandError& CommandError::operator=(CommandError&& other) noexcept = default;
CommandError::~CommandError() = default;

bool operator==(const CommandError& a, const CommandError& b) {
    return static_cast<const CommandError::variant&>(a) ==
           static_cast<const CommandError::variant&>(b);
}

namespace {

using namespace command_errors;

struct DisplayText {
    std::string operator()(const UnknownNode& e) const { return "no node " + uuid_text(e.node); }
    std::string operator()(const InLibrary& e) const { return e.message; }
    std::string operator()(const DuplicateId& e) const {
        return "a node with id " + uuid_text(e.node) + " already exists";
    }
    std::string operator()(const InvalidName& e) const { return "invalid name: " + e.reason; }
    std::string operator()(const NameTaken& e) const {
        return "the name \"" + e.name + "\" is already used";
    }
    std::string operator()(const NotNamed&) const {
        return "that node can't be renamed or doesn't have a name";
    }
    std::string operator()(const Cycle&) const {
        return "placing that scene there would put a scene inside itself";
    }
    std::string operator()(const PlacementLocked&) const {
        return "this item fills the canvas and can't be moved or resized (unlock it under "
               "Advanced)";
    }
    std::string operator()(const WrongKind& e) const { return "that node isn't a " + e.kind; }
    std::string operator()(const ValueOutOfRange& e) const {
        return "value out of range: " + e.limit;
    }
    std::string operator()(const AspectPolicyRequired&) const {
        return "changing the aspect ratio needs a policy (keep centered, stretch or anchor to "
               "edges)";
    }
    std::string operator()(const NoLayout&) const {
        return "this scene has no layout for that canvas";
    }
    std::string operator()(const LastScene&) const { return "the last scene can't be deleted"; }
    std::string operator()(const Internal&) const {
        return "internal commands can't be sent by clients";
    }
    std::string operator()(const DividerHasNoLayout&) const {
        return "a divider is only for organizing; it has no position or picture";
    }
    std::string operator()(const LayoutExists&) const {
        return "this scene already has a layout for that canvas";
    }
    std::string operator()(const CanvasExists&) const {
        return "there is already a vertical canvas";
    }
    std::string operator()(const MainCanvasFixed&) const {
        return "the main canvas is always on and always shows the program";
    }
    std::string operator()(const FrontEndOnly&) const {
        return "only the Studio window itself can send that command";
    }
};

}  // namespace

std::string_view command_error_tag(const CommandError& error) {
    return json::variant_words<CommandError>[error.index()];
}

std::string command_error_text(const CommandError& error) {
    return std::visit(DisplayText{}, error);
}

// The document writer fails only beyond the nesting limit, which this flat object never reaches.
json::Value command_error_json(const CommandError& error) {
    Result<json::Value> value = json::to_document(error);
    return value ? std::move(*value) : json::Value();
}

CommandError to_command_error(NameError error) {
    return InvalidName{std::string(name_error_text(error))};
}

}  // namespace tandra

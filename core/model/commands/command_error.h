#pragma once
// Why an edit command, and with it its transaction, was refused: one display text for people and
// one JSON form with a stable tag for programs.

#include <concepts>
#include <string>
#include <string_view>
#include <variant>

#include "base/uuid.h"
#include "json/record.h"
#include "json/value.h"
#include "model/records/values/name.h"

namespace tandra {

namespace command_errors {

// The command names a node id that is not in the collection.
struct UnknownNode {
    Uuid node;
    friend bool operator==(const UnknownNode&, const UnknownNode&) = default;
};
// A rule of a Dynamic Source library was broken; the text is the whole message.
struct InLibrary {
    std::string message;
    friend bool operator==(const InLibrary&, const InLibrary&) = default;
};
// The command would create a node with an id another node already has.
struct DuplicateId {
    Uuid node;
    friend bool operator==(const DuplicateId&, const DuplicateId&) = default;
};
// A name was refused; the text says why.
struct InvalidName {
    std::string reason;
    friend bool operator==(const InvalidName&, const InvalidName&) = default;
};
// The name in use, as the user gave it (a plain text: it need not be a valid Name).
struct NameTaken {
    std::string name;
    friend bool operator==(const NameTaken&, const NameTaken&) = default;
};
struct NotNamed {
    friend bool operator==(const NotNamed&, const NotNamed&) = default;
};
struct Cycle {
    friend bool operator==(const Cycle&, const Cycle&) = default;
};
struct PlacementLocked {
    friend bool operator==(const PlacementLocked&, const PlacementLocked&) = default;
};
// The kind the node would have to be, as words completing "that node isn't a ".
struct WrongKind {
    std::string kind;
    friend bool operator==(const WrongKind&, const WrongKind&) = default;
};
// A short sentence naming the limit or the fault.
struct ValueOutOfRange {
    std::string limit;
    friend bool operator==(const ValueOutOfRange&, const ValueOutOfRange&) = default;
};
struct AspectPolicyRequired {
    friend bool operator==(const AspectPolicyRequired&, const AspectPolicyRequired&) = default;
};
struct NoLayout {
    friend bool operator==(const NoLayout&, const NoLayout&) = default;
};
struct LastScene {
    friend bool operator==(const LastScene&, const LastScene&) = default;
};
// A client sent one of the commands only the core may send.
struct Internal {
    friend bool operator==(const Internal&, const Internal&) = default;
};
struct DividerHasNoLayout {
    friend bool operator==(const DividerHasNoLayout&, const DividerHasNoLayout&) = default;
};
struct LayoutExists {
    friend bool operator==(const LayoutExists&, const LayoutExists&) = default;
};
struct CanvasExists {
    friend bool operator==(const CanvasExists&, const CanvasExists&) = default;
};
struct MainCanvasFixed {
    friend bool operator==(const MainCanvasFixed&, const MainCanvasFixed&) = default;
};
// Another sender than the front end sent a command kept for the user's own hand.
struct FrontEndOnly {
    friend bool operator==(const FrontEndOnly&, const FrontEndOnly&) = default;
};

template <std::same_as<UnknownNode> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::node);
}
template <std::same_as<InLibrary> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::message);
}
template <std::same_as<DuplicateId> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::node);
}
template <std::same_as<InvalidName> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::reason);
}
template <std::same_as<NameTaken> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::name);
}
template <std::same_as<WrongKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::kind);
}
template <std::same_as<ValueOutOfRange> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::limit);
}

}  // namespace command_errors

// The order of the alternatives is fixed: it is the variant's number.
struct CommandError
    : std::variant<command_errors::UnknownNode, command_errors::InLibrary,
                   command_errors::DuplicateId, command_errors::InvalidName,
                   command_errors::NameTaken, command_errors::NotNamed, command_errors::Cycle,
                   command_errors::PlacementLocked, command_errors::WrongKind,
                   command_errors::ValueOutOfRange, command_errors::AspectPolicyRequired,
                   command_errors::NoLayout, command_errors::LastScene, command_errors::Internal,
                   command_errors::DividerHasNoLayout, command_errors::LayoutExists,
                   command_errors::CanvasExists, command_errors::MainCanvasFixed,
                   command_errors::FrontEndOnly> {
    using variant::variant;

    // Out of line (command_error.cpp): the variant's own copy, move and comparison, built in
    // each file that copies or compares an error, instantiated every alternative's in each.
    CommandError();
    CommandError(const CommandError& other);
    CommandError(CommandError&& other) noexcept;
    CommandError& operator=(const CommandError& other);
    CommandError& operator=(CommandError&& other) noexcept;
    ~CommandError();

    // As the variant compares: the same alternative with equal details.
    friend bool operator==(const CommandError& a, const CommandError& b);
};

// {"error": tag} and, for the seven alternatives with a detail, "detail": the id or the text.
// A detail-less alternative has no "detail" member at all (not null).
template <std::same_as<CommandError> Self>
constexpr auto describe(json::As<Self>) {
    using namespace command_errors;
    return json::adjacently_tagged<Self>(
        "CommandError", "error", "detail",
        json::newtype_variant<UnknownNode>("unknown_node", "UnknownNode"),
        json::newtype_variant<InLibrary>("in_library", "InLibrary"),
        json::newtype_variant<DuplicateId>("duplicate_id", "DuplicateId"),
        json::newtype_variant<InvalidName>("invalid_name", "InvalidName"),
        json::newtype_variant<NameTaken>("name_taken", "NameTaken"),
        json::unit_variant<NotNamed>("not_named", "NotNamed"),
        json::unit_variant<Cycle>("cycle", "Cycle"),
        json::unit_variant<PlacementLocked>("placement_locked", "PlacementLocked"),
        json::newtype_variant<WrongKind>("wrong_kind", "WrongKind"),
        json::newtype_variant<ValueOutOfRange>("value_out_of_range", "ValueOutOfRange"),
        json::unit_variant<AspectPolicyRequired>("aspect_policy_required", "AspectPolicyRequired"),
        json::unit_variant<NoLayout>("no_layout", "NoLayout"),
        json::unit_variant<LastScene>("last_scene", "LastScene"),
        json::unit_variant<Internal>("internal", "Internal"),
        json::unit_variant<DividerHasNoLayout>("divider_has_no_layout", "DividerHasNoLayout"),
        json::unit_variant<LayoutExists>("layout_exists", "LayoutExists"),
        json::unit_variant<CanvasExists>("canvas_exists", "CanvasExists"),
        json::unit_variant<MainCanvasFixed>("main_canvas_fixed", "MainCanvasFixed"),
        json::unit_variant<FrontEndOnly>("front_end_only", "FrontEndOnly"));
}

// The snake_case tag, e.g. "name_taken".
std::string_view command_error_tag(const CommandError& error);

// The text shown to people: a lower-case sentence without a final full stop; ids in the
// 36-character lower-case form, details inserted unchanged (a name's quotation marks unescaped).
std::string command_error_text(const CommandError& error);

// The JSON form as an object value, so that as text its members stand in key order:
// {"detail":"Main","error":"name_taken"}.
json::Value command_error_json(const CommandError& error);

// A name refused inside an edit command: invalid_name with the refusal's display text.
CommandError to_command_error(NameError error);

}  // namespace tandra

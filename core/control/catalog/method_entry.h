#pragma once
// The remote-control method catalog: one entry per request method clients call, with its title,
// help, group, parameters and their kinds and limits, the state value that shows its effect, the
// controls it suits and whether it is destructive; and each record's listing form. Every text is
// a constant of the program; building the catalog allocates only its lists.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "json/value.h"

namespace tandra::control {

// What a parameter's value is, with its limits. Kinds up to `NetworkCard` name a studio object;
// the rest are plain values.
namespace param_kinds {
struct Scene {
    bool operator==(const Scene&) const = default;
};
struct Layer {
    bool operator==(const Layer&) const = default;
};
struct Filter {
    bool operator==(const Filter&) const = default;
};
struct AudioInput {
    bool operator==(const AudioInput&) const = default;
};
struct AudioGroup {
    bool operator==(const AudioGroup&) const = default;
};
struct Source {
    bool operator==(const Source&) const = default;
};
struct TextSource {
    bool operator==(const TextSource&) const = default;
};
struct WebSource {
    bool operator==(const WebSource&) const = default;
};
struct MediaSource {
    bool operator==(const MediaSource&) const = default;
};
struct Automation {
    bool operator==(const Automation&) const = default;
};
struct Destination {
    bool operator==(const Destination&) const = default;
};
struct Collection {
    bool operator==(const Collection&) const = default;
};
struct GraphicsCard {
    bool operator==(const GraphicsCard&) const = default;
};
struct NetworkCard {
    bool operator==(const NetworkCard&) const = default;
};
struct Choice {
    std::vector<std::string_view> options = {};
    bool operator==(const Choice&) const = default;
};
struct ChoiceList {
    std::vector<std::string_view> options = {};
    bool operator==(const ChoiceList&) const = default;
};
struct Text {
    std::optional<uint32_t> max_length = std::nullopt;
    bool operator==(const Text&) const = default;
};
struct TextList {
    std::optional<uint32_t> max_items = std::nullopt;
    bool operator==(const TextList&) const = default;
};
struct Number {
    double min = 0;
    double max = 0;
    std::optional<std::string_view> unit = std::nullopt;
    bool operator==(const Number&) const = default;
};
struct Integer {
    int64_t min = 0;
    int64_t max = 0;
    std::optional<std::string_view> unit = std::nullopt;
    bool operator==(const Integer&) const = default;
};
struct Bool {
    bool operator==(const Bool&) const = default;
};
struct Json {
    bool operator==(const Json&) const = default;
};
}  // namespace param_kinds

// In the kinds' fixed order; the index is the kind's tag.
using ParamKind =
    std::variant<param_kinds::Scene, param_kinds::Layer, param_kinds::Filter,
                 param_kinds::AudioInput, param_kinds::AudioGroup, param_kinds::Source,
                 param_kinds::TextSource, param_kinds::WebSource, param_kinds::MediaSource,
                 param_kinds::Automation, param_kinds::Destination, param_kinds::Collection,
                 param_kinds::GraphicsCard, param_kinds::NetworkCard, param_kinds::Choice,
                 param_kinds::ChoiceList, param_kinds::Text, param_kinds::TextList,
                 param_kinds::Number, param_kinds::Integer, param_kinds::Bool, param_kinds::Json>;

// The kind's name in the listing ("scene" ... "json").
std::string_view param_kind_word(const ParamKind& kind);
// Whether the kind names a studio object (a scene ... a network card).
bool names_studio_object(const ParamKind& kind);

// A text or a boolean.
using ParamDefault = std::variant<std::string_view, bool>;

struct ParamSpec {
    std::string_view name = {};
    ParamKind kind = param_kinds::Json{};
    bool required = false;
    std::optional<ParamDefault> default_value = std::nullopt;
    std::string_view description = {};
    // The state topic a client offers values from ("scenes", "layers" ...).
    std::optional<std::string_view> choices = std::nullopt;
    bool operator==(const ParamSpec&) const = default;
};

// Where a method's effect shows in the state topics.
struct StateLink {
    std::string_view topic = {};
    std::optional<std::string_view> map = std::nullopt;
    std::optional<std::string_view> key_param = std::nullopt;
    std::optional<std::string_view> field = std::nullopt;
    std::optional<std::string_view> equals_param = std::nullopt;
    std::optional<std::string_view> index_param = std::nullopt;
    std::string_view shape = {};  // "bool", "string", "number", "any" or "object"
    std::string_view description = {};
    bool operator==(const StateLink&) const = default;
};

enum class ControllerKind : uint8_t { key = 0, dial = 1, display = 2 };

struct MethodEntry {
    std::string_view id = {};
    std::string_view name = {};
    std::string_view description = {};
    std::string_view group = {};
    std::vector<ParamSpec> params = {};
    std::optional<StateLink> state = std::nullopt;
    std::vector<ControllerKind> controllers = {};
    bool destructive = false;
    bool operator==(const MethodEntry&) const = default;
};

inline constexpr size_t method_count = 131;

// Every method in the catalog's listing order, built afresh on each call.
std::vector<MethodEntry> method_catalog();
// The entry whose id equals `id` byte for byte (case-sensitive, no trimming).
std::optional<MethodEntry> find_method(std::string_view id);

// The ids of the methods without a required parameter, in listing order: the ones a control
// surface can fire as a plain hotkey.
std::vector<std::string_view> hotkey_method_ids();

// The listing forms; members in ascending byte order like every object.
json::Value method_entry_to_json(const MethodEntry& entry);
json::Value param_spec_to_json(const ParamSpec& spec);
json::Value state_link_to_json(const StateLink& link);
json::Value controller_kind_to_json(ControllerKind kind);
json::Value param_default_to_json(const ParamDefault& value);

}  // namespace tandra::control

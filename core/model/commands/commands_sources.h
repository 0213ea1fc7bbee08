#pragma once
// Commands that make a source, rename nodes, keep aliases and set a source's settings.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/alias_entry.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/name.h"
#include "model/records/values/name_json.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"

namespace tandra {

namespace commands {

// ---- Sources, names and aliases ----

// A new source; the id is chosen by the sender.
struct CreateSource {
    Uuid id;
    std::string type_id;
    std::string name;  // checked by the command, so a plain text here
    PropertyBag props;
    std::optional<AudioSettings> audio;
    friend bool operator==(const CreateSource&, const CreateSource&) = default;
};
template <std::same_as<CreateSource> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("id", &C::id), json::required("type_id", &C::type_id),
                        json::required("name", &C::name), json::defaulted("props", &C::props),
                        json::optional_defaulted("audio", &C::audio));
}

// Renames a source, scene or canvas.
struct Rename {
    Uuid id;
    std::string name;
    friend bool operator==(const Rename&, const Rename&) = default;
};
template <std::same_as<Rename> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id), json::required("name", &Self::name));
}

// Forgets the earlier names `name` stands for in one name space.
struct ClearAlias {
    Namespace name_space;  // "namespace"
    std::string name;
    friend bool operator==(const ClearAlias&, const ClearAlias&) = default;
};
template <std::same_as<ClearAlias> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("namespace", &Self::name_space),
                        json::required("name", &Self::name));
}

// Internal: sets a node's name as it is, without the name rules or aliases.
struct SetNameRaw {
    Uuid id;
    Name name;
    friend bool operator==(const SetNameRaw&, const SetNameRaw&) = default;
};
template <std::same_as<SetNameRaw> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id), json::required("name", &Self::name));
}

// Internal: removes the entries under the keys of `remove`, then stores those of `add`.
struct ReplaceAliases {
    std::vector<AliasEntry> remove;
    std::vector<AliasEntry> add;
    friend bool operator==(const ReplaceAliases&, const ReplaceAliases&) = default;
};
template <std::same_as<ReplaceAliases> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("remove", &Self::remove), json::required("add", &Self::add));
}

// Internal: the names a layer's content had before it was replaced; empty removes the entry.
struct SetReplacedNames {
    Uuid item;
    std::vector<std::string> names;
    friend bool operator==(const SetReplacedNames&, const SetReplacedNames&) = default;
};
template <std::same_as<SetReplacedNames> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item), json::required("names", &Self::names));
}

// ---- Source settings ----

// Sets one property of a source; an absent value removes it.
struct SetProperty {
    Uuid node;
    std::string key;
    std::optional<Value> value;
    friend bool operator==(const SetProperty&, const SetProperty&) = default;
};
template <std::same_as<SetProperty> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("node", &Self::node), json::required("key", &Self::key),
                        json::optional("value", &Self::value));
}

// Sets a text layer's text and lets it type itself in from character `shown` on.
struct TypeText {
    Uuid source;
    std::string text;
    uint32_t shown = 0;
    uint32_t duration_ms = 0;
    std::optional<int64_t> started_ms;  // none: now
    friend bool operator==(const TypeText&, const TypeText&) = default;
};
template <std::same_as<TypeText> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("source", &C::source), json::required("text", &C::text),
        json::defaulted("shown", &C::shown), json::required("duration_ms", &C::duration_ms),
        json::optional_defaulted("started_ms", &C::started_ms));
}

// Ends a typing run; one that names an earlier run's start is ignored.
struct FinishTyping {
    Uuid source;
    std::optional<int64_t> started_ms;
    friend bool operator==(const FinishTyping&, const FinishTyping&) = default;
};
template <std::same_as<FinishTyping> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(
        json::required("source", &Self::source),
        json::optional_defaulted("started_ms", &Self::started_ms));
}

}  // namespace commands

}  // namespace tandra

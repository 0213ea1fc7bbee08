#pragma once
// Commands that make a source, rename nodes, keep aliases and set a source's settings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/base.h"
#include "json/json.h"
#include "model/alias_entry.h"
#include "model/audio_settings.h"
#include "model/name.h"
#include "model/name_json.h"
#include "model/property_bag.h"
#include "model/property_value.h"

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
constexpr auto describe(json::As<CreateSource>) {
    using C = CreateSource;
    return json::fields(json::required("id", &C::id), json::required("type_id", &C::type_id),
                        json::required("name", &C::name),
                        json::defaulted("props", &C::props),
                        json::optional_defaulted("audio", &C::audio).omit_when(json::when_none));
}

// Renames a source, scene or canvas.
struct Rename {
    Uuid id;
    std::string name;
    friend bool operator==(const Rename&, const Rename&) = default;
};
constexpr auto describe(json::As<Rename>) {
    return json::fields(json::required("id", &Rename::id), json::required("name", &Rename::name));
}

// Forgets the earlier names `name` stands for in one name space.
struct ClearAlias {
    Namespace name_space;  // "namespace"
    std::string name;
    friend bool operator==(const ClearAlias&, const ClearAlias&) = default;
};
constexpr auto describe(json::As<ClearAlias>) {
    return json::fields(json::required("namespace", &ClearAlias::name_space),
                        json::required("name", &ClearAlias::name));
}

// Internal: sets a node's name as it is, without the name rules or aliases.
struct SetNameRaw {
    Uuid id;
    Name name;
    friend bool operator==(const SetNameRaw&, const SetNameRaw&) = default;
};
constexpr auto describe(json::As<SetNameRaw>) {
    return json::fields(json::required("id", &SetNameRaw::id),
                        json::required("name", &SetNameRaw::name));
}

// Internal: removes the entries under the keys of `remove`, then stores those of `add`.
struct ReplaceAliases {
    std::vector<AliasEntry> remove;
    std::vector<AliasEntry> add;
    friend bool operator==(const ReplaceAliases&, const ReplaceAliases&) = default;
};
constexpr auto describe(json::As<ReplaceAliases>) {
    return json::fields(json::required("remove", &ReplaceAliases::remove),
                        json::required("add", &ReplaceAliases::add));
}

// Internal: the names a layer's content had before it was replaced; empty removes the entry.
struct SetReplacedNames {
    Uuid item;
    std::vector<std::string> names;
    friend bool operator==(const SetReplacedNames&, const SetReplacedNames&) = default;
};
constexpr auto describe(json::As<SetReplacedNames>) {
    return json::fields(json::required("item", &SetReplacedNames::item),
                        json::required("names", &SetReplacedNames::names));
}


// ---- Source settings ----

// Sets one property of a source; an absent value removes it.
struct SetProperty {
    Uuid node;
    std::string key;
    std::optional<Value> value;
    friend bool operator==(const SetProperty&, const SetProperty&) = default;
};
constexpr auto describe(json::As<SetProperty>) {
    return json::fields(json::required("node", &SetProperty::node),
                        json::required("key", &SetProperty::key),
                        json::optional_defaulted("value", &SetProperty::value)
                            .omit_when(json::when_none));
}

// Sets a text layer's text and lets it type itself in from character `shown` on.
struct TypeText {
    Uuid source;
    std::string text;
    uint32_t shown = 0;
    uint32_t duration_ms = 0;
    std::optional<uint64_t> started_ms;  // none: now
    friend bool operator==(const TypeText&, const TypeText&) = default;
};
constexpr auto describe(json::As<TypeText>) {
    using C = TypeText;
    return json::fields(json::required("source", &C::source), json::required("text", &C::text),
                        json::defaulted("shown", &C::shown),
                        json::required("duration_ms", &C::duration_ms),
                        json::optional_defaulted("started_ms", &C::started_ms)
                            .omit_when(json::when_none));
}

// Ends a typing run; one that names an earlier run's start is ignored.
struct FinishTyping {
    Uuid source;
    std::optional<uint64_t> started_ms;
    friend bool operator==(const FinishTyping&, const FinishTyping&) = default;
};
constexpr auto describe(json::As<FinishTyping>) {
    return json::fields(json::required("source", &FinishTyping::source),
                        json::optional_defaulted("started_ms", &FinishTyping::started_ms)
                            .omit_when(json::when_none));
}

}  // namespace commands

}  // namespace tandra

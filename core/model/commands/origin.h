#pragma once
// `Origin`: who sent an edit. Tagged by "kind". The front end's own edits, remote clients' edits
// and imports leave undo steps; automations', plug-ins' and the core's are committed without one.

#include <concepts>
#include <string>
#include <variant>

#include "base/uuid.h"
#include "json/record.h"

namespace tandra {

namespace origins {

// The desktop front end.
struct Ui {
    friend bool operator==(const Ui&, const Ui&) = default;
};
// A remote-control client, by the name it gave.
struct Api {
    std::string client;
    friend bool operator==(const Api&, const Api&) = default;
};
// The automation rule that ran.
struct Automation {
    Uuid rule;
    friend bool operator==(const Automation&, const Automation&) = default;
};
// A plug-in, by its id.
struct Plugin {
    std::string id;
    friend bool operator==(const Plugin&, const Plugin&) = default;
};
// An import of another program's collection.
struct Import {
    friend bool operator==(const Import&, const Import&) = default;
};
// The core itself.
struct System {
    friend bool operator==(const System&, const System&) = default;
};
// An import the user started from the front end; undoable like the front end's own edits.
struct UiImport {
    friend bool operator==(const UiImport&, const UiImport&) = default;
};

template <std::same_as<Api> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("client", &Self::client));
}
template <std::same_as<Automation> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("rule", &Self::rule));
}
template <std::same_as<Plugin> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}

}  // namespace origins

// The alternatives' order is the declaration order of the tags.
struct Origin : std::variant<origins::Ui, origins::Api, origins::Automation, origins::Plugin,
                             origins::Import, origins::System, origins::UiImport> {
    using variant::variant;
};

template <std::same_as<Origin> Self>
constexpr auto describe(json::As<Self>) {
    using namespace origins;
    return json::internally_tagged<Self>(
        "Origin", "kind", json::unit_variant<Ui>("ui", "Ui"),
        json::struct_variant<Api>("api", "Api"),
        json::struct_variant<Automation>("automation", "Automation"),
        json::struct_variant<Plugin>("plugin", "Plugin"),
        json::unit_variant<Import>("import", "Import"),
        json::unit_variant<System>("system", "System"),
        json::unit_variant<UiImport>("ui_import", "UiImport"));
}

// Whether an edit from this sender is recorded in the undo history.
constexpr bool origin_keeps_undo(const Origin& origin) {
    return std::holds_alternative<origins::Ui>(origin) ||
           std::holds_alternative<origins::Api>(origin) ||
           std::holds_alternative<origins::Import>(origin) ||
           std::holds_alternative<origins::UiImport>(origin);
}

}  // namespace tandra

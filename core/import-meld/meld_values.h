#pragma once
// Readers of the values of a Meld Studio session export. A number is any JSON number taken as a
// double, a flag only true or false, a text only a string; a member of another type counts as
// missing, so every reader here answers its default for it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/records/values/property_value.h"
#include "model/records/values/rgba.h"

namespace tandra {
struct ModelState;
}

namespace tandra::meld {

// The member of an object, else none (also for a value that is not an object).
const json::Value* member(const json::Value& value, std::string_view key);
std::optional<double> number_of(const json::Value* value);  // any JSON number, finite or not
std::optional<double> finite_number(const json::Value& value, std::string_view key);
bool has_finite_number(const json::Value& value, std::string_view key);
std::optional<bool> flag(const json::Value& value, std::string_view key);
// A JSON integer that fits 64 signed bits; a floating number is none.
std::optional<int64_t> whole_number(const json::Value& value, std::string_view key);
const std::string* text_member(const json::Value& value, std::string_view key);
std::string text_or(const json::Value& value, std::string_view key, std::string_view fallback);
// The "name" when it is a text that is not only white space (kept untrimmed), else `fallback`.
std::string name_or(const json::Value& value, std::string_view fallback);
const json::Array* array_member(const json::Value& value, std::string_view key);

// The kind: the text after the last "/" of "/meta/sceneObjectSourceName", else empty.
std::string meld_object_kind(const json::Value& object);
// The member "id" of an object when it is a text.
std::optional<std::string> meld_object_id(const json::Value& value);

// An object's "x", "y" (finite, else 0), "width" and "height" (finite and above 0, else 0).
struct MeldFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};
MeldFrame read_meld_frame(const json::Value& object);

// "#RRGGBB" (opaque) or "#AARRGGBB", white space around it allowed; none for anything else.
std::optional<Rgba> parse_meld_color(std::string_view text);

// A file address of the session as a path here: "file://" taken off, "%" escapes decoded,
// invalid UTF-8 replaced, and the slash before a drive letter dropped.
std::string file_address_to_path(std::string_view address);

// Halves away from zero, limited to the unsigned 32-bit range (not a number gives 0).
uint32_t round_to_u32(double value);

// Every layer of the list by its text "id"; a later layer with the same id wins.
using LayerIndex = std::unordered_map<std::string, const json::Value*>;
void index_meld_layers(LayerIndex& index, const std::vector<const json::Value*>& layers);

// Each element of `items`, and after each the elements of its "childItems", depth first.
void collect_meld_objects(const json::Value* items, std::vector<const json::Value*>& list);

// The "id" texts of the objects of kind "Group", in the order of the list.
std::vector<std::string> meld_group_ids(const std::vector<const json::Value*>& objects);

// The ids of the table's node references that name a scene or source the collection holds, in
// the table's order (not defined: callers sort); a reference to no node, or to a node the
// collection doesn't hold, is passed over.
std::vector<Uuid> existing_node_refs(const std::unordered_map<std::string, PropertyNodeRef>& table,
                                     const ModelState& model);

// Each character that is not an ASCII letter or digit becomes one "_".
std::string sanitize_type_word(std::string_view text);

// The "type" texts of the entries whose "enabled" is not false, in order.
std::vector<std::string> enabled_entry_types(const json::Value* list);

// "<count> <name>" per entry, in the tally's order; each text in double quotes.
std::vector<std::string> counted_names_list(const std::map<std::string, uint64_t>& tally);
std::vector<std::string> quoted_names_list(const std::vector<std::string>& names);
std::string join(const std::vector<std::string>& texts, std::string_view separator);

// A Markdown text as the plain text a text source draws.
std::string markdown_to_plain_text(std::string_view text);

}  // namespace tandra::meld

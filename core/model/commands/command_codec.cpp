// The command codec: its table holds every alternative's word and the record tables compiled
// beside the records' headers (commands_*.cpp), so this file builds no record's codec itself.
// Reading and writing behave exactly as the description's own table-driven codec does.
#include <array>
#include <cstddef>
#include <fmt/format.h>
#include <optional>
#include <tuple>
#include <utility>

#include "json/record_described.h"
#include "json/record_tagged_body.h"
#include "model/commands/command.h"
#include "model/commands/command_alternatives.h"
#include "model/commands/command_body.h"
#include "model/commands/command_record_ops.h"
#include "model/commands/command_tags.h"

namespace tandra {

namespace {

constexpr size_t alternative_count = std::variant_size_v<CommandVariant>;

template <size_t I>
void* emplace_at(void* command) {
    return emplace_command_record(*static_cast<Command*>(command), I);
}

template <size_t I>
const void* record_at(const void* command) {
    return command_record(*static_cast<const Command*>(command), I);
}

size_t index_of(const void* command) {
    return static_cast<const Command*>(command)->index();
}

// One entry per alternative, by index.
#define TANDRA_COMMAND_TABLE(Record) &command_records::table<commands::Record>,
constexpr std::array record_tables{TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_TABLE)};
#undef TANDRA_COMMAND_TABLE

template <size_t I>
json::AlternativeEntry alternative_entry() {
    using Desc = std::tuple_element_t<I, decltype(json::DescOf<Command>::variants)>;
    static_assert(Desc::form == json::VariantForm::fields, "every command is a struct variant");
    constexpr const auto& desc = std::get<I>(json::description_of<Command>.variants);
    json::AlternativeEntry e;
    e.word = desc.word;
    e.name = desc.name;
    e.form = Desc::form;
    e.record = &record_tables[I]();
    e.emplace = &emplace_at<I>;
    e.get = &record_at<I>;
    return e;
}

// Built on first use: the record tables live in other files, so their addresses are not
// constants here.
const json::TaggedTable& command_table() {
    static const auto alternatives = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<json::AlternativeEntry, alternative_count>{alternative_entry<I>()...};
    }(std::make_index_sequence<alternative_count>{});
    static const json::TaggedTable table = [] {
        constexpr const auto& desc = json::description_of<Command>;
        json::TaggedTable t;
        t.name = desc.name;
        t.tag = desc.tag;
        t.content = desc.content;
        t.tagging = json::DescOf<Command>::tagging;
        t.alternatives = alternatives;
        t.words = json::variant_words<Command>;
        t.index_of = &index_of;
        return t;
    }();
    return table;
}

// The place in the variant of the command at `tag` of the protocol's words.
std::optional<size_t> variant_of_tag(size_t tag) {
    static const auto places = [] {
        std::array<std::optional<size_t>, command_tag_count> out{};
        for (size_t i = 0; i < command_tag_count; ++i) {
            out[i] = json::find_word(json::variant_words<Command>, command_tags()[i]);
        }
        return out;
    }();
    return tag < places.size() ? places[tag] : std::nullopt;
}

}  // namespace

json::Read<void> read_command_body(size_t index, json::Cursor& body, Command& out) {
    return json::read_tagged_body(index, body, &out, command_table());
}

}  // namespace tandra

namespace tandra::json {

// The tag is matched against the protocol's words, wherever a command is read: a refused word is
// told those words (never the core's undo-only one), and a tag given as a number counts in them.
Read<void> Codec<Command>::read(Cursor& in, Command& out) {
    const TaggedTable& t = command_table();
    Hold hold;
    TaggedSplit split = TRY(in.split_tagged(t.tag, command_tags(), hold, t.name));
    const std::optional<size_t> built = variant_of_tag(split.index);
    if (!built) {
        return std::unexpected(in.fail(ReadError{
            fmt::format("the command `{}` is not yet readable", command_tags()[split.index])}));
    }
    Cursor body(split.body);
    Read<void> r = read_command_body(*built, body, out);
    if (!r) {
        // A body read from text was buffered: its errors take the position past the object.
        return std::unexpected(in.fail(std::move(r).error()));
    }
    in.end_tagged();
    return {};
}

Result<void> Codec<Command>::write_compact(CompactWriter& w, const Command& v) {
    return write_tagged_compact(w, &v, command_table());
}

Result<Value> Codec<Command>::write_document(DocWriter& w, const Command& v) {
    return write_tagged_document(w, &v, command_table());
}

}  // namespace tandra::json

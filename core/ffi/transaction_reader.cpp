#include "ffi/transaction_reader.h"

#include <expected>
#include <fmt/format.h>
#include <string_view>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "ffi/command_tags.h"
#include "json/read_error.h"
#include "json/record_buffered_cursor.h"
#include "json/record_describe.h"
#include "json/record_cursor.h"
#include "json/record_described.h"
#include "json/record_io.h"
#include "json/record_words.h"
#include "json/record_writer.h"
#include "json/value.h"
#include "model/commands/command.h"
#include "model/commands/command_body.h"
#include "model/commands/command_read_options.h"
#include "model/edit/edit_transaction.h"
#include "model/commands/origin.h"

namespace tandra {
namespace {

// A command read against the full word table rather than the words the variant has so far.
struct CommandRequest {
    Command command;
};

struct TransactionRequest {
    std::string label;
    Origin origin;
    std::vector<CommandRequest> commands;
    std::optional<std::string> coalesce;
};

}  // namespace
}  // namespace tandra

namespace tandra::json {

template <>
struct Codec<tandra::CommandRequest> {
    template <typename In>
    static Read<void> read(In& in, tandra::CommandRequest& out) {
        constexpr const auto& desc = description_of<tandra::Command>;
        Hold hold;
        TaggedSplit split =
            TRY(in.split_tagged(desc.tag, tandra::command_tags(), hold, desc.name));
        std::string_view word = tandra::command_tags()[split.index];
        std::optional<size_t> built = find_word(variant_words<tandra::Command>, word);
        if (!built) {
            return std::unexpected(in.fail(
                ReadError{fmt::format("the command `{}` is not yet readable", word)}));
        }
        Cursor body_in(split.body);
        Read<void> body = tandra::read_command_body(*built, body_in, out.command);
        if (!body) {
            return std::unexpected(in.fail(std::move(body).error()));
        }
        in.end_tagged();
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const tandra::CommandRequest& v) {
        return Codec<tandra::Command>::write_compact(w, v.command);
    }
    static Result<Value> write_document(DocWriter& w, const tandra::CommandRequest& v) {
        return Codec<tandra::Command>::write_document(w, v.command);
    }
};

}  // namespace tandra::json

namespace tandra {
namespace {

// Named as the model's record, so that its messages read "struct Transaction".
constexpr auto describe(json::As<TransactionRequest>) {
    using T = TransactionRequest;
    return json::record("Transaction", json::required("label", &T::label),
                        json::required("origin", &T::origin),
                        json::required("commands", &T::commands),
                        json::optional_defaulted("coalesce", &T::coalesce)
                            .omit_when(json::when_none))
        .with_options(command_read_options);
}

}  // namespace

std::expected<Transaction, json::ReadError> read_transaction(std::string_view text) {
    TransactionRequest request = TRY(json::read_text<TransactionRequest>(text));
    Transaction out{std::move(request.label), std::move(request.origin), {},
                    std::move(request.coalesce)};
    out.commands.reserve(request.commands.size());
    for (CommandRequest& c : request.commands) {
        out.commands.push_back(std::move(c.command));
    }
    return out;
}

}  // namespace tandra

#include "chat/orbisk/orbisk_text_parts.h"

#include <algorithm>
#include <array>

#include "base/percent_encoding.h"
#include "base/unicode.h"
#include "chat/emote_store.h"
#include "json/text_reader.h"

namespace tandra::chat {

namespace {

// 7TV's global emotes, which the service shows when they are typed bare.
constexpr std::array<std::string_view, 65> global_seventv_emote_ids{
    "01F6MZGCNG000255K4X1K7NTHR", "01F6MQ33FG000FFJ97ZB8MWV52", "01F6N31ETR0004P7N4A9PKS5X9",
    "01F6ME7ADR0000WDA7ERT9H30R", "01F6NACCD80006SZ7ZW5FMWKWK", "01F00Z3A9G0007E4VV006YKSK9",
    "01F5VW2TKR0003RCV2Z6JBHCST", "01F6MXJD8R000F76KNAAV5HDGD", "01F6MDFCSR0000WDA7ERT623YT",
    "01EZPG1FN80001SNAW00ADK2DY", "01F6FTE8B80008E39HFFQJ7MWS", "01FCX95ZG80009QXBMY7YYTVBJ",
    "01F6NMMEER00015NVG2J8ZH77N", "01FF3R5C30000FF5VVCKV49G6J", "01F8G9MDAR0009YQPYZYCKHYKQ",
    "01F61B1440000991F7SWQNMVX7", "01F7M225F8000AWSXNQ65M4PKG", "01F6RD7B88000B4N55W5NS55R7",
    "01GDDQVMH000038Q48APH8VE3Q", "01F6QV6G8R0000TEKRM6BFG0Z3", "01GBFAYKGR000FWWN7MDZZ8XQN",
    "01F6NET6G00009JYTB75QDKV1S", "01G4ZGET1R0003SYTMXJ2SQCGP", "01EZY967K0000CYST6006V20T8",
    "01EZTCN91800012PTN006Q50PR", "01GK4EW2AG0004SH49XX2J74KJ", "01F6Q92RGG000A6S4F82D85T0B",
    "01F6NF001G00044EM07K5E6WYK", "01F6NPHCN0000BEKN8ZXWQNSDC", "01F6Q76NN80005589X3BDK9CN1",
    "01F6NPFQXG000AAS5FM9Q6GVCC", "01EZTD6KQ800012PTN006Q50PV", "01F6M3N17G000B5V5G2M2RYJN7",
    "01F6NHAQMR00015NVG2J8J00CX", "01GF1Y2Q5G0000BGNJSP34TQRD", "01F78CHJ2G0005TDSTZFBDGMK4",
    "01FD0HZD2G0009QXBMY7YYTYK3", "01FA5X897G0007FCCDBQ9R010G", "01F63S8FHG000C5JJ7RZAXN6F1",
    "01EZPJCXQ8000C438200A44F38", "01F7CTADRG000351ERP2WA0ME9", "01F6WP22CR0004YCK11WAVZHEW",
    "01GA4TYKW0000EN50T4AGZ0CK8", "01GN5QQ1X8000C0QTR0C8JV0GR", "01F6SJ6CNR000F2AC3SMEG1HB5",
    "01F6NMEF1R000AAS5FM9QEG8S3", "01GQ3WPTDR000300KQF1J7PFF8", "01F6N2GFVR000F76KNAAVCSDGX",
    "01F6Q09DJR00015Y8FNQBDEPQK", "01FAJRZBRR0002R979W3KES4A1", "01F6QZESK8000ATZXMPM5KMFNF",
    "01F779KZC8000D25DGAC8PTX5Q", "01F6NTA4X80007X1R6PNS21T6E", "01F6NPP6YG00013ACMMJP3W06V",
    "01F6NTBCYG000B70V1XA8K6W4P", "01F6Q045KR0005589X3BDQHRAY", "01G9N52F28000D5R8HGE37V31V",
    "01F010G3WG0007E4VV006YKSKP", "01F5YCPHCR000ARAYB43QJ1YM9", "01F6NNF9TR000AAS5FM9Q2GWZS",
    "01F6MMZW3R00012ZP6HJJ38G2E", "01GNDAV6R8000ASVTS4W77SX5G", "01EZPGMA6G00047EF100A1SBTF",
    "01FNSSG3T8000EJT2EVEY3FBSY", "01G1GXCR380004YN3NKDRR9QHD",
};

constexpr std::chrono::milliseconds resolve_time_limit{3000};

// The length of the white-space character at `at`, 0 when there is none.
size_t space_length_at(std::string_view text, size_t at) {
    size_t next = at;
    const std::optional<char32_t> c = decode_utf8_at(text, next);
    return c && is_white_space(*c) ? next - at : 0;
}

bool is_boundary_byte(char c) {
    return is_emote_boundary_char(static_cast<unsigned char>(c));
}

// The tokens of a text (runs without white space) with the white space before each.
template <typename Visit>
void for_each_token(std::string_view text, Visit visit) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t space_start = at;
        while (at < text.size()) {
            const size_t n = space_length_at(text, at);
            if (n == 0) {
                break;
            }
            at += n;
        }
        const size_t token_start = at;
        while (at < text.size() && space_length_at(text, at) == 0) {
            size_t next = at;
            decode_utf8_at(text, next);
            at = std::max(next, at + 1);
        }
        visit(text.substr(space_start, token_start - space_start),
              text.substr(token_start, at - token_start));
    }
}

struct TokenCore {
    size_t lead = 0;        // boundary characters before the core
    std::string_view core;  // the token without boundary characters at its ends
};

TokenCore token_core(std::string_view token) {
    size_t lead = 0;
    while (lead < token.size() && is_boundary_byte(token[lead])) {
        ++lead;
    }
    size_t end = token.size();
    while (end > lead && is_boundary_byte(token[end - 1])) {
        --end;
    }
    return {lead, token.substr(lead, end - lead)};
}

bool colon_form(std::string_view core) {
    return core.size() >= 3 && core.front() == ':' && core.back() == ':';
}

std::string_view without_colons(std::string_view core) {
    while (!core.empty() && core.front() == ':') {
        core.remove_prefix(1);
    }
    while (!core.empty() && core.back() == ':') {
        core.remove_suffix(1);
    }
    return core;
}

std::string_view without_colons_and_boundaries(std::string_view token) {
    const auto strip = [](char c) { return c == ':' || is_boundary_byte(c); };
    while (!token.empty() && strip(token.front())) {
        token.remove_prefix(1);
    }
    while (!token.empty() && strip(token.back())) {
        token.remove_suffix(1);
    }
    return token;
}

std::optional<chat_parts::Emote> catalog_emote(const OrbiskEmoteCatalog::View& view,
                                               std::string_view code, bool colons) {
    if (const CatalogEmote* own = view.index_emote(code)) {
        chat_parts::Emote emote;
        emote.code = std::string(code);
        emote.url = own->url;
        emote.animated = own->animated;
        return emote;
    }
    const OrbiskSevenTvEmote* relayed = view.seventv_emote(code);
    if (relayed == nullptr || (!colons && !is_global_seventv_emote_id(relayed->id))) {
        return std::nullopt;
    }
    chat_parts::Emote emote;
    emote.code = std::string(code);
    emote.url = relayed->url2x;
    emote.animated = relayed->animated;
    emote.source = relayed->artist ? "7TV \u00b7 " + *relayed->artist : std::string("7TV");
    emote.scales = {relayed->url1x, relayed->url2x};
    return emote;
}

}  // namespace

bool is_emote_boundary_char(char32_t c) {
    switch (c) {
        case U'.': case U',': case U'!': case U'?': case U';': case U'(': case U')':
        case U'[': case U']': case U'{': case U'}': case U'"': case U'\'': case U'`':
            return true;
        default:
            return false;
    }
}

bool is_global_seventv_emote_id(std::string_view id) {
    return std::ranges::find(global_seventv_emote_ids, id) != global_seventv_emote_ids.end();
}

std::vector<ChatPart> orbisk_text_parts(std::string_view text, const OrbiskEmoteCatalog& catalog) {
    return catalog.read([&](const OrbiskEmoteCatalog::View& view) {
        std::vector<ChatPart> parts;
        if (text.empty()) {
            return parts;
        }
        if (view.empty()) {
            parts.push_back(chat_parts::Text{std::string(text)});
            return parts;
        }
        std::string pending;
        for_each_token(text, [&](std::string_view space, std::string_view token) {
            pending += space;
            if (token.empty()) {
                return;
            }
            const TokenCore core = token_core(token);
            const std::string_view code = without_colons(core.core);
            std::optional<chat_parts::Emote> emote =
                code.size() >= 2 ? catalog_emote(view, code, colon_form(core.core)) : std::nullopt;
            if (!emote) {
                pending += token;
                return;
            }
            pending += token.substr(0, core.lead);
            if (!pending.empty()) {
                parts.push_back(chat_parts::Text{std::move(pending)});
                pending.clear();
            }
            parts.push_back(std::move(*emote));
            pending += token.substr(core.lead + core.core.size());
        });
        if (!pending.empty()) {
            parts.push_back(chat_parts::Text{std::move(pending)});
        }
        return parts;
    });
}

std::vector<ChatPart> emote_parts_for_message(ChatPlatform platform, std::string_view channel,
                                              std::string_view text,
                                              const ServiceEmoteStore* emotes,
                                              const OrbiskEmoteCatalog& catalog) {
    switch (platform) {
        case ChatPlatform::orbisk:
            return orbisk_text_parts(text, catalog);
        case ChatPlatform::twitch:
        case ChatPlatform::kick:
        case ChatPlatform::youtube: {
            std::vector<ChatPart> parts{chat_parts::Text{std::string(text)}};
            return emotes != nullptr ? emotes->resolve_emotes_in_parts(platform, channel,
                                                                      std::move(parts))
                                     : parts;
        }
        default:
            if (text.empty()) {
                return {};
            }
            return {chat_parts::Text{std::string(text)}};
    }
}

void resolve_unknown_orbisk_emotes(std::string_view text, OrbiskEmoteCatalog& catalog) {
    std::optional<std::string> base;
    std::vector<std::string> codes;
    catalog.read([&](const OrbiskEmoteCatalog::View& view) {
        base = view.base();
        if (!base) {
            return 0;
        }
        for_each_token(text, [&](std::string_view, std::string_view token) {
            if (!colon_form(token_core(token).core)) {
                return;
            }
            const std::string code(without_colons_and_boundaries(token));
            if (code.size() >= 2 && view.index_emote(code) == nullptr &&
                view.seventv_emote(code) == nullptr && !view.unresolved(code) &&
                std::ranges::find(codes, code) == codes.end()) {
                codes.push_back(code);
            }
        });
        return 0;
    });
    if (!base || codes.empty()) {
        return;
    }
    std::string joined;
    for (const std::string& code : codes) {
        joined += (joined.empty() ? ":" : ",:") + percent_encoded(code) + ":";
    }
    ApiRequest request;
    request.address = *base + "/api/emotes/resolve?codes=" + joined;
    request.time_limit = resolve_time_limit;
    auto answer = api_call(request, catalog.road());
    if (!answer || answer->status >= 400 || answer->too_large) {
        return;  // asked again with the next message that holds them
    }
    auto document = json::parse_json_value(answer->body);
    if (document) {
        catalog.store_resolved(*document, codes);
    }
}

std::optional<std::string> orbisk_seventv_send_text(std::string_view code,
                                                    const OrbiskEmoteCatalog& catalog) {
    if (catalog.find_index_emote(code)) {
        return std::nullopt;
    }
    const std::optional<OrbiskSevenTvEmote> relayed = catalog.find_seventv_emote(code);
    if (!relayed) {
        return std::nullopt;
    }
    return is_global_seventv_emote_id(relayed->id) ? std::string(code)
                                                   : ":" + std::string(code) + ":";
}

}  // namespace tandra::chat

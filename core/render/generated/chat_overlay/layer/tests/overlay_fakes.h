#pragma once
// Stand-ins for the chat bus, the picture cache, the emote data and the row painter, so the
// layer can be driven frame by frame.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chat/chat_bus_reader.h"
#include "chat/chat_images.h"
#include "render/generated/chat_overlay/layer/row_painter.h"

namespace tandra::chat_overlay {

inline ChatEvent chat_event(uint64_t eid, int64_t ts, ChatEventKind kind = ChatEventKind::message,
                            std::string text = "hi") {
    ChatEvent e;
    e.eid = eid;
    e.ts = ts;
    e.kind = kind;
    e.text = std::move(text);
    e.channel = "x";
    e.platform = ChatPlatform::twitch;
    return e;
}

class FakeBus : public chat::ChatBusReader {
  public:
    std::vector<ChatEvent> history;
    std::vector<ClearPoint> clears;
    std::optional<ChatEvent> pinned;
    std::vector<std::pair<uint64_t, ChatChange>> log;  // (sequence number, change)
    uint64_t seq = 0;

    void push(ChatChange change) { log.emplace_back(++seq, std::move(change)); }

    std::optional<chat::ChangesSince> changes_since(uint64_t n, size_t limit) const override {
        if (!log.empty() && log.front().first > n + 1) {
            return std::nullopt;
        }
        chat::ChangesSince out{{}, n};
        for (const auto& [number, change] : log) {
            if (number > n && out.changes.size() < limit) {
                out.changes.push_back(change);
                out.last_seq = number;
            }
        }
        return out;
    }
    chat::HistorySnapshot history_snapshot() const override { return {history, seq}; }
    std::vector<ClearPoint> clear_points() const override { return clears; }
    std::optional<ChatEvent> pinned_message() const override { return pinned; }
};

class FakeImages : public chat::ChatImages {
  public:
    std::map<std::string, std::shared_ptr<const chat::ChatImage>, std::less<>> loaded;
    std::vector<std::string> allowed;
    std::shared_ptr<const chat::ChatImage> get(std::string_view address) override {
        auto it = loaded.find(address);
        return it != loaded.end() ? it->second : nullptr;
    }
    bool failed(std::string_view) override { return false; }
    void allow_local(std::string_view address) override { allowed.emplace_back(address); }
};

class FakeEmotes : public chat::ChatEmotes {
  public:
    uint64_t gen = 0;
    uint64_t generation() const override { return gen; }
    std::vector<ChatPart> parts_from_text(ChatPlatform, std::string_view,
                                          std::string_view text) const override {
        return {chat_parts::Text{"parsed:" + std::string(text)}};
    }
};

// Every row is a solid block of `row_height` pixels across the box, in `colour`.
class FakePainter : public RowPainter {
  public:
    uint32_t row_height = 20;
    Rgba8 colour{255, 0, 0, 255};
    int painted = 0;
    std::vector<ChatEvent> seen;
    std::vector<uint32_t> text_sizes;
    std::vector<ImagePlacement> images;
    bool incomplete = false;

    RowPicture chat_row(const ChatEvent& event, const ChatOverlaySettings& settings, bool,
                        float) override {
        ++painted;
        seen.push_back(event);
        text_sizes.push_back(settings.text_size);
        RowPicture p;
        p.width = settings.box_width;
        p.height = row_height;
        p.content.resize(size_t{p.width} * p.height * 4);
        for (size_t i = 0; i < p.content.size(); i += 4) {
            std::copy(colour.begin(), colour.end(), p.content.begin() + i);
        }
        p.images = images;
        p.incomplete = incomplete;
        return p;
    }
    std::optional<CardRaster> card_design(const ChatEvent&, const json::Value&, uint32_t width,
                                          float, std::string_view) override {
        ++painted;
        return CardRaster{CardCanvas::transparent(width, 30), {}, {}, false};
    }
    CardRaster place_card(const ChatEvent&, const ChatOverlaySettings& settings,
                          PlaceCard) override {
        ++painted;
        return CardRaster{CardCanvas::transparent(settings.box_width, 40), {}, {}, false};
    }
};

}  // namespace tandra::chat_overlay

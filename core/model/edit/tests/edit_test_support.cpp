#include "model/edit/tests/edit_test_support.h"

#include <cstdint>
#include <utility>

namespace tandra::edit_testing {

namespace {

template <typename T>
bool same_records(const IdMap<T>& a, const IdMap<T>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !(*ia->second == *ib->second)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool same_content(const ModelState& a, const ModelState& b) {
    return a.scene_order == b.scene_order && a.transitions == b.transitions &&
           a.transition == b.transition && a.neon_palettes == b.neon_palettes &&
           same_records(a.canvases, b.canvases) && same_records(a.scenes, b.scenes) &&
           same_records(a.sources, b.sources) && same_records(a.scene_dividers, b.scene_dividers) &&
           a.program == b.program && same_records(a.audio_groups, b.audio_groups) &&
           same_records(a.rules, b.rules) && same_records(a.detectors, b.detectors) &&
           a.aliases == b.aliases && a.transition_pairs == b.transition_pairs &&
           a.transition_overrides == b.transition_overrides && a.typing == b.typing &&
           a.switcher_anchors == b.switcher_anchors && a.filter_replays == b.filter_replays &&
           a.filter_rewinds == b.filter_rewinds && a.obs_groups == b.obs_groups &&
           a.replaced == b.replaced && a.preview == b.preview &&
           a.obs_replay_allowed == b.obs_replay_allowed && a.vcam_scene == b.vcam_scene &&
           a.transition_audio == b.transition_audio && a.item_stamps == b.item_stamps;
}

Transaction ui_transaction(std::string label, std::vector<Command> commands,
                           std::optional<std::string> coalesce) {
    return Transaction{.label = std::move(label),
                       .origin = origins::Ui{},
                       .commands = std::move(commands),
                       .coalesce = std::move(coalesce)};
}

bool committed(const TransactionResult& result) {
    return std::holds_alternative<transaction_results::Committed>(result);
}

const std::vector<ChangeEvent>& events_of(const TransactionResult& result) {
    static const std::vector<ChangeEvent> none;
    const auto* c = std::get_if<transaction_results::Committed>(&result);
    return c != nullptr ? c->events : none;
}

transaction_results::Rejected rejection_of(const TransactionResult& result) {
    const auto* r = std::get_if<transaction_results::Rejected>(&result);
    return r != nullptr ? *r : transaction_results::Rejected{SIZE_MAX, command_errors::Internal{}};
}

EditFixture::EditFixture() : state(new_collection(1920, 1080, 30, "Scene")) {
    scene = state.scenes.begin()->first;
    canvas = state.canvases.begin()->first;
}

EditFixture::~EditFixture() = default;

TransactionResult EditFixture::edit(std::vector<Command> commands) {
    return apply_transaction(state, history, ui_transaction("Edit", std::move(commands)), clock);
}

std::vector<ChangeEvent> EditFixture::edit_undo_redo(std::vector<Command> commands) {
    const ModelState before = state;
    auto result = edit(std::move(commands));
    EXPECT_TRUE(committed(result));
    const ModelState after = state;
    EXPECT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_TRUE(same_content(state, before)) << "undo";
    EXPECT_TRUE(committed(redo_last(state, history, clock)));
    EXPECT_TRUE(same_content(state, after)) << "redo";
    return events_of(result);
}

CommandError EditFixture::refusal(std::vector<Command> commands) {
    const ModelState before = state;
    auto rejected = rejection_of(edit(std::move(commands)));
    EXPECT_TRUE(same_content(state, before));
    return rejected.error;
}

Uuid EditFixture::add_source(std::string name, std::string type, PropertyBag props) {
    const Uuid id = new_id();
    EXPECT_TRUE(committed(edit({commands::CreateSource{.id = id,
                                                       .type_id = std::move(type),
                                                       .name = std::move(name),
                                                       .props = std::move(props),
                                                       .audio = std::nullopt}})));
    return id;
}

std::vector<ChangeEvent> without_committed(std::vector<ChangeEvent> events) {
    if (!events.empty() && std::holds_alternative<CommittedEvent>(events.back())) {
        events.pop_back();
    }
    return events;
}

}  // namespace tandra::edit_testing

#include "model/records/transitions/transition.h"

namespace tandra {

TransitionKind::TransitionKind() = default;
TransitionKind::TransitionKind(const TransitionKind& other) = default;
TransitionKind::TransitionKind(TransitionKind&& other) noexcept = default;
TransitionKind& TransitionKind::operator=(const TransitionKind& other) = default;
TransitionKind& TransitionKind::operator=(TransitionKind&& other) noexcept = default;
TransitionKind::~TransitionKind() = default;

bool operator==(const TransitionKind& a, const TransitionKind& b) {
    return static_cast<const TransitionKindVariant&>(a) ==
           static_cast<const TransitionKindVariant&>(b);
}

}  // namespace tandra

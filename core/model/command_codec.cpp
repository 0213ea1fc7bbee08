// The one place the command codec and the command's copies and moves are compiled (they cover
// every command record).
#include "model/command.h"

#include <utility>

TANDRA_JSON_CODEC_DEFINITION(tandra::Command)

namespace tandra {

Command::Command() = default;
Command::Command(const Command& other) = default;
Command::Command(Command&& other) noexcept = default;
// Copy, then move: a defaulted copy assignment runs into the recursive automation step type
// while g++ 12 is still checking it.
Command& Command::operator=(const Command& other) {
    Command copy(other);
    return *this = std::move(copy);
}
Command& Command::operator=(Command&& other) noexcept = default;
Command::~Command() = default;

}  // namespace tandra

// The one place a command is copied and moved: each of these covers every command record, and a
// file of its own keeps the codec's file from needing twice the memory to compile.
#include "model/command.h"

#include <utility>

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

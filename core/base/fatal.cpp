#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace tandra {

void fatal(std::string_view what) {
    std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace tandra

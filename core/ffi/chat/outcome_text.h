#pragma once
// A chat entry's answer to an operation that succeeds or says why not: null, or the sentence.

#include "base/error.h"
#include "ffi/reply_text.h"

namespace tandra {

inline char* outcome_text(const Result<void>& outcome) {
    return outcome ? nullptr : reply_to_c_string(outcome.error().message);
}

}  // namespace tandra

#pragma once
// The two writing forms every codec writes: compact text appended to a buffer, and a document
// value. Both count nesting like the readers, so everything written can be read back and no
// record, however deep, can exhaust the stack: entering a 128th level fails.

#include <string>

#include "base/error.h"
#include "json/text_reader.h"
#include "json/value.h"

namespace tandra::json {

class NestingBudget {
  public:
    Result<void> enter();
    void leave() { ++remaining_; }

  private:
    int remaining_ = max_nesting;
};

class CompactWriter : public NestingBudget {
  public:
    explicit CompactWriter(std::string& out) : out_(&out) {}
    std::string& out() { return *out_; }

  private:
    std::string* out_;
};

class DocWriter : public NestingBudget {};

// A raw JSON value: compact text as append_compact writes it, and a document copy.
Result<void> write_raw_compact(CompactWriter& w, const Value& value);
Result<Value> write_raw_document(DocWriter& w, const Value& value);

}  // namespace tandra::json

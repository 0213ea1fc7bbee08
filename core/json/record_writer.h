#pragma once
// The two writing forms every codec writes: compact text appended to a buffer, and a document
// value. Both count nesting like the readers, so everything written can be read back and no
// record, however deep, can exhaust the stack: entering a 128th level fails.

#include <cstdint>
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

// The two orders compact text can take. `declared`: members as the descriptions list them, the
// tag first. `document`: the text append_compact prints for the value the document writer makes,
// byte for byte (members in byte order of their keys, a member written twice keeping its last
// value, 32-bit floats printed as their 64-bit widening), written without building that value.
enum class CompactOrder : uint8_t { declared, document };

class CompactWriter : public NestingBudget {
  public:
    explicit CompactWriter(std::string& out, CompactOrder order = CompactOrder::declared)
        : out_(&out), order_(order) {}
    std::string& out() { return *out_; }
    bool document_order() const { return order_ == CompactOrder::document; }

  private:
    std::string* out_;
    CompactOrder order_;
};

class DocWriter : public NestingBudget {};

// A raw JSON value: compact text as append_compact writes it, and a document copy.
Result<void> write_raw_compact(CompactWriter& w, const Value& value);
Result<Value> write_raw_document(DocWriter& w, const Value& value);

}  // namespace tandra::json

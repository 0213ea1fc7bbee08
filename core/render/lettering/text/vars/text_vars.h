#pragma once
// The values on-screen text tokens are filled with ("{title}", "{scene}", "{var:score}", the
// date and time), shared as one snapshot by the whole process: rebuilt when it is 250 ms old or
// one of its inputs changed, and pinned with one frame time on a rendering thread for the whole
// frame, so every text of a frame shows the same values and the same instant. Also the digest of
// every token-dependent text of a project, by which the clock sees that a shown text changed
// although the project did not.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "model/records/sources/source.h"
#include "model/state/model_state.h"
#include "model/text_tokens/text_tokens.h"

namespace tandra::render {

// One snapshot of the token values; immutable once shared.
using TextVars = TokenContext;

struct StreamInfoTexts {
    std::string title;
    std::string category;
    std::vector<std::string> tags;
};

// Where the snapshot's values come from. A missing reader gives empty values; the revision
// moves whenever an input changes (the locale, the reported scene, the session variables).
struct TextVarInputs {
    std::function<StreamInfoTexts()> stream_info;
    std::function<std::string()> scene_name;
    std::function<std::map<std::string, std::string, std::less<>>()> variables;
    std::function<std::string()> locale;
    std::function<uint64_t()> revision;
};

// A shared snapshot, younger than 250 ms and of the current revision, or a new one.
class TextVarsCache {
  public:
    explicit TextVarsCache(TextVarInputs inputs, const Clock& clock = system_clock());
    std::shared_ptr<const TextVars> current();
    // The next call builds anew.
    void clear();

  private:
    TextVarInputs inputs_;
    const Clock& clock_;
    std::mutex lock_;  // "vars": held for the whole build, so one thread builds at a time
    std::shared_ptr<const TextVars> cached_;
    std::chrono::nanoseconds built_at_{};
    uint64_t revision_ = 0;
};

// ---- The process's snapshot ----

// This thread's installed snapshot, else the process's shared one.
std::shared_ptr<const TextVars> current_text_vars();
// Sets the session variables' locale (trimmed; empty clears it) and empties the shared snapshot.
void set_text_locale(std::string_view locale);
// Replaces the readers of the process's snapshot: the stream info, scene and session variable
// services, and the clock its date and time come from (which outlives its use). The locale is
// always the session variables'; without a stream info, scene or variables reader the studio's
// stream information and the session variables' own are read; a revision reader adds to the
// process's revision, which also moves with the stream information's and the variables'.
void set_text_var_readers(TextVarInputs readers, const Clock& clock = system_clock());
// This thread's frame time, else the wall clock (0 before 1970).
int64_t text_vars_now_ms();

// Restores on leaving exactly what the thread had installed and pinned before, so frames nest.
class TextFrame {
  public:
    TextFrame(std::shared_ptr<const TextVars> vars, int64_t frame_ms);
    ~TextFrame();
    TextFrame(const TextFrame&) = delete;
    TextFrame& operator=(const TextFrame&) = delete;

  private:
    std::shared_ptr<const TextVars> previous_vars_;
    std::optional<int64_t> previous_ms_;
};
[[nodiscard]] TextFrame enter_text_frame(std::shared_ptr<const TextVars> vars, int64_t frame_ms);

// Replaces this thread's installed snapshot (nothing uninstalls it).
void install_text_vars(std::shared_ptr<const TextVars> vars);
// Installs `vars` and hands back the snapshot installed before.
std::shared_ptr<const TextVars> swap_text_vars(std::shared_ptr<const TextVars> vars);

// ---- Texts ----

// The text with its tokens filled from `current_text_vars`; a text without "{" or "}" as it is.
std::string expand_text_tokens_now(std::string_view text);
// The text a text or timer source shows now: a timer's time at `text_vars_now_ms`, else its
// "text" (empty when missing or not a text), its tokens filled.
std::string source_text_now(const Source& source);

// A digest of every timer's shown text and every text source's text that holds a token, in the
// order of the sources' ids; texts without a brace and other sources add nothing.
uint64_t text_vars_fingerprint(const ModelState& state);
// Whether the project's token texts differ from what was drawn last.
bool text_vars_changed(const ModelState& state);
void remember_drawn_fingerprint(uint64_t fingerprint);

}  // namespace tandra::render

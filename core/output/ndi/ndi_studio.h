#pragma once
// A renderer's NDI record: the program output while it runs (with its extra sender's scene and
// that scene's last picture), the program sender's last name, and the senders of single sources.
// One lock guards it all; the clock holds it for each tick's NDI work, which draws inside it
// (the renderer's lock is taken inside this one, never the other way round).

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "answers/parsed/ndi_output_settings.h"
#include "json/value.h"
#include "model/state/model_state.h"
#include "output/ndi/ndi_output.h"
#include "output/ndi/ndi_source_senders.h"
#include "output/ndi_picture_output.h"

namespace tandra::ndi {

// The scene the extra sender shows: the studio-mode preview scene (else the program scene) for
// "preview", the existing scene "extra_scene" names for "scene"; none for "none".
std::optional<Uuid> resolve_extra_scene(const NdiOutputSettings& settings, const ModelState& state);

class NdiStudio final : public output::NdiTickWork {
  public:
    // Senders made in the runtime the look-up loaded, lines said on standard error.
    NdiStudio();
    NdiStudio(NdiSenderMaker make, NdiLog log);

    // The audio engine's source taps for the senders made from now on; empty: no engine.
    void hear_sources_through(NdiSourceTaps taps);

    // Holds the running program output (its name becomes the last name), or lets it go.
    void program_started(std::shared_ptr<NdiProgramOutput> output);
    std::shared_ptr<NdiProgramOutput> program_stopped();
    std::shared_ptr<NdiProgramOutput> program() const;
    // The last program name started, else "Tandra Studio": single sources' senders are named
    // after it.
    std::string name_prefix() const;

    // Null while nothing sends; else the program output's status (or {"on": false}) with the
    // sources' lines.
    json::Value status_json() const;

    // The program picture where the clock offered none, the extra sender's scene and the single
    // sources; true when a program or source picture was queued.
    bool tick(const output::NdiTickInputs& inputs) override;
    std::vector<Uuid> live_sources(const std::shared_ptr<const void>& model) override;
    std::optional<Uuid> extra_scene(const std::shared_ptr<const void>& model) override;

  private:
    // The program picture of a tick the clock offered none of the canvas's size: the last one
    // again while nothing on show changed, else the program scene drawn at the canvas's size.
    bool send_program(const ModelState& state, const output::NdiTickInputs& inputs);
    void send_extra(const ModelState& state, const output::NdiTickInputs& inputs);

    NdiSenderMaker make_;
    NdiLog log_;
    mutable std::mutex lock_;  // "ndi"
    NdiSourceTaps taps_;
    std::shared_ptr<NdiProgramOutput> program_;
    std::optional<std::string> last_name_;
    // The collection the program sender's last picture shows, and whether the clock offered
    // the tick before a picture (one read back late may still be on its way).
    std::optional<uint64_t> program_marker_;
    bool clock_fed_ = false;
    // The extra sender's last picture and the collection it was drawn from.
    std::optional<NdiProgramPicture> extra_picture_;
    std::optional<uint64_t> extra_marker_;
    std::optional<Uuid> extra_scene_;
    NdiSourceSenders sources_;
};

}  // namespace tandra::ndi

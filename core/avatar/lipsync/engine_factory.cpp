#include <memory>

#include "avatar/lipsync/formant_engine.h"
#include "avatar/lipsync/lipsync_engine.h"
#include "avatar/lipsync/phonetic/phonetic_engine.h"

namespace tandra::avatar {

std::unique_ptr<LipSyncEngine> make_engine(std::string_view engine_id, const Tuning& tuning,
                                           LipSyncQuality quality) {
    if (engine_id == "formant") {
        return std::make_unique<FormantEngine>(tuning);
    }
    if (engine_id == "phonetic") {
        std::unique_ptr<PhoneticEngine> engine = make_builtin_phonetic_engine(quality);
        engine->set_tuning(tuning);
        return engine;
    }
    return nullptr;
}

}  // namespace tandra::avatar

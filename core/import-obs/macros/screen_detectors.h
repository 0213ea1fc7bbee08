#pragma once
// Scene-switcher conditions that watch a source's picture for a saved picture or for words on
// screen, as picture detectors of ours: what each macro looks for, and the detectors made for
// it, one per set of sources and pictures.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/automation/detector.h"

namespace tandra {

struct WordOptions {
    std::string text;
    WordsMode mode = WordsMode::contains;
    std::array<uint8_t, 3> color{255, 255, 255};
    float tolerance = 0.3f;
};

// One thing a macro looks for.
struct PicturePlan {
    bool area_on = false;
    double x = 0, y = 0, width = 0, height = 0;  // pixels of the watched picture
    std::string reference;                       // the picture's path, or "words:" and the words
    std::optional<WordOptions> words;
    double threshold = 0.9;
};

// What the conditions of one macro watch; none when they are not all picture conditions of
// one source each, or join in ways a detector can't.
struct DetectConditions {
    std::vector<std::string> sources;  // distinct, in the order first watched
    std::vector<PicturePlan> pictures;
    bool all = false;  // joined with "and"
    bool fully_negated = false;
    bool partly_negated = false;
    bool checks_twice = false;
};
std::optional<DetectConditions> read_detect_conditions(const json::Value& macro);

// Labels of pictures for report lines: the words in double quotes, or the file name without
// its ".png" endings.
std::vector<std::string> screen_detect_picture_labels(const std::vector<PicturePlan>& pictures);

using LocateFile = std::function<std::optional<std::string>(std::string_view)>;

// Makes one detector per distinct set of sources, pictures and all-or-any, and remembers it.
class DetectorBuilder {
  public:
    DetectorBuilder(std::function<std::optional<Uuid>(std::string_view)> source_id,
                    LocateFile locate, std::vector<std::string>& problems,
                    std::vector<std::string>& notes)
        : source_id_(std::move(source_id)), locate_(std::move(locate)), problems_(problems),
          notes_(notes) {}

    // None when a source isn't in the collection.
    std::optional<Uuid> find_or_make(const std::vector<std::string>& sources,
                                     const std::vector<PicturePlan>& pictures, bool all_pictures);
    const std::vector<Detector>& made() const { return made_; }

  private:
    std::function<std::optional<Uuid>(std::string_view)> source_id_;
    LocateFile locate_;
    std::vector<std::string>& problems_;
    std::vector<std::string>& notes_;
    std::map<std::tuple<std::vector<std::string>, std::vector<std::string>, bool>, Uuid> by_key_;
    std::vector<Detector> made_;
};

}  // namespace tandra

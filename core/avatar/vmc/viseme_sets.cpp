#include "avatar/vmc/viseme_sets.h"

namespace tandra::avatar {

std::vector<std::string> blendshape_names(VisemeSet set,
                                          const std::array<std::string, 5>& custom_names) {
    switch (set) {
        case VisemeSet::vrm0:
            return {"A", "I", "U", "E", "O"};
        case VisemeSet::vrm1:
            return {"aa", "ih", "ou", "ee", "oh"};
        case VisemeSet::viseme:
            return {"viseme_aa", "viseme_I", "viseme_U", "viseme_E", "viseme_O"};
        case VisemeSet::custom:
            return {custom_names.begin(), custom_names.end()};
        case VisemeSet::visemes15:
            break;
    }
    return {"viseme_sil", "viseme_PP", "viseme_FF", "viseme_TH", "viseme_DD",
            "viseme_kk",  "viseme_CH", "viseme_SS", "viseme_nn", "viseme_RR",
            "viseme_aa",  "viseme_E",  "viseme_I",  "viseme_O",  "viseme_U"};
}

VowelWeights fold_visemes_to_vowels(const VisemeWeights& v) {
    // Rows from FF to U: what each viseme gives A, I, U, E and O.
    static constexpr float fold[13][5] = {
        {0, 0.3f, 0, 0, 0},      // FF
        {0, 0, 0, 0.35f, 0},     // TH
        {0, 0.1f, 0, 0.3f, 0},   // DD
        {0.25f, 0, 0, 0.15f, 0}, // kk
        {0, 0.1f, 0.4f, 0, 0},   // CH
        {0, 0.4f, 0, 0, 0},      // SS
        {0, 0, 0, 0.2f, 0},      // nn
        {0, 0, 0.35f, 0, 0.1f},  // RR
        {1, 0, 0, 0, 0},         // aa
        {0, 0, 0, 1, 0},         // E
        {0, 1, 0, 0, 0},         // I
        {0, 0, 0, 0, 1},         // O
        {0, 0, 1, 0, 0},         // U
    };
    VowelWeights out{};
    for (size_t row = 0; row < 13; ++row) {
        for (size_t vowel = 0; vowel < 5; ++vowel) {
            out[vowel] += v[row + 2] * fold[row][vowel];
        }
    }
    float total = 0;
    for (float w : out) {
        total += w;
    }
    if (total > 1) {
        for (float& w : out) {
            w /= total;
        }
    }
    return out;
}

VisemeWeights place_vowels(const VowelWeights& vowels) {
    VisemeWeights out{};
    out[10] = vowels[0];  // aa
    out[11] = vowels[3];  // E
    out[12] = vowels[1];  // I
    out[13] = vowels[4];  // O
    out[14] = vowels[2];  // U
    return out;
}

}  // namespace tandra::avatar

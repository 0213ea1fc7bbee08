#pragma once
// The blendshape names each viseme set sends its mouth weights under, and the fold of the
// engines' fifteen viseme weights into the five vowels of the five-name sets.

#include <array>
#include <string>
#include <vector>

#include "avatar/settings/avatar_settings.h"

namespace tandra::avatar {

// Viseme order: sil, PP, FF, TH, DD, kk, CH, SS, nn, RR, aa, E, I, O, U.
using VisemeWeights = std::array<float, 15>;
// Vowel order: A, I, U, E, O.
using VowelWeights = std::array<float, 5>;

std::vector<std::string> blendshape_names(VisemeSet set,
                                          const std::array<std::string, 5>& custom_names);
// Each viseme adds to the vowels it shapes; a total above 1 is scaled back to 1.
VowelWeights fold_visemes_to_vowels(const VisemeWeights& visemes);
// aa, E, I, O and U take the vowels; every other viseme 0.
VisemeWeights place_vowels(const VowelWeights& vowels);

}  // namespace tandra::avatar

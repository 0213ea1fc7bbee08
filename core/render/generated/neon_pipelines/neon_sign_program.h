#pragma once
// The neon sign program: the tubes lit at half size ("light"), a one-direction Gaussian of a
// picture ("blur"), and glass, glow and the background box at full size ("compose"), sharing
// one full-screen vertex stage "vs". Group 0 holds, in binding order: the artwork (linear colour,
// straight alpha), the letter map, the picture blur and compose read, compose's second picture,
// the sampler, the 80-byte pass block, the 64 level vectors and the 256 tints.

#include <string_view>

namespace tandra::render {

// The program text followed directly by the shared neon tube functions.
std::string_view neon_sign_shader_source();

}  // namespace tandra::render

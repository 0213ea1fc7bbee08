#pragma once
// A fingerprint of a picture that tells a changed picture from a repeated one without keeping
// frames: at most 64 rows, spread evenly from the first to the last, are hashed, so its cost
// does not grow with the picture's height. The shape (row bytes, rows) is part of the value.

#include <cstdint>

namespace tandra {

// `stride` is the distance between rows; `row_bytes` the bytes of picture in a row. 0 when the
// shape is empty or a row is wider than the stride. Rows beyond `length` are not read: the
// fingerprint of the rows before them is returned.
uint64_t picture_fingerprint(const uint8_t* data, uint64_t length, uint64_t stride,
                             uint64_t row_bytes, uint64_t rows);

}  // namespace tandra

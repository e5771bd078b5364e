#pragma once

namespace engine {

// Base64 with the standard alphabet (A-Z, a-z, 0-9, "+", "/"), "=" padding and no line breaks.

/// The size of a buffer that always holds the decoding of `inLength` input bytes.
unsigned int base64DecodedCapacity(unsigned int inLength);

/// Decodes `inLength` bytes of `in` into `out`, which must hold base64DecodedCapacity(inLength)
/// bytes; stores the number of bytes written in `outLength`. Bytes outside the alphabet are
/// skipped and decoding stops at the first "="; an incomplete group at the end of the input
/// (without "=") is dropped. Returns the number of errors: 1 when a lone digit stands before
/// "=" (or the input is null with a non-zero length), otherwise 0. Never reads past `inLength`.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char* out,
                 unsigned int* outLength);

/// Decodes into a new malloc'd buffer stored in `out` (the caller frees it) and returns the
/// number of decoded bytes. On a decoding error or when out of memory, returns 0 with `out`
/// null.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

/// Encodes into a new malloc'd, zero-terminated text stored in `out` (the caller frees it).
/// Returns inLength * 4 / 3, plus 4 when inLength is not a multiple of 3: a bound on the text,
/// whose real length is 4 * ceil(inLength / 3) (read it up to the zero byte). When out of memory
/// (or the length does not fit), `out` is null.
int base64Encode(const unsigned char* in, unsigned int inLength, char** out);

}  // namespace engine

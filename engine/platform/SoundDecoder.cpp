/*
 * Derives the playing time from the stored format alone, without decoding.
 */
#include "platform/SoundDecoder.h"

namespace engine {

double SoundDecoder::duration() const
{
    if (_format.sampleRate <= 0 || _format.frames <= 0) return 0.0;
    // The cast keeps the fraction: 66150 frames at 44100 give 1.5, not 1.
    return static_cast<double>(_format.frames) / _format.sampleRate;
}

}  // namespace engine

/*
 * Decodes sound files and sounds held in memory into 16-bit samples through libsndfile, which is
 * loaded at run time. Both open paths load the library, open the sound and pass through
 * takeFormat, which refuses formats out of range and notes whether the samples are floating point.
 * readFrames then picks the direct 16-bit read or the float path by that note. For sounds in
 * memory the library works through callbacks that move a cursor stored in the decoder itself.
 */
#include "platform/linux/SndfileSoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "base/SharedLibraries.h"

namespace engine {

namespace {
namespace sndfile_decoder {

using Cursor = SndfileSoundDecoder::MemoryCursor;

sf_count_t memoryLength(void* user) { return static_cast<Cursor*>(user)->size; }

// SEEK_SET leaves the base at 0. With 100 bytes, offset -10 from SEEK_END lands on 90. The end
// itself is a valid position; anything outside 0 .. size gives -1 and leaves the cursor where it
// was.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    auto* cursor = static_cast<Cursor*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = cursor->position;
    else if (whence == SEEK_END) base = cursor->size;
    const sf_count_t target = base + offset;
    if (target < 0 || target > cursor->size) return -1;
    cursor->position = target;
    return target;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user)
{
    auto* cursor = static_cast<Cursor*>(user);
    const sf_count_t left = cursor->size - cursor->position;
    // A request past the end is cut short: with 10 bytes left, asking for 64 gives 10 and the next
    // call gives 0.
    const sf_count_t taken = count < left ? count : left;
    if (taken <= 0) return 0;
    std::memcpy(out, cursor->bytes + cursor->position, static_cast<std::size_t>(taken));
    cursor->position += taken;
    return taken;
}

// Fills the write slot of the callback table; sounds are opened for reading only, so it accepts
// nothing.
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return static_cast<Cursor*>(user)->position; }

// A floating-point sample as a 16-bit one: 1.0 is full scale, louder samples clip and NaN is
// silence.
std::int16_t fullScaleSample(float value)
{
    if (std::isnan(value)) return 0;
    // 0.5 becomes 16384 and 2.0 is held at 32767. The clamp has to come before the cast, because
    // converting a float outside the 16-bit range is undefined.
    return static_cast<std::int16_t>(std::clamp(std::round(value * 32767.0f), -32768.0f, 32767.0f));
}

// Every libsndfile function the decoder calls.
#define COPPER_SNDFILE_FUNCTIONS(X)                                                               \
    X(sf_open) X(sf_open_virtual) X(sf_strerror) X(sf_command) X(sf_close) X(sf_readf_short)      \
    X(sf_error) X(sf_seek) X(sf_readf_float)

/// The decoder's libsndfile functions, found in the library when the first sound is decoded
/// instead of linked: a program that plays no sound never loads it nor the codec libraries
/// below it (see SharedLibraries).
struct SndfileFunctions {
    // The same list of names makes the fields here and the lookups in loadSndfile, so a newly used
    // library function needs only one entry there.
    COPPER_SNDFILE_FUNCTIONS(COPPER_SHARED_FUNCTION_FIELD)
};

/// Opens the library and finds every function, once; null (logged) when it is not installed.
const SndfileFunctions* loadSndfile()
{
    return SharedLibraries::loadOnce<SndfileFunctions>(
        {"libsndfile.so.1"},
        [](const SharedLibraries& libraries, SndfileFunctions& functions) {
            return true COPPER_SNDFILE_FUNCTIONS(COPPER_SHARED_FUNCTION_BIND);
        });
}

#undef COPPER_SNDFILE_FUNCTIONS

/// The functions, once loadSndfile() has succeeded (no sound file is open before).
const SndfileFunctions& sndfile()
{
    // Dereferences without a check, so loadSndfile must have succeeded first. openFile and
    // openBytes see to that, and the other methods need a decoder made by one of them.
    return *loadSndfile();
}

}  // namespace sndfile_decoder
}  // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::open(const std::string& path)
{
    std::string error;
    auto decoder = SndfileSoundDecoder::openFile(path, &error);
    if (!decoder) log("SoundDecoder: cannot read sound file %s: %s", path.c_str(), error.c_str());
    return decoder;
}

// Unlike open, this logs nothing about bytes that cannot be decoded: the message is dropped and
// the caller sees only null.
std::unique_ptr<SoundDecoder> SoundDecoder::openMemory(const void* bytes, std::size_t size)
{
    std::string error;
    return SndfileSoundDecoder::openBytes(bytes, size, &error);
}

// `error` must point to a string; it is written only when the result is null.
std::unique_ptr<SndfileSoundDecoder> SndfileSoundDecoder::openFile(const std::string& path,
                                                                   std::string* error)
{
    if (!sndfile_decoder::loadSndfile()) {
        *error = "the sound-file library cannot be loaded";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used. From here on the decoder owns the
    // file, and an early return closes it through the destructor.
    std::unique_ptr<SndfileSoundDecoder> decoder(new SndfileSoundDecoder());
    SF_INFO info{};
    decoder->_file = sndfile_decoder::sndfile().sf_open(path.c_str(), SFM_READ, &info);
    // A failed open leaves no handle to ask, so the message is fetched with null, which stands for
    // the library's last failed open.
    if (!decoder->_file) {
        *error = sndfile_decoder::sndfile().sf_strerror(nullptr);
        return nullptr;
    }
    if (!decoder->takeFormat(error)) return nullptr;
    return decoder;
}

std::unique_ptr<SndfileSoundDecoder> SndfileSoundDecoder::openBytes(const void* bytes,
                                                                    std::size_t size,
                                                                    std::string* error)
{
    if (!sndfile_decoder::loadSndfile()) {
        *error = "the sound-file library cannot be loaded";
        return nullptr;
    }
    std::unique_ptr<SndfileSoundDecoder> decoder(new SndfileSoundDecoder());
    // Only the pointer is kept: the caller's bytes must stay alive and unchanged as long as the
    // decoder.
    decoder->_cursor.bytes = static_cast<const unsigned char*>(bytes);
    decoder->_cursor.size = static_cast<std::int64_t>(size);
    SF_VIRTUAL_IO io{sndfile_decoder::memoryLength, sndfile_decoder::memorySeek,
                     sndfile_decoder::memoryRead, sndfile_decoder::memoryWrite,
                     sndfile_decoder::memoryTell};
    SF_INFO info{};
    // The library keeps the address of _cursor for its callbacks. It stays valid when the
    // unique_ptr is handed on, since the decoder object itself does not move.
    decoder->_file = sndfile_decoder::sndfile().sf_open_virtual(&io, SFM_READ, &info, &decoder->_cursor);
    if (!decoder->_file) {
        *error = sndfile_decoder::sndfile().sf_strerror(nullptr);
        return nullptr;
    }
    if (!decoder->takeFormat(error)) return nullptr;
    return decoder;
}

// Asks the library for the format again instead of taking the SF_INFO of the open call, so both
// ways of opening share these checks. _format is filled only after all of them pass.
bool SndfileSoundDecoder::takeFormat(std::string* error)
{
    SF_INFO info{};
    sndfile_decoder::sndfile().sf_command(_file, SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
    if (info.channels < 1 || info.channels > kMaxChannels) {
        *error = "unsupported channel count " + std::to_string(info.channels);
        return false;
    }
    if (info.samplerate < 1 || info.samplerate > kMaxSampleRate) {
        *error = "unsupported sample rate " + std::to_string(info.samplerate);
        return false;
    }
    if (info.frames < 0) {
        *error = "unknown length";
        return false;
    }
    // Samples the library converts from floats (lossy codecs) clip instead of wrapping. It
    // hands the samples of a floating-point file to a 16-bit read unscaled (0.5 becomes 0), so
    // those files are read as floats and scaled here (see readFrames).
    sndfile_decoder::sndfile().sf_command(_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The mask strips the container type from the format and leaves the sample encoding, so a WAV
    // file with float samples is recognised as well as a raw float one.
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    _floatSamples = encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE;
    _format.channels = info.channels;
    _format.sampleRate = info.samplerate;
    _format.frames = info.frames;
    return true;
}

SndfileSoundDecoder::~SndfileSoundDecoder()
{
    // _file is null when the open failed.
    if (_file) sndfile_decoder::sndfile().sf_close(_file);
}

// Gives the number of frames read, 0 at the end of the sound and -1 on an error. `out` must have
// room for frames x channels samples.
std::int64_t SndfileSoundDecoder::readFrames(std::int16_t* out, std::int64_t frames)
{
    if (frames <= 0) return 0;
    const sf_count_t read = _floatSamples ? readFloatFrames(out, frames)
                                          : sndfile_decoder::sndfile().sf_readf_short(_file, out, frames);
    if (read < 0) return -1;
    // A read of 0 frames can be the end or a failure; only the library's error state tells them
    // apart.
    if (read == 0 && sndfile_decoder::sndfile().sf_error(_file) != SF_ERR_NO_ERROR) return -1;
    return read;
}

std::int64_t SndfileSoundDecoder::readFloatFrames(std::int16_t* out, std::int64_t frames)
{
    const std::size_t channels = static_cast<std::size_t>(_format.channels);
    // The buffer is a member so that its memory is reused from read to read. 1024 stereo frames
    // need 2048 floats.
    _floatFrames.resize(static_cast<std::size_t>(frames) * channels);
    const sf_count_t read = sndfile_decoder::sndfile().sf_readf_float(_file, _floatFrames.data(), frames);
    // The sign is tested before the cast, since a negative count would turn into a huge unsigned
    // one.
    for (std::size_t i = 0; read > 0 && i < static_cast<std::size_t>(read) * channels; ++i) {
        out[i] = sndfile_decoder::fullScaleSample(_floatFrames[i]);
    }
    return read;
}

bool SndfileSoundDecoder::seekToFrame(std::int64_t frame)
{
    // A failed sf_seek gives -1, so a request for frame -1 would otherwise pass the comparison
    // below as a success.
    if (frame < 0) return false;
    return sndfile_decoder::sndfile().sf_seek(_file, frame, SEEK_SET) == frame;
}

}  // namespace engine

// Fuzzes the sound decoders: any bytes, read as a WAV or Ogg Vorbis file, must give a clean error
// or samples, whole and as a looping stream, never a crash, a hang or a huge allocation.
//
//   tools/fuzz sound 600

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    std::string error;
    host::SoundInfo info;
    if (!host::ReadSoundInfo(*bytes, "fuzz", info, error)) return 0;
    // A different output rate, so the converter resamples as in the game.
    std::unique_ptr<host::SoundDecoder> decoder = host::SoundDecoder::Open(bytes, "fuzz", 48000, error);
    if (!decoder) return 0;
    std::vector<float> block(2 * 1024);
    // Bounded: a looping stream never ends by itself.
    for (int i = 0; i < 64; ++i) decoder->Read(block.data(), 1024, true);
    decoder->Seek(info.frames / 2);
    decoder->Read(block.data(), 1024, false);
    return 0;
}

// libFuzzer target: the saved-game reader must survive any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/SaveGameCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto player = game::DecodePlayerData(bytes, error);
    // Whatever decodes must encode again.
    if (player) (void)game::EncodePlayerData(*player);
    return 0;
}

#pragma once
// The saved game's byte format: a PlayerData graph as one MS-NRBF stream,
// laid out exactly as the .NET binary formatter lays it out, and read back
// from any valid stream of the same classes.
#include <memory>
#include <string>

#include "core/PlayerData.h"

namespace game {

// The game module's name, written into the library record and the list class name.
inline constexpr const char* SAVE_LIBRARY_NAME = "Assembly-CSharp";

std::string EncodePlayerData(const PlayerData& data);

// The rebuilt graph, or null with `error` set to the decoder's message.
std::shared_ptr<PlayerData> DecodePlayerData(const std::string& bytes, std::string& error);

}  // namespace game

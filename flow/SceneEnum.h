#pragma once
// The screens the scene loader knows. A value's name is the screen's name,
// as registered with the engine's scene manager; the HTML5 variants are the
// browser builds' lighter screens.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/Enums.h"

namespace game {

enum class SceneEnum : std::int32_t { SplashScene, MenuScene, MenuSceneHTML5, GameScene, GameSceneHTML5 };

template <> struct EnumNames<SceneEnum> {
    static constexpr std::array<std::string_view, 5> names{"SplashScene", "MenuScene", "MenuSceneHTML5", "GameScene",
                                                           "GameSceneHTML5"};
};

}  // namespace game

#include "scenes/SplashScene.h"

#include "audio/MusicPlaylist.h"
#include "cards/ColorThemeData.h"
#include "cards/ColorThemeManager.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/Statics.h"
#include "engine/UI.h"
#include "flow/GameModel.h"
#include "flow/SceneEnum.h"
#include "flow/SplashScreenLoadingController.h"
#include "progression/UpgradesModel.h"
#include "scenes/UiKit.h"

namespace game {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

GameScreen& Slot() {
    static GameScreen screen;
    return screen;
}
const bool kReset = engine::Statics::Register([] { Slot() = GameScreen{}; });

// The splash follows the player's theme from its first frame; there is no
// theme manager yet, so it reads the stored choice itself.
bool DarkTheme() {
    if (!engine::Prefs::HasKey(ColorThemeManager::COLOR_THEME_KEY)) return false;
    auto type = ParseEnum<ColorThemeType>(engine::Prefs::GetString(ColorThemeManager::COLOR_THEME_KEY));
    return type == ColorThemeType::DARK;
}

// Four dyes of the board's palette: the mark is a little board of them.
constexpr Color INDIGO{0.25f, 0.32f, 0.62f, 1};
constexpr Color MADDER{0.80f, 0.33f, 0.30f, 1};
constexpr Color WELD{0.93f, 0.76f, 0.30f, 1};
constexpr Color WOAD{0.24f, 0.62f, 0.62f, 1};

engine::Text* Words(const std::string& name, SceneObject* parent, const std::string& text, int size, Vector2 at,
                    Vector2 box, bool bold, Color ink) {
    engine::Text* t = uikit::Label(name, parent, text, size, at, box, bold, false);
    t->color = ink;
    return t;
}

// The game's logo: a two-by-two board of dyes, one card larger as if just
// merged, with a drop falling into it, over the name.
SceneObject* GameLogo(SceneObject* canvas, Color ink, Color paper) {
    SceneObject* logo = uikit::Node("GameLogo", canvas, {0, 0}, {700, 700});
    SceneObject* mark = uikit::Node("Mark", logo, {0, 110}, {360, 360});
    const Color dyes[4] = {INDIGO, MADDER, WELD, WOAD};
    for (int i = 0; i < 4; ++i) {
        float x = i % 2 ? 90.0f : -90.0f, y = i / 2 ? -90.0f : 90.0f;
        float side = i == 3 ? 176.0f : 160.0f;
        SceneObject* card = uikit::Node("Card" + std::to_string(i), mark, {x, y}, {side, side});
        uikit::AddImage(card, "rounded", dyes[i]);
    }
    SceneObject* drop = uikit::Node("Drop", mark, {0, 0}, {70, 70});
    uikit::AddImage(drop, "circle", paper);
    SceneObject* dot = uikit::Node("Dot", drop, {0, 0}, {44, 44});
    uikit::AddImage(dot, "circle", ink);
    Words("Name", logo, "Dyeworks", 128, {0, -170}, {700, 160}, true, ink);
    Words("Tagline", logo, "merge the colours", uikit::SMALL_SIZE, {0, -265}, {700, 60}, false,
          Color{ink.r, ink.g, ink.b, 0.65f});
    return logo;
}

// The studio's mark, shown first: three overlapping drops and a line of text.
SceneObject* CompanyLogo(SceneObject* canvas, Color ink) {
    SceneObject* logo = uikit::Node("CompanyLogo", canvas, {0, 0}, {600, 400});
    const Color dyes[3] = {MADDER, WELD, INDIGO};
    for (int i = 0; i < 3; ++i) {
        SceneObject* drop = uikit::Node("Drop" + std::to_string(i), logo, {-70.0f + 70.0f * i, 60}, {120, 120});
        uikit::AddImage(drop, "circle", Color{dyes[i].r, dyes[i].g, dyes[i].b, 0.85f});
    }
    Words("Studio", logo, "a small dye house game", uikit::BODY_SIZE, {0, -80}, {600, 70}, false, ink);
    return logo;
}

// What the game screen can do before its objects exist, a step a frame.
std::function<float()> PrepareGameScreen() {
    return [step = 0]() mutable -> float {
        switch (step++) {
            case 0:
                // The music renders on its own thread from here on; the
                // screen does not wait for it.
                MusicPlaylist::GameTracks();
                return 0.34f;
            case 1:
                UpgradesModel::ReadUpgradesList();
                return 0.67f;
            default:
                GameModel::GetPlayerData();  // normally read by the splash already
                return 1;
        }
    };
}

void BuildGameScene() {
    std::optional<GameScreen> built = GameScreen::Build();
    if (!built) engine::Log::Error("The game screen could not be built");
    Slot() = built ? *built : GameScreen{};
}

}  // namespace

SplashScene SplashScene::Build() {
    const bool dark = DarkTheme();
    const Color paper = dark ? ColorThemeManager::DARK_THEME_COLOR : ColorThemeManager::LIGHT_THEME_COLOR;
    const Color ink = dark ? Color{0.93f, 0.91f, 0.87f, 1} : Color{0.17f, 0.16f, 0.2f, 1};
    SplashScene splash;
    splash.canvas = SceneObject::Create("SplashCanvas");
    splash.canvas->AddComponent<engine::Canvas>();
    auto* scaler = splash.canvas->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->Apply();
    uikit::AddImage(uikit::Cover("Background", splash.canvas), "", paper);
    splash.companyLogo = CompanyLogo(splash.canvas, ink);
    splash.gameLogo = GameLogo(splash.canvas, ink, paper);

    SceneObject* host = SceneObject::Create("Splash", splash.canvas);
    host->SetActive(false);
    splash.controller = host->AddComponent<SplashScreenLoadingController>();
    splash.controller->mainCanvasScaler = scaler;
    splash.controller->gameLogo = splash.gameLogo;
    splash.controller->companyLogo = splash.companyLogo;
    host->SetActive(true);
    return splash;
}

void RegisterGameScenes() {
    using engine::SceneManager;
    SceneManager::Register(ToString(SceneEnum::SplashScene), [] { SplashScene::Build(); });
    for (SceneEnum game : {SceneEnum::GameScene, SceneEnum::GameSceneHTML5})
        SceneManager::Register(ToString(game), BuildGameScene, PrepareGameScreen);
}

GameScreen& LoadedGameScreen() { return Slot(); }

}  // namespace game

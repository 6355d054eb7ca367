/*
 * Measures frame times in Update and leaves the text to a routine with its own slower pace. Update
 * writes the smoothed and averaged figures, and the routine only reads them.
 */
#include "ui/FpsTextController.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/Statics.h"
#include "engine/compat/ToChars.h"
#include "engine/Time.h"

namespace game {

FpsTextController* FpsTextController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { FpsTextController::instance = nullptr; });

constexpr float TEXT_INTERVAL = 0.1f;

// Whole numbers, halves to the even neighbour (the default rounding mode).
std::string Rounded(float value) {
    // Gives 2 for 2.5 and 4 for 3.5.
    double r = std::nearbyint(static_cast<double>(value));
    char buffer[32];
    auto result = engine::ToChars(buffer, buffer + sizeof buffer, r);
    return std::string(buffer, result.ptr);
}
}  // namespace

void FpsTextController::Start() {
    instance = this;
    if (fpsText) StartRoutine(TextRoutine());
}

void FpsTextController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void FpsTextController::Update() {
    // Moves a tenth of the way to the new frame time by default: from 0.020 s, a 0.030 s frame
    // gives 0.021 s. Unscaled time keeps slow motion or a pause out of the figure.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * frequency;
    // Until a frame time has built up there is no rate to tell.
    framesPerSecond = deltaTime > 0 ? 1.0f / deltaTime : 0;
    milliseconds = deltaTime * 1000;
    if (averageFPS == 0) {
        averageFPS = framesPerSecond;
    } else {
        ++fpsContor;
        // A running mean without a stored sum: at count 4, an average of 50 and a rate of 60 give
        // 52.5.
        averageFPS += (framesPerSecond - averageFPS) / static_cast<float>(fpsContor);
    }
}

engine::Routine FpsTextController::TextRoutine() {
    while (true) {
        co_await engine::WaitForSeconds(TEXT_INTERVAL);
        if (engine::Text* text = fpsText.get())
            text->text = "MLS: " + Rounded(milliseconds) + "\nAverage FPS: " + Rounded(averageFPS) +
                         "\nCurrent FPS: " + Rounded(framesPerSecond);
    }
}

}  // namespace game

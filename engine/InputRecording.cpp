/*
 * Keeps one process-wide pointer to the current input tap and passes frame lengths through it when
 * one is set.
 */
#include "engine/InputRecording.h"

#include "engine/Statics.h"

namespace engine {
namespace {
InputTap* g_tap = nullptr;
const bool kReset = Statics::Register([] { g_tap = nullptr; });
}  // namespace

void InputRecording::SetTap(InputTap* tap) { g_tap = tap; }
InputTap* InputRecording::tap() { return g_tap; }

double InputRecording::FrameDelta(double measured) { return g_tap ? g_tap->FrameDelta(measured) : measured; }

}  // namespace engine

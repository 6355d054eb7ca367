#pragma once
// Process-wide state (singletons, static models) registers a reset here so a
// test can put the whole process back to its start state between cases.
#include <functional>

namespace engine {

class Statics {
public:
    // Returns true so it can initialise a namespace-scope constant:
    //   const bool kReset = engine::Statics::Register([] { ... });
    static bool Register(std::function<void()> reset);
    // Runs every registered reset, most recently registered first.
    static void ResetAll();
};

}  // namespace engine

#pragma once
// One move at a time. A move (a fill with its waits, a merge with its erase
// rings, a slide from its start to its drop, an end sequence) holds input
// from its first step to its last board evaluation; presses are refused while
// anything holds. Holds are counted, because one move may start the next
// (a slide's drop) before it lets go itself.
//
// A hold is a token: it lets go when released or destroyed, so a routine that
// keeps one in a local lets go however it ends (returns, is stopped, or its
// host goes away).
#include <cstdint>

namespace game {

class InputHold {
public:
    class Token {
    public:
        Token() = default;
        Token(Token&& other) noexcept : generation_(other.generation_), held_(other.held_) { other.held_ = false; }
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { Release(); }

        void Release();
        bool holds() const { return held_; }

    private:
        friend class InputHold;
        explicit Token(std::uint64_t generation) : generation_(generation), held_(true) {}
        std::uint64_t generation_ = 0;
        bool held_ = false;
    };

    [[nodiscard]] static Token Acquire();
    static bool IsHeld() { return count_ > 0; }
    static int Count() { return count_; }

private:
    static int count_;
    // Bumped by the statics reset: tokens of an earlier run let go of nothing.
    static std::uint64_t generation_;
    static const bool resetRegistered_;
};

}  // namespace game

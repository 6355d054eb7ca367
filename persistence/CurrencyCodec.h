#pragma once
// The unlock-point file's byte format: one CurrencyData as an MS-NRBF stream,
// laid out as the saved game lays out its records, and read back with the
// same hardened decoder.
#include <optional>
#include <string>

#include "progression/CurrencyData.h"

namespace game {

// Kind bits of a stored date: the ticks are a UTC instant of a local time.
inline constexpr std::uint64_t DATE_KIND_LOCAL = 0x8000'0000'0000'0000ull;
inline constexpr std::uint64_t DATE_TICKS_MASK = 0x3FFF'FFFF'FFFF'FFFFull;
// Far above any balance a player earns, and low enough that adding a reward
// can never overflow.
inline constexpr int MAX_STORED_UNLOCK_POINTS = 1'000'000'000;

std::string EncodeCurrencyData(const CurrencyData& data);

struct CurrencyDecodeError {
    std::string message;
    // The stream names a class the game does not know.
    bool unknownClass = false;
};

// The record, or nothing with `error` saying what was wrong. Values outside
// what the game writes (a negative balance, an unknown provider, a date past
// year 9999) are refused too.
std::optional<CurrencyData> DecodeCurrencyData(const std::string& bytes, CurrencyDecodeError& error);

}  // namespace game

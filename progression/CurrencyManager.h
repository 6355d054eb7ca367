#pragma once
// The unlock points ("Dyes"): a balance with its rules (points at the end of
// a game, a cost for a game's start level, a reward per watched advert),
// kept in Crnc.gd in the data folder and rewritten at every change. Nothing
// in the game creates one; a host constructs it and calls Init, which reads
// the file (or starts a fresh one).
#include <cstddef>
#include <string>

#include "engine/Event.h"
#include "progression/BaseManager.h"
#include "progression/CurrencyData.h"

namespace game {

class CurrencyManager : public BaseManager {
public:
    static constexpr const char* CURRENCY_DATA_FILE_NAME = "Crnc";
    static constexpr const char* CURRENCY_DATA_FILE_EXTENSION = ".gd";
    // A real file is under 300 bytes; anything far larger is not ours.
    static constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;

    static inline const std::string CurrencyName = "Dyes";
    static engine::Event<> OnUnlockPointsModified;

    float GameOverMultiplier = 0.5f;
    float GameCostMultiplier = 2.0f;
    DateTime DateReset;  // kept for a daily reset that nothing does yet

    // The file's place is fixed now, in the data folder of the moment.
    CurrencyManager();
    ~CurrencyManager() override;
    CurrencyManager(const CurrencyManager&) = delete;
    CurrencyManager& operator=(const CurrencyManager&) = delete;

    const std::string FULL_PATH;
    CurrencyData currencyData;

    // Reads the file and starts taking the advert reward.
    void Init() override;

    int GetUnlockPoints() const { return currencyData.UnlockPoints; }
    // Never leaves a negative balance; saves and tells the listeners.
    void AddUnlockPoints(int value);
    // Half the value, cut toward zero.
    void AddEndGameUnlockPoints(int value);
    // Twice the level, taken away.
    void SubstractStartLevelUnlockPoints(int value);
    void OnAdWatchSuccess();
    // Half the current session's all-time highest level; 0 with no session.
    int GetPointsPerAdWatch() const;

    void SetLastAdWatchDate();
    DateTime GetLastTimeWatchedAd() const { return currencyData.DateLastAdWatch; }
    DateTime GetLastTimeReward() const { return currencyData.DateLastReward; }
    // Reaches the file with the next save only.
    void SetLastTimeReward();
    AdProvider GetAdProvider() const { return currencyData.AdProvider; }
    void SetAdProvider(AdProvider value) { currencyData.AdProvider = value; }
    void ChangeAdProvider();
    void ResetUnlockPoints();

    // False (with a warning) when the file could not be written; the old
    // file then stays whole.
    bool SaveCurrency();
    // Never fails: a missing, unreadable or damaged file gives a fresh record,
    // written at once; a file that exists but cannot be used is kept aside.
    CurrencyData ReadSavedCurrency();

private:
    CurrencyData FreshRecord() const;
    engine::EventToken adWatchToken_ = 0;
};

}  // namespace game

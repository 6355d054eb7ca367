/*
 * Keeps the unlock-point balance in memory and mirrors it to one file. Init loads the record
 * through ReadSavedCurrency and then subscribes to the watched-advert event. Game-end points,
 * start costs and advert rewards all pass through AddUnlockPoints, which clamps, saves and then
 * notifies. Init has to come before any change, since it replaces currencyData with what the file
 * holds.
 */
#include "progression/CurrencyManager.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"
#include "persistence/CurrencyCodec.h"
#include "progression/AdsManager.h"

namespace game {

engine::Event<> CurrencyManager::OnUnlockPointsModified;

namespace {
const bool kReset = engine::Statics::Register([] { CurrencyManager::OnUnlockPointsModified.Clear(); });

std::string KeptAs(const std::string& movedTo) {
    return movedTo.empty() ? "; it could not be moved aside" : "; the file was kept as " + movedTo;
}
}  // namespace

CurrencyManager::CurrencyManager()
    : FULL_PATH(engine::DataFolder::Path() + "/" + CURRENCY_DATA_FILE_NAME + CURRENCY_DATA_FILE_EXTENSION) {}

CurrencyManager::~CurrencyManager() {
    // The callback captures this and the event is static, so it would outlive the manager if left
    // registered.
    if (adWatchToken_) AdsManager::AdWatchSuccess.Remove(adWatchToken_);
}

void CurrencyManager::Init() {
    engine::Log::Info("FULL_PATH = " + FULL_PATH);
    currencyData = ReadSavedCurrency();
    if (!adWatchToken_) adWatchToken_ = AdsManager::AdWatchSuccess.Add([this] { OnAdWatchSuccess(); });
    Initialized = true;
}

void CurrencyManager::AddUnlockPoints(int value) {
    // In 64 bits, so a huge reward or cost can neither wrap nor go below 0.
    std::int64_t sum = static_cast<std::int64_t>(currencyData.UnlockPoints) + value;
    // A balance of 10 with a value of -25 sums to -15 and is stored as 0; the upper bound is
    // MAX_STORED_UNLOCK_POINTS.
    currencyData.UnlockPoints = static_cast<int>(std::clamp<std::int64_t>(sum, 0, MAX_STORED_UNLOCK_POINTS));
    // Saved before the listeners run, and they are told even if the save failed, because the
    // balance in memory has changed.
    SaveCurrency();
    OnUnlockPointsModified.Invoke();
}

void CurrencyManager::AddEndGameUnlockPoints(int value) {
    // With the default multiplier of 0.5, a value of 7 gives 3.5 and adds 3.
    AddUnlockPoints(static_cast<int>(static_cast<float>(value) * GameOverMultiplier));
}

void CurrencyManager::SubstractStartLevelUnlockPoints(int value) {
    // The cost is cut to an int first and then negated: level 6 at the default multiplier of 2
    // adds -12. A balance below the cost ends at 0 rather than being refused.
    AddUnlockPoints(-static_cast<int>(static_cast<float>(value) * GameCostMultiplier));
}

void CurrencyManager::OnAdWatchSuccess() {
    SetLastAdWatchDate();
    ChangeAdProvider();
    // Has to come last: ChangeAdProvider does not save by itself, so the save in here is what
    // writes the new network to the file. It happens even when the reward is 0.
    AddUnlockPoints(GetPointsPerAdWatch());
}

int CurrencyManager::GetPointsPerAdWatch() const {
    std::shared_ptr<GameSessionData> session = GameModel::gameSession();
    if (!session) return 0;
    return static_cast<int>(static_cast<float>(session->allTimeHighestLevel) * GameOverMultiplier);
}

void CurrencyManager::SetLastAdWatchDate() {
    currencyData.DateLastAdWatch = DateTime::Now();
    SaveCurrency();
}

void CurrencyManager::SetLastTimeReward() { currencyData.DateLastReward = DateTime::Now(); }

void CurrencyManager::ChangeAdProvider() {
    int next = static_cast<int>(currencyData.AdProvider) + 1;
    // EnumEnd is a marker, so reaching it wraps round: AdNetworkB is 1, 1 + 1 gives 2, and the
    // turn goes back to AdNetworkA.
    if (next >= static_cast<int>(AdProvider::EnumEnd)) next = static_cast<int>(AdProvider::AdNetworkA);
    currencyData.AdProvider = static_cast<AdProvider>(next);
}

void CurrencyManager::ResetUnlockPoints() {
    // Only the advert date and the balance are reset; the last reward date and the network in turn
    // stay as they are.
    currencyData.DateLastAdWatch = DateTime::Now().AddDays(-2);
    currencyData.UnlockPoints = 0;
    SaveCurrency();
    OnUnlockPointsModified.Invoke();
}

bool CurrencyManager::SaveCurrency() {
    std::string error;
    if (!engine::DataFolder::WriteFileAtomically(FULL_PATH, EncodeCurrencyData(currencyData), &error)) {
        engine::Log::Warning("The unlock points could not be saved: " + error);
        return false;
    }
    return true;
}

CurrencyData CurrencyManager::FreshRecord() const {
    CurrencyData fresh;
    fresh.UnlockPoints = 0;
    fresh.DateLastAdWatch = DateTime::Now().AddDays(-2);
    fresh.DateLastReward = DateTime::Now();
    fresh.AdProvider = AdProvider::AdNetworkA;
    return fresh;
}

CurrencyData CurrencyManager::ReadSavedCurrency() {
    std::string bytes, error;
    // Ok and Missing go on to the decoder below, Missing with no bytes. The other three results
    // return from inside the switch, as there is nothing to decode.
    switch (engine::DataFolder::ReadFileLimited(FULL_PATH, bytes, MAX_FILE_BYTES, &error)) {
        case engine::ReadStatus::Ok: break;
        case engine::ReadStatus::Missing: {
            engine::Log::Warning("Currency file was not found, creating new one: Could not find file \"" + FULL_PATH +
                                 "\"");
            std::ofstream create(FULL_PATH, std::ios::binary | std::ios::trunc);
            break;  // the empty stream fails to decode below, as a new file does
        }
        case engine::ReadStatus::NotRegular:
        case engine::ReadStatus::TooLarge:
        case engine::ReadStatus::Unreadable: {
            // The file stays the player's: a fresh one is written only once it
            // is out of the way.
            const std::string movedTo = engine::DataFolder::MoveAside(FULL_PATH, "unreadable");
            engine::Log::Warning("Currency file was 'ISOLATED', creating new one: " + error + KeptAs(movedTo));
            CurrencyData fresh = FreshRecord();
            // SaveCurrency encodes the member, not a local record, so the fresh one must be stored
            // there before saving.
            currencyData = fresh;
            if (!movedTo.empty()) SaveCurrency();
            return fresh;
        }
    }
    CurrencyDecodeError decodeError;
    if (std::optional<CurrencyData> data = DecodeCurrencyData(bytes, decodeError)) {
        engine::Log::Info("We got currency: " + data->ToString());
        return *data;
    }
    // An empty file is one we created, not the player's points: nothing to keep.
    std::string kept;
    // Stays true for an empty file, which may be overwritten directly. With content, it becomes
    // false if the move failed, and the fresh record is then not saved over the old file.
    bool pathFree = true;
    if (!bytes.empty()) {
        const std::string movedTo = engine::DataFolder::MoveAside(FULL_PATH, "invalid");
        kept = KeptAs(movedTo);
        pathFree = !movedTo.empty();
    }
    engine::Log::Warning(std::string(decodeError.unknownClass ? "Currency type Data not valid: " : "Currency Data not valid: ") +
                         decodeError.message + kept);
    CurrencyData fresh = FreshRecord();
    currencyData = fresh;
    if (pathFree) SaveCurrency();
    return fresh;
}

}  // namespace game

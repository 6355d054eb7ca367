/*
 * Keeps the translation table and the device language in static state and answers look-ups by id.
 * Init must run first: it stores the language, loads the table and sets the flag. A look-up then
 * scans the list for the id and reads the member that FieldFor picks. Before Init the table is
 * empty, so look-ups give ErrorString.
 */
#include "localisation/LocalizationManager.h"

#include <algorithm>
#include <optional>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PlatformInfo.h"
#include "engine/Resources.h"
#include "engine/Statics.h"

namespace game {

LocalizationCollection LocalizationManager::localizationCollection;
bool LocalizationManager::Initialized = false;
std::string LocalizationManager::systemLanguage;

namespace {
const bool kReset = engine::Statics::Register([] {
    LocalizationManager::localizationCollection = {};
    LocalizationManager::Initialized = false;
    LocalizationManager::systemLanguage.clear();
});

std::optional<LocalizationCollection> ReadTable(std::string& error) {
    std::optional<engine::Json> json = engine::Resources::LoadJson(LocalizationManager::LocalizationFilePath, error);
    if (!json) return std::nullopt;
    return LocalizationCollection::FromJson(*json, error);
}
}  // namespace

void LocalizationManager::Init() {
    systemLanguage = engine::PlatformInfo::systemLanguage();
    std::string error;
    if (std::optional<LocalizationCollection> table = ReadTable(error)) {
        localizationCollection = std::move(*table);
    } else {
        engine::Log::Warning(std::string("LocalizationManager: the table ") + LocalizationFilePath +
                             " could not be used, so there are no translations: " + error);
        // Drops a table left by an earlier Init, so old texts do not outlive a failed reload.
        localizationCollection = {};
    }
    // Set after a failure too: the flag tells that Init ran, not that there are texts.
    Initialized = true;
}

LocalizationElement::Field LocalizationManager::FieldFor(const std::string& language) {
    // Simplified and traditional Chinese, where a platform names them apart,
    // are not the plain "Chinese" and read English; Hindi is carried but not
    // offered yet.
    static const char* const own[] = {"Arabic", "Chinese", "French", "German", "Italian", "Japanese", "Korean",
                                      "Polish", "Portuguese", "Romanian", "Russian", "Spanish", "Swedish", "Turkish"};
    // "Hindi" has a row in Languages but is not in this list, and "Dutch" is in neither, so both
    // fall through to English.
    if (std::find(std::begin(own), std::end(own), language) != std::end(own))
        for (const auto& [name, field] : LocalizationElement::Languages())
            if (language == name) return field;
    return &LocalizationElement::English;
}

std::string LocalizationManager::GetLocalizationForId(const std::string& id) {
    // With a repeated id the first element wins. A text that is empty in the chosen language is
    // returned empty.
    for (const LocalizationElement& e : localizationCollection.LocalizationList)
        if (e.Id == id) return e.*FieldFor(systemLanguage);
    return ErrorString;
}

std::vector<std::string> LocalizationManager::GetTutorialTranslation() {
    std::vector<std::string> steps;
    // A step without an element keeps its place as ErrorString, so positions still match step
    // numbers.
    for (int i = 1; i <= NrOfTutorialSteps; ++i) steps.push_back(GetLocalizationForId("Step" + std::to_string(i) + "Tutorial"));
    return steps;
}

}  // namespace game

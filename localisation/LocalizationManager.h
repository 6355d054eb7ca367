#pragma once
// Texts by id in the device's language, from the shipped translation table.
// The game shows its English texts as written and calls nothing here; a host
// that wants translations calls Init once, then GetLocalizationForId.
#include <string>
#include <vector>

#include "localisation/LocalizationCollection.h"

namespace game {

class LocalizationManager {
public:
    static constexpr const char* LocalizationFilePath = "Localizations/Localization";
    static constexpr const char* ErrorString = "Developer Error";
    static constexpr int NrOfTutorialSteps = 6;

    static LocalizationCollection localizationCollection;
    static bool Initialized;
    // The device language as the platform names it ("French", "Dutch", ...).
    static std::string systemLanguage;

    // Takes the device language and reads the table. A table that is missing,
    // is not JSON or holds a member of the wrong type gives one warning and
    // no texts.
    static void Init();
    static bool IsInit() { return Initialized; }
    // The first element with this id, in the device language; ErrorString
    // when no element has it.
    static std::string GetLocalizationForId(const std::string& id);
    // Step1Tutorial ... Step6Tutorial, in order.
    static std::vector<std::string> GetTutorialTranslation();
    // The field a device language reads: its own for the languages the table
    // carries (Hindi excepted), English for every other.
    static LocalizationElement::Field FieldFor(const std::string& language);
};

}  // namespace game

#pragma once
// What the game may ask about the device it runs on.
#include <functional>
#include <string>

namespace engine {

class PlatformInfo {
public:
    static std::string version();       // the game's version text
    static std::string platformName();  // "Linux", "Android", ...
    static std::string systemLanguage();  // an English language name: "English", "French", ...
    static std::string deviceUniqueIdentifier();  // made once, kept in the data folder
    static bool isPhone();
    // Opens a link through the platform; with no opener set it is logged only.
    static void OpenURL(const std::string& url);

    // Set by the platform layer.
    static void SetPlatformName(std::string name);
    static void SetIsPhone(bool phone);
    static void SetUrlOpener(std::function<void(const std::string&)> opener);
};

}  // namespace engine

#pragma once
// The base of the on-screen text displays: the text lives in the UI text on
// the same object. Starts empty.
#include <string>

#include "engine/Component.h"
#include "engine/UI.h"

namespace game {

class AbstractTextComponentController : public engine::Component {
public:
    bool isEnabled = true;
    // Kept for scene descriptions made with an editor; there is no editor
    // preview here, so it changes nothing.
    bool showInEditor = false;

    void EnableText();
    void DisableText();
    // Empty, with an error, when the object has no text.
    std::string GetText() const;
    virtual void SetText(const std::string& value);
    void ClearText() { SetText(""); }
    // Replays the sound on this object when sound is on.
    void PlaySoundEffect();

protected:
    void Awake() override { ClearText(); }
    engine::Text* TextWidget() const { return GetComponent<engine::Text>(); }

private:
    void SetTextEnabled(bool on);
};

}  // namespace game

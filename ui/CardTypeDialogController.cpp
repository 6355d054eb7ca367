/*
 * Fills the dialog from one card's data. SetData keeps the shared card and calls UpdateUI, which
 * takes one colour from the card's level for the button, title, face and description, then looks
 * the type up in a fixed table for the wording. Neither call shows the dialog, and a later change
 * to the card appears only after another UpdateUI.
 */
#include "ui/CardTypeDialogController.h"

#include <string>

#include "cards/CardResourcesController.h"
#include "cards/ColorThemeManager.h"
#include "cards/ColorsModel.h"
#include "cards/ColorsUtils.h"
#include "engine/Statics.h"

namespace game {

CardTypeDialogController* CardTypeDialogController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { CardTypeDialogController::instance = nullptr; });

struct TypeTexts {
    CardType type;
    const char* name;
    const char* description;
    bool levelInInk;  // on a see-through face: the theme's ink, which reads over any colour; else the theme colour
};

// The spaces around the line breaks belong to the texts.
constexpr TypeTexts TYPE_TEXTS[] = {
    {CardType::STANDARD, "Standard", "Simple, elegant colored card", false},
    {CardType::OBSTACLE, "Obstacle", "It's only half filled. \n Fill it with the same color to use it", true},
    {CardType::HEAVY, "Heavy", "Blocks the slide. \n Fill it with the same color to change it.", false},
    {CardType::BOMB, "Bomb", "Fills adjacent cards with color", false},
    {CardType::STRIPE_H, "Stripey Horizontal",
     "Can only form chains vertically.\n Fill it with the same color to change it", true},
    {CardType::STRIPE_V, "Stripey Vertical",
     "Can only form chains horizontally.\n Fill it with the same color to change it", true},
};

// Null for a type the table lacks; UpdateUI relies on that to tell such cards apart.
const TypeTexts* Find(CardType type) {
    for (const auto& t : TYPE_TEXTS)
        if (t.type == type) return &t;
    return nullptr;
}
}  // namespace

CardTypeDialogController::CardTypeDialogController() {
    dialogId = DialogId::CardTypeDialog;
    status = DialogStatus::Hidden;
    // The base Awake acts on this value, so the dialog hides itself as it wakes unless the scene
    // sets another.
    startupStatus = DialogStatus::Hidden;
    showAnimationDuration = 0.2f;
    hideAnimationDuration = 0.1f;
}

void CardTypeDialogController::Awake() {
    DialogController::Awake();
    instance = this;
}

void CardTypeDialogController::OnDestroy() {
    // Another dialog may have taken the instance since; only the current holder clears it, so the
    // newer one stays reachable.
    if (instance == this) instance = nullptr;
    DialogController::OnDestroy();
}

void CardTypeDialogController::SetData(std::shared_ptr<CardData> card) {
    cardData = std::move(card);
    UpdateUI();
}

void CardTypeDialogController::UpdateUI() {
    if (!cardData) return;
    const engine::Color lc = ColorsUtils::HexToColor(ColorsModel::GetRawColorByLevel(cardData->level));
    ColorThemeManager* themes = ColorThemeManager::GetInstance();
    // Without a theme manager the level number falls back to the light theme's colour.
    const engine::Color tc = themes ? themes->GetActiveColor() : ColorThemeManager::LIGHT_THEME_COLOR;
    const CardType type = cardData->type();

    if (auto* i = closeButtonImage.get()) i->color = lc;
    if (auto* t = typeText.get()) t->color = lc;
    if (auto* i = cardBackground.get()) {
        // Fetched once and kept, so a set assigned beforehand wins over the default.
        if (!cardGraphics) cardGraphics = CardResourcesController::GetInstance()->GetDefaultGraphics();
        i->color = lc;
        i->sprite = cardGraphics->GetSpriteByType(type);
    }
    if (auto* t = levelText.get()) t->text = std::to_string(cardData->level);

    const TypeTexts* texts = Find(type);
    if (texts) {
        if (auto* t = typeText.get()) t->text = texts->name;
        // An obstacle's level is drawn in ink, a bomb's in the theme colour.
        if (auto* t = levelText.get()) t->color = texts->levelInInk ? ColorThemeManager::InkColor() : tc;
    }
    // A card without a type keeps its title and level colour, and explains nothing.
    if (auto* t = typeDescriptionText.get()) {
        // Emptied because the dialog is reused and would otherwise keep the previous card's
        // description.
        t->text = texts ? texts->description : "";
        t->color = lc;
    }
}

}  // namespace game

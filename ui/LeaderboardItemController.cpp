/*
 * Turns one leaderboard record into the text, colour and weight of a row. SetData stores the
 * record and UpdateUI writes it to the two texts, taking the name through DisplayName and so
 * through CleanText. The posting panel runs typed names through CleanText as well, so a change to
 * its filter alters both what is sent and what is shown.
 */
#include "ui/LeaderboardItemController.h"

#include "cards/ColorsModel.h"
#include "engine/PlatformInfo.h"
#include "services/LeaderboardThinning.h"

namespace game {

namespace {

// The length of the UTF-8 sequence starting at `s[i]`, or 0 when it is broken.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // continuation byte (0x80 to 0xBF) matches no case and yields 0.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // This bound has to be checked before the loop below reads the following bytes.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string LeaderboardItemController::DisplayName(const std::string& name) {
    bool cut = false;
    std::string clean = CleanText(name, MAXIMUM_NAME_LENGTH, &cut);
    return cut ? clean + "..." : clean;
}

// The limit counts UTF-8 sequences, not bytes, so an accented letter stored in two bytes counts
// once and is never split.
std::string LeaderboardItemController::CleanText(const std::string& name, std::size_t maxCharacters, bool* cut) {
    std::string clean;
    std::size_t characters = 0;
    if (cut) *cut = false;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t n = SequenceLength(name, i);
        if (n == 0) {
            // Only one byte is skipped, so a good character after a broken one survives: C3 41
            // loses the C3 and keeps the "A".
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool control = n == 1 && (c < 0x20 || c == 0x7F);
        // C1 controls (U+0080..U+009F) are two bytes: C2 80..C2 9F.
        bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0;
        if (!control && !c1) {
            // Tested only when another character worth keeping turns up. A name of exactly 30
            // characters is therefore not marked as cut, even with control characters behind it,
            // while a 31st letter sets `cut`.
            if (characters == maxCharacters) {
                if (cut) *cut = true;
                break;
            }
            clean.append(name, i, n);
            ++characters;
        }
        i += n;
    }
    return clean;
}

void LeaderboardItemController::SetData(const LeaderboardData& value) {
    data = value;
    UpdateUI();
}

void LeaderboardItemController::UpdateUI() {
    // No colour below the first: a row from a broken poster shows as level 1.
    if (data.level <= 0) data.level = 1;
    CardColor c = ColorsModel::GetCardColorByLevel(data.level).value_or(CardColor{});
    bool own = LeaderboardThinning::IsOwnRow(data, engine::PlatformInfo::deviceUniqueIdentifier());
    if (auto* t = nameText.get()) {
        t->richText = false;
        t->text = DisplayName(data.name);
        t->color = c.color();
        t->bold = own ? boldFont : simpleFont;
    }
    if (auto* t = levelText.get()) {
        t->richText = false;
        t->text = c.FullName + " " + std::to_string(data.level);
        t->color = c.color();
        t->bold = own ? boldFont : simpleFont;
    }
}

}  // namespace game

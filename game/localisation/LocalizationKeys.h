#pragma once

#include <array>
#include <string_view>

namespace Kestrune::Internationalization {

// The keys of the localisation table (assets/localization/Lurvanetto.tsv) that the panels'
// labels show, so the scene set-up names them without typos. The table holds every one of them
// in every language.
namespace LocalizationKeys {

// Title screen: the names of the two editions and of the button to the grown-ups' panel.
inline constexpr std::string_view TITLE_EDITION_ANIMALS = "Title_EditionAnimals";
inline constexpr std::string_view TITLE_EDITION_COMICS = "Title_EditionComics";
inline constexpr std::string_view TITLE_PRIVACY_BUTTON = "Title_PrivacyButton";
// Privacy panel: its heading, what the policy is and where it opens, and how to pass the gate.
inline constexpr std::string_view PRIVACY_TITLE = "Privacy_Title";
inline constexpr std::string_view PRIVACY_TEXT = "Privacy_Text";
inline constexpr std::string_view PARENTAL_GATE_INSTRUCTION = "ParentalGate_Instruction";
// Quit dialog: its question, the explanation, and its two buttons.
inline constexpr std::string_view QUIT_TITLE = "Quit_Title";
inline constexpr std::string_view QUIT_TEXT = "Quit_Text";
inline constexpr std::string_view QUIT_CONFIRM = "Quit_Confirm";
inline constexpr std::string_view QUIT_CANCEL = "Quit_Cancel";
// The grown-ups' photo panel: its heading, how to pass its gate to add or to remove a photo,
// how to choose one, and what it says when a file cannot be used or none is found.
inline constexpr std::string_view PHOTOS_TITLE = "Photos_Title";
inline constexpr std::string_view PHOTOS_ADD_INSTRUCTION = "Photos_AddInstruction";
inline constexpr std::string_view PHOTOS_REMOVE_INSTRUCTION = "Photos_RemoveInstruction";
inline constexpr std::string_view PHOTOS_CHOOSE = "Photos_Choose";
inline constexpr std::string_view PHOTOS_CANNOT_USE = "Photos_CannotUse";
inline constexpr std::string_view PHOTOS_NONE_FOUND = "Photos_NoneFound";
// Any back button that carries a word.
inline constexpr std::string_view COMMON_BACK = "Common_Back";

inline constexpr std::array<std::string_view, 17> ALL = {
    TITLE_EDITION_ANIMALS, TITLE_EDITION_COMICS, TITLE_PRIVACY_BUTTON, PRIVACY_TITLE, PRIVACY_TEXT,
    PARENTAL_GATE_INSTRUCTION, QUIT_TITLE, QUIT_TEXT, QUIT_CONFIRM, QUIT_CANCEL, COMMON_BACK, PHOTOS_TITLE,
    PHOTOS_ADD_INSTRUCTION, PHOTOS_REMOVE_INSTRUCTION, PHOTOS_CHOOSE, PHOTOS_CANNOT_USE, PHOTOS_NONE_FOUND,
};

} // namespace LocalizationKeys

} // namespace Kestrune::Internationalization

#pragma once

#include "game/localisation/SystemLanguage.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>
#include <string_view>

namespace engine {
class Button;
}
class ParentalGate;

// The grown-ups' panel about the privacy policy, opened from the title screen above it. Its
// parental gate leads to the policy web page in the device's browser (in one of five languages
// by the device's language); its back button, its background, the gate's taps and the device's
// back key close it. It opens and closes at once, without animation.
class PrivacyPolicyView : public engine::Component {
public:
    // Scheme and host of the policy pages, fixed when the game is built (LURV_PRIVACY_ORIGIN).
    static std::string_view PrivacyOrigin();
    static constexpr std::string_view PRIVACY_PATH = "/legal/privacy/tallowmere_mobile/privacy_";

    // The references a scene editor would set; all three before Initialize.
    void SetBackButton(engine::Button* button);
    void SetBackgroundBackButton(engine::Button* button);
    void SetParentalGate(::ParentalGate* gate);
    engine::Button* BackButton() const { return _backButton.Get(); }
    engine::Button* BackgroundBackButton() const { return _backgroundBackButton.Get(); }
    ::ParentalGate* ParentalGate() const { return _parentalGate.Get(); }

    // Wires the two buttons and the gate, then hides the panel.
    void Initialize();
    // Shows or hides the panel; either way a hold in progress on the gate ends.
    void SetVisible(bool visible);
    // The click sound, then hides the panel.
    void Close();

    // The word of the policy page's language for a device language: french, german, italian,
    // spanish, else english.
    static std::string_view LanguageWord(Kestrune::Internationalization::SystemLanguage language);
    // The policy page's address for a device language.
    static std::string PrivacyPolicyUrl(Kestrune::Internationalization::SystemLanguage language);

private:
    // The gate's open action: the page in the browser, then the panel hides (the gate has
    // already played its click).
    void OpenPrivacyPolicy();

    engine::Ref<engine::Button> _backButton;
    engine::Ref<engine::Button> _backgroundBackButton;
    engine::Ref<::ParentalGate> _parentalGate;
};

/*
 * Wires the privacy panel's controls, builds the policy page's address and sends it to the device.
 * The setters have to run first, because Initialize looks the references up once, gives both
 * buttons the same closing action and hands the gate one callback for opening the page and one for
 * closing. Both ways out, Close and OpenPrivacyPolicy, end in SetVisible(false).
 */
#include "game/menus/PrivacyPolicyView.h"

#include "generated/PrivacyOrigin.h"

#include "game/app/AudioManager.h"
#include "game/core/BackgroundSprites.h"
#include "game/menus/GUIHelper.h"
#include "game/menus/ParentalGate.h"

#include "engine/core/Log.h"
#include "engine/platform/IDevice.h"
#include "engine/ui/Button.h"

using Kestrune::Internationalization::SystemLanguage;

void PrivacyPolicyView::SetBackButton(engine::Button* button) { _backButton = button; }
void PrivacyPolicyView::SetBackgroundBackButton(engine::Button* button) { _backgroundBackButton = button; }
void PrivacyPolicyView::SetParentalGate(::ParentalGate* gate) { _parentalGate = gate; }

void PrivacyPolicyView::Initialize()
{
    // The callbacks keep a Ref and ask it again at each tap, so one that finds no view does
    // nothing.
    engine::Ref<PrivacyPolicyView> self(this);
    const auto close = [self] {
        if (PrivacyPolicyView* view = self.Get()) view->Close();
    };
    if (engine::Button* button = _backButton.Get()) GUIHelper::Connect(*button, close);
    else engine::Log::Error("PrivacyPolicyView: the back button is not set");
    if (engine::Button* button = _backgroundBackButton.Get()) GUIHelper::Connect(*button, close);
    else engine::Log::Error("PrivacyPolicyView: the background button is not set");
    if (::ParentalGate* gate = _parentalGate.Get()) {
        gate->Initialize();
        gate->SetCallbacks(
            [self] {
                if (PrivacyPolicyView* view = self.Get()) view->OpenPrivacyPolicy();
            },
            close);
    } else {
        engine::Log::Error("PrivacyPolicyView: the parental gate is not set");
    }
    // SetVisible also calls ResetTargetHoldTime on the gate, which at this point has already been
    // through its own Initialize.
    SetVisible(false);
}

void PrivacyPolicyView::SetVisible(bool visible)
{
    Owner().SetActive(visible);
    if (visible) BackgroundSprites::WaitForEveryPicture(Owner());
    if (::ParentalGate* gate = _parentalGate.Get()) gate->ResetTargetHoldTime();
}

void PrivacyPolicyView::Close()
{
    AudioManager::PlayClick();
    SetVisible(false);
}

std::string_view PrivacyPolicyView::PrivacyOrigin() { return LURV_PRIVACY_ORIGIN; }

std::string_view PrivacyPolicyView::LanguageWord(SystemLanguage language)
{
    // A language without its own case gets the English page, so a new translation needs a case
    // here as well as a page of that name.
    switch (language) {
    case SystemLanguage::French: return "french";
    case SystemLanguage::German: return "german";
    case SystemLanguage::Italian: return "italian";
    case SystemLanguage::Spanish: return "spanish";
    default: return "english";
    }
}

std::string PrivacyPolicyView::PrivacyPolicyUrl(SystemLanguage language)
{
    // French gives the origin, then PRIVACY_PATH, then "french" and ".html", so the address ends
    // in privacy_french.html. PRIVACY_PATH begins with a slash, so the origin must not end with
    // one.
    std::string url(PrivacyOrigin());
    url += PRIVACY_PATH;
    url += LanguageWord(language);
    url += ".html";
    return url;
}

void PrivacyPolicyView::OpenPrivacyPolicy()
{
    // The language is asked for at each opening and not stored here.
    const SystemLanguage language = Kestrune::Internationalization::SystemLanguageFromTag(Device().SystemLanguage());
    Device().OpenURL(PrivacyPolicyUrl(language));
    SetVisible(false);
}

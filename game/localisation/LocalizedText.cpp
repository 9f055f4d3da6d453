#include "game/localisation/LocalizedText.h"

#include "game/core/SceneObjectUtils.h"
#include "game/localisation/InternationalizationManager.h"

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichLabel.h"

namespace Kestrune::Internationalization {

namespace {

// The log has no context object, so the object's scene path follows the message.
void LogError(engine::Component& component, const std::string& text)
{
    engine::Log::Error(text + " (" + SceneObjectUtils::GetTransformHierarchyString(component) + ")");
}

} // namespace

void LocalizedText::Awake()
{
    _textComponent = GetComponent<engine::Label>();
    _richTextComponent = GetComponent<engine::RichLabel>();
    if (!_textComponent && !_richTextComponent) LogError(*this, "LocalizedText: No text component was found.");
}

void LocalizedText::Start()
{
    UpdateText();
    // A Ref guards the callback: it does nothing once this component is gone, even if the
    // registration outlived it.
    engine::Ref<LocalizedText> self(this);
    _changedLanguageID = InternationalizationManager::Instance().ChangedLanguage.Add([self] {
        if (LocalizedText* text = self.Get()) text->UpdateText();
    });
}

void LocalizedText::OnDestroy()
{
    if (_changedLanguageID == -1) return;
    InternationalizationManager::Instance().ChangedLanguage.Remove(_changedLanguageID);
    _changedLanguageID = -1;
}

void LocalizedText::SetLocalizedString(LocalizedString localizedString)
{
    _localizedString = std::move(localizedString);
    UpdateText();
}

void LocalizedText::UpdateText()
{
    InternationalizationManager& manager = InternationalizationManager::Instance();
    std::string text;
    if (_localizedString) {
        text = _localizedString->ToString();
    } else if (_key.empty()) {
        LogError(*this, "LocalizedText: No localization key provided.");
    } else {
        text = manager.GetString(_key);
        _localizedString = LocalizedString(_key);
    }
    // The labels are told the language so that Chinese, Japanese and Korean texts are set in
    // the face of the collection drawn for that language.
    const std::string& language = manager.Language();
    if (engine::Label* label = _textComponent.Get()) {
        label->SetLanguage(language);
        label->SetText(text);
    }
    if (engine::RichLabel* label = _richTextComponent.Get()) {
        label->SetLanguage(language);
        label->SetText(text);
    }
}

} // namespace Kestrune::Internationalization

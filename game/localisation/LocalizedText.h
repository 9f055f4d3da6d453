#pragma once

#include "game/localisation/CallbackList.h"
#include "game/localisation/LocalizedString.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <optional>
#include <string>

namespace engine {
class Label;
class RichLabel;
} // namespace engine

namespace Kestrune::Internationalization {

// Fills the plain and/or rich text label on its own scene object with the translation of its
// key: once before its first frame, and again whenever the saved language changes, also while
// the object is hidden once it has run. Put it on the object after the label(s):
//     object.AddComponent<engine::Label>();
//     object.AddComponent<LocalizedText>("Quit_Title");
class LocalizedText : public engine::Component {
public:
    LocalizedText() = default;
    explicit LocalizedText(std::string key) : _key(std::move(key)) {}

    const std::string& Key() const { return _key; }
    // The key used at the next update when no localised string has been made or set yet.
    void SetKey(std::string key) { _key = std::move(key); }

    // The string shown: made from the key at the first update, or set by code.
    const std::optional<LocalizedString>& GetLocalizedString() const { return _localizedString; }
    // Stores the string and shows it at once.
    void SetLocalizedString(LocalizedString localizedString);

    // Whether the component is registered for language changes (from its first frame on).
    bool FollowsLanguageChanges() const { return _changedLanguageID != -1; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void UpdateText();

    std::string _key;
    std::optional<LocalizedString> _localizedString;
    engine::Ref<engine::Label> _textComponent;
    engine::Ref<engine::RichLabel> _richTextComponent;
    CallbackList::Id _changedLanguageID = -1;
};

} // namespace Kestrune::Internationalization

/*
 * Turns a key into its translation by asking the shared manager at each conversion.
 */
#include "game/localisation/LocalizedString.h"

#include "game/localisation/InternationalizationManager.h"

namespace Kestrune::Internationalization {

LocalizedString LocalizedString::WithArguments(std::vector<FormatArgument> arguments) const
{
    return LocalizedString(_key, std::move(arguments));
}

std::string LocalizedString::ToString() const
{
    InternationalizationManager& manager = InternationalizationManager::Instance();
    // An empty argument list still counts as arguments, so it takes the formatting path.
    if (_args) return manager.GetStringFormat(_key, *_args);
    return manager.GetString(_key);
}

} // namespace Kestrune::Internationalization

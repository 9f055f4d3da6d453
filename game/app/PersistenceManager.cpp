/*
 * Each motif and punch pair becomes one preferences key, and a star is held exactly while its key
 * exists. The mute setting has a key of its own.
 */
#include "game/app/PersistenceManager.h"

#include "engine/prefs/Preferences.h"

bool PersistenceManager::HasStar(const std::string& motif, const std::string& punch) const
{
    return engine::Preferences::Instance().HasKey(CreateStarKey(motif, punch));
}

void PersistenceManager::SaveStar(const std::string& motif, const std::string& punch)
{
    SetPreferenceInt(CreateStarKey(motif, punch), 1);
}

void PersistenceManager::DeleteStar(const std::string& motif, const std::string& punch)
{
    engine::Preferences& store = engine::Preferences::Instance();
    const std::string key = CreateStarKey(motif, punch);
    // A star that was never stored ends here, so the preferences are saved only when a key has
    // been deleted.
    if (!store.HasKey(key)) return;
    store.DeleteKey(key);
    store.Save();
}

bool PersistenceManager::MuteMusic() const { return GetPreferenceBool(MUTE_MUSIC_KEY, false); }

void PersistenceManager::SetMuteMusic(bool muted) { SetPreferenceBool(MUTE_MUSIC_KEY, muted); }

std::string PersistenceManager::CreateStarKey(const std::string& motif, const std::string& punch)
{
    return STAR_KEY_PREFIX + motif + "_" + punch;
}

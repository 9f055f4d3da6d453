#pragma once

#include "game/app/BasePersistenceManager.h"

#include <string>

// The game's own remembered state: whether the music is muted, and one star per motif and
// punch finished. Reached only through PersistenceManager::Instance(); every write is saved
// at once, and every read goes to the preferences store.
class PersistenceManager : public Orvendale::BasePersistenceManager<PersistenceManager> {
public:
    static constexpr const char* MUTE_MUSIC_KEY = "Lurvanetto_MuteMusic";
    static constexpr const char* STAR_KEY_PREFIX = "Lurvanetto_Star_";

    // Whether the star for the pair was ever stored; the key's value does not matter.
    bool HasStar(const std::string& motif, const std::string& punch) const;
    void SaveStar(const std::string& motif, const std::string& punch);
    // Forgets the star (for a motif that is removed).
    void DeleteStar(const std::string& motif, const std::string& punch);

    // A missing key, and any stored value other than 1, means the music plays.
    bool MuteMusic() const;
    void SetMuteMusic(bool muted);

private:
    // "Lurvanetto_Star_{motif}_{punch}", e.g. "Lurvanetto_Star_Cats_7x5".
    static std::string CreateStarKey(const std::string& motif, const std::string& punch);
};

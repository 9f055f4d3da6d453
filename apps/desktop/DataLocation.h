#pragma once

#include <filesystem>
#include <string>

// Where the game's runtime data folder (Resources/, StreamingAssets/) is, so the game starts the
// same from any working folder. A --data folder is taken as given, a relative one against the
// folder the game was started in and made absolute once, so no later step joins a root to a
// path that already holds it. Without the option the data is looked for beside the executable:
// first where an installation puts it (the install prefix's share/lurvanetto), then where the
// build tree writes it.
class DataLocation {
public:
    // The chosen folder, or empty when none of the candidates holds Resources/. A --data folder
    // is returned whether it holds data or not, so the caller can name it in its message.
    static std::filesystem::path Find(const std::string& option, const std::filesystem::path& executableDir,
                                      const std::filesystem::path& workingDir);
    // True when `folder` holds the game's data.
    static bool HoldsData(const std::filesystem::path& folder);
};

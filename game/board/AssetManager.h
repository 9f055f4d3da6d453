#pragma once

#include <sstream>

// Where the packaged-data folder lies, as a text builder to which callers append.
class AssetManager {
public:
    static std::ostringstream GetPackagedDataBasePath();
};

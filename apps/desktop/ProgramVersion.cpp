#include "ProgramVersion.h"

// The build defines LURV_PRODUCT_NAME, LURV_PRODUCT_VERSION and LURV_BUILD_COMMIT for this file
// only, so a new commit recompiles nothing else.

std::string ProgramVersionText()
{
    return std::string(LURV_PRODUCT_NAME) + " " + LURV_PRODUCT_VERSION + " (commit " + LURV_BUILD_COMMIT + ")\n";
}

#pragma once

#include <string>

// The --version text: the product's name, its version and the commit it was built from, as
// the build was configured. It needs no data folder, so a packager can ask any binary.
std::string ProgramVersionText();

// The installation home: the folder of help texts, scripts and data files.
#pragma once

#include <string>

// The installation home folder, without a trailing '/'.
const std::string& installation_home();

// The console's own commands: a line that begins with "_" is not sent to the adapter. The keywords are stored entries
// of the language tables; resources/help/index.html describes them.
#pragma once

#include <string>

// Runs every command whose keyword the line matches; a line that matches none does nothing.
void ADT_InternalCommand(const std::string& line);

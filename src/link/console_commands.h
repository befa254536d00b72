// The console's own commands: a line that begins with "_" is not sent to the adapter. The keywords are stored entries
// of the language tables; resources/help/index.html describes them.
#pragma once

#include <string>

// Sends any other line to the adapter and shows it. False, after a warning, when the link cannot take it now.
bool ADT_SendConsoleLine(const std::string& line);

// Runs every command whose keyword the line matches; a line that matches none does nothing.
void ADT_InternalCommand(const std::string& line);

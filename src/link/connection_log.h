// The connection log's three writers. Each line also becomes a record of the session log.
#pragma once

#include <string>

void CNX_LogLine(const std::string& text);
void CNX_LogSuccess(const std::string& text);
void CNX_LogError(const std::string& text);

// During a tagged connection the console gets a copy of every line.
void CNX_SetTagged(bool tagged);
bool CNX_IsTagged();

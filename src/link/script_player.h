// Plays a text file of adapter commands into the console:
//
//     # a comment, which is shown
//     [TX]ATRV       sends the rest of the line and waits for the adapter's prompt
//     [WAIT]500      waits that many milliseconds
//     [CLS]          clears the console
//     [SAVE]         asks for a file name and saves the console
//
// A tag must stand at the very start of its line; any other line is reported and skipped.
#pragma once

#include <string>

void ATS_Init();
void ATS_Step();
// Tells the user when the file cannot be read or a script is still running.
void ATS_Start(const std::string& path);

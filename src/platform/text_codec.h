// Texts are UTF-8 in a std::string outside the windows and a QString inside them.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Keeps a leading U+FEFF: only the first bytes of a file can be a byte-order mark (QString::fromUtf8 drops it from
// any text).
QString ToQt(std::string_view text);

// The content of a text file as UTF-8, without a byte-order mark. The encoding is decided line by line (lines end at
// CR or LF): a line that is valid UTF-8 is taken as it is, a line that is not was typed on Windows and is read as
// Windows-1252. One such line therefore never garbles the rest of the file.
std::string PLT_DecodeText(std::string_view bytes);

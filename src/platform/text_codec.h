// Texts are UTF-8 in a std::string outside the windows and a QString inside them.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Keeps a leading U+FEFF: only the first bytes of a file can be a byte-order mark (QString::fromUtf8 drops it from
// any text).
QString ToQt(std::string_view text);

// The content of a text file as UTF-8, without a byte-order mark. Bytes that are not valid UTF-8 come from a file
// made on Windows and are read as Windows-1252.
std::string PLT_DecodeText(std::string_view bytes);

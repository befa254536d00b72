// Qt's own texts (file, colour and print dialogs, standard buttons) in the program's language.
#pragma once

#include <string>

// The language's two-letter code, as the language tables give it. Without a catalog for it, Qt speaks English.
void PLT_UseQtTranslations(const std::string& languageCode);

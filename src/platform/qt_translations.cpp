/*
 * Keeps at most one Qt catalog translator installed and swaps it when the language code changes;
 * when no catalog loads, none stays installed and the next call tries again.
 */
#include "platform/qt_translations.h"

#include "platform/text_codec.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// The application is the translator's parent and deletes it at its own end; the QPointer then
// turns null, so a later call never removes or deletes a freed object.
QPointer<QTranslator> installed;
std::string installedCode;

bool LoadCatalog(QTranslator& translator, const std::string& code) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator.load(QLocale(ToQt(code)), "qt", "_", folder))
        return true;
    // Debian ships no Bokmål catalog for Qt; Nynorsk is the nearest written Norwegian.
    return code == "no" && translator.load("qt_nn", folder);
}

} // namespace

void PLT_UseQtTranslations(const std::string& languageCode) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || (installed && languageCode == installedCode))
        return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installedCode = languageCode;
    auto* translator = new QTranslator(application);
    if (LoadCatalog(*translator, languageCode)) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

#include "core/environment.h"
#include "core/instance_lock.h"
#include "core/locale_info.h"
#include "core/resource_images.h"
#include "core/scheduler.h"
#include "core/translation.h"
#include "core/version.h"
#include "platform/text_codec.h"
#include "ui/FRM_Loading.h"
#include "ui/FRM_Main.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

namespace {

int Run() {
    auto splash = std::make_unique<TFLoading>();
    splash->ShowNow();
    TMainForm mainForm;
    SCH_SplashDelay();
    mainForm.show();
    splash.reset();
    SCH_Enable();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    SCH_InitTimeBase();
    const QApplication application(argc, argv);
    QApplication::setApplicationName(ToQt(APP_Title));
    QApplication::setWindowIcon(RES_LoadGlyph("RC_APP_ICON"));

    // Before anything is read or written there, and told in the language a first start would choose: the user's
    // choice is in the settings of the program that holds the folder.
    SYS_InitLocale();
    TR_SetLanguage(SYS_GetLocaleLangCode());
    if (SYS_ClaimDataRoot(SYS_FindDataRoot()) == DataRootClaim::HeldByAnother)
        return EXIT_FAILURE;

    try {
        const int result = Run();
        SYS_ReleaseDataRoot();
        return result;
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, ToQt(APP_Title), error.what());
    } catch (...) {
        QMessageBox::critical(nullptr, ToQt(APP_Title), "Internal error");
    }
    return EXIT_FAILURE;
}

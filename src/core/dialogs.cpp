#include "core/dialogs.h"

#include "core/FRM_Dialog.h"
#include "core/environment.h"
#include "core/scheduler.h"
#include "core/translation.h"
#include "core/version.h"

#include <map>

namespace {

std::map<DlgParent, FormBounds (*)()> parentBounds;

FormBounds BoundsOf(DlgParent parent) {
    if (parent != DlgParent::Screen) {
        for (const DlgParent candidate : {parent, DlgParent::Main}) {
            if (const auto bounds = parentBounds[candidate])
                return bounds();
        }
    }
    const ScreenSize screen = SYS_GetScreenSize();
    return {0, 0, screen.height, screen.width};
}

} // namespace

void DLG_SetParentBounds(DlgParent parent, FormBounds (*bounds)()) {
    parentBounds[parent] = bounds;
}

void DLG_DisplayMsg(const std::string& caption, const std::string& text, DlgStyle style, DlgParent parent) {
    const SchedulerPause pause;
    TFDialog box(caption, text, style);
    const FormBounds bounds = BoundsOf(parent);
    box.move(bounds.Left + (bounds.Width - box.width()) / 2, bounds.Top + (bounds.Height - box.height()) / 2);
    PLT_Presenter().ShowModal(box);
}

void DLG_ShowWarning(const std::string& text) {
    DLG_DisplayMsg(TR_GetText(177), text, DlgStyle::Warning, DlgParent::Main);
}

bool DLG_MessageBoxW(const std::string& text, const std::string& caption, BoxKind kind) {
    const SchedulerPause pause;
    return PLT_Presenter().ShowMessageBox({caption, text, kind, TR_GetText(7), TR_GetText(34)});
}

void DLG_ShowMessage(const std::string& text) {
    DLG_MessageBoxW(text, APP_Title, BoxKind::Plain);
}

void DLG_ShowInternalError(std::uint32_t number) {
    const std::string error = number == 0 ? "#0010 Too much DTC to read (more than 30)" : "";
    DLG_MessageBoxW(error + "\r\nContact us for more information", "Internal error", BoxKind::Error);
}

void DLG_ShowOverflow(const std::string& text) {
    DLG_DisplayMsg("Internal Error", text, DlgStyle::Error, DlgParent::Main);
}

void DLG_ShowWriteError(const std::string& path) {
    // "This file could not be saved:", the path, "Check that the file and its folder may be written to and that the
    // disk is not full."
    DLG_MessageBoxW(TR_GetMessageText(1738) + "\r\n" + path + "\r\n" + TR_GetMessageText(1739), TR_GetText(178),
                    BoxKind::Error); // "Error message"
}

bool DLG_ConfirmOverwrite(const std::string& path) {
    return !SYS_FileExists(path) ||
           DLG_MessageBoxW(TR_GetText(61) + "\r\n" + TR_GetText(62), TR_GetText(60), BoxKind::OkCancel);
}

bool DLG_SaveFile(const std::string& folder, std::string& fileName, const std::string& filter) {
    const auto path = PLT_Presenter().ChooseFile({true, folder, fileName, filter});
    if (path)
        fileName = *path;
    return path.has_value();
}

bool DLG_OpenFile(std::string& folder, std::string& fileName, const std::string& filter) {
    const auto path = PLT_Presenter().ChooseFile({false, folder, fileName, filter});
    if (path) {
        fileName = *path;
        folder = path->substr(0, path->rfind('/') + 1);
    }
    return path.has_value();
}

/*
 * Stands in for the user: each request is recorded and then answered at once from what the test
 * has set, so nothing waits for input. Modal forms are handed to a matching entry in onForm while
 * they are visible; other requests take their answer from confirm or the prepared values.
 */
#include "support/dialog_recorder.h"

#include "core/FRM_Dialog.h"
#include "core/text_utils.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

DialogRecorder::~DialogRecorder() {
    PLT_SetPresenter(nullptr);
    // Entries without a handler are passed over, as are those from WhenShown, which carry
    // mayNotOpen.
    for (const auto& [name, user] : onForm) {
        if (user.user && user.runs == 0 && !user.mayNotOpen)
            ADD_FAILURE() << "The form " << name << " never opened: what the test does in it never ran";
    }
}

void DialogRecorder::WhenShown(const std::string& form, FormUser user) {
    user.mayNotOpen = true;
    onForm[form] = std::move(user);
}

void DialogRecorder::ShowModal(QDialog& dialog) {
    const std::string name = dialog.objectName().toStdString();
    auto* box = dynamic_cast<TFDialog*>(&dialog);
    if (box)
        messages.push_back({box->windowTitle().toStdString(), box->MMsg->toPlainText().toStdString(), box->Style()});
    else
        forms.push_back(name);

    // Shown without an event loop of its own, so control returns here at once and the handler
    // works on a visible form.
    dialog.show();
    // A handler takes precedence over confirm, even for the program's own box.
    if (const auto user = onForm.find(name); user != onForm.end() && user->second.user) {
        ++user->second.runs;
        user->second(dialog);
    } else if (box && confirm)
        box->BClose->click();
    // Reached by forms without a handler, by handlers that leave the form open, and by boxes when
    // confirm is false.
    if (dialog.isVisible())
        dialog.close();
}

bool DialogRecorder::ShowMessageBox(const MessageBox& box) {
    // "a\r\nb" is recorded as "a\nb". The missing style tells this kind from the program's own
    // box.
    messages.push_back({box.caption, UTL_RemoveAll(box.text, "\r"), std::nullopt});
    return confirm;
}

std::optional<std::string> DialogRecorder::ChooseFile(const FileRequest& request) {
    fileRequests.push_back(request);
    if (filesToChoose.empty())
        return std::nullopt;
    const std::string path = filesToChoose.front();
    filesToChoose.pop_front();
    return path;
}

std::optional<std::uint32_t> DialogRecorder::ChooseColor(std::uint32_t) {
    return colorToChoose;
}

bool DialogRecorder::OpenUrl(const std::string& url) {
    opened.push_back(url);
    return desktopOpens;
}

bool DialogRecorder::StartProgram(const std::string& program, const std::string& argument) {
    // Trimming drops the space that an empty argument would leave.
    return OpenUrl(UTL_Trim(program + ' ' + argument));
}

std::vector<std::string> DialogRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const Message& message : messages)
        texts.push_back(message.text);
    return texts;
}

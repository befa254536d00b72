// The presenter while it lives: it records what would wait for the user, and answers.
#pragma once

#include "core/dialogs.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <map>
#include <vector>

class DialogRecorder final : public Presenter {
public:
    struct Message {
        std::string caption;           // the window's title
        std::string text;              // with "\n" between its lines
        std::optional<DlgStyle> style; // of the program's own box
    };

    DialogRecorder() { PLT_SetPresenter(this); }
    ~DialogRecorder() override { PLT_SetPresenter(nullptr); }

    void ShowModal(QDialog& dialog) override;
    bool ShowMessageBox(const MessageBox& box) override;
    std::optional<std::string> ChooseFile(const FileRequest& request) override;
    std::optional<std::uint32_t> ChooseColor(std::uint32_t initial) override;
    bool OpenUrl(const std::string& url) override;
    bool StartProgram(const std::string& program, const std::string& argument) override;

    std::vector<std::string> Texts() const;

    // What a test sets.
    bool confirm = true; // the answer to every question
    // By the form's object name, such as "FSelectMake": what the user does while it is shown. A form that is left
    // open is then closed as by its close button.
    std::map<std::string, std::function<void(QDialog&)>> onForm;
    std::deque<std::string> filesToChoose; // when empty, the user cancels
    std::optional<std::uint32_t> colorToChoose;
    bool desktopOpens = true;

    // What it recorded.
    std::vector<Message> messages;
    std::vector<std::string> forms;
    std::vector<FileRequest> fileRequests;
    std::vector<std::string> opened; // addresses and command lines
};

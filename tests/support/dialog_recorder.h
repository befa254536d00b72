// The presenter while it lives: it records what would wait for the user, and answers.
#pragma once

#include "core/dialogs.h"

#include <QDialog>

#include <concepts>
#include <deque>
#include <functional>
#include <map>
#include <type_traits>
#include <vector>

// What the user does in a form while it is shown, and how often the form has opened since it was set. A check inside
// it runs only when the form opens, so a test fails when one it set was never used (see `DialogRecorder`).
struct FormUser {
    FormUser() = default;
    template <class User>
    requires(!std::same_as<std::remove_cvref_t<User>, FormUser> && std::invocable<User&, QDialog&>) FormUser(User user)
        : user(std::move(user)) {}
    void operator()(QDialog& dialog) const { user(dialog); }

    std::function<void(QDialog&)> user;
    int runs = 0;
    bool mayNotOpen = false; // a help for whatever the program asks, not something the test waits for
};

class DialogRecorder final : public Presenter {
public:
    struct Message {
        std::string caption;           // the window's title
        std::string text;              // with "\n" between its lines
        std::optional<DlgStyle> style; // of the program's own box
    };

    DialogRecorder() { PLT_SetPresenter(this); }
    // Fails the test for every form it was told how to use that never opened.
    ~DialogRecorder() override;

    void ShowModal(QDialog& dialog) override;
    bool ShowMessageBox(const MessageBox& box) override;
    std::optional<std::string> ChooseFile(const FileRequest& request) override;
    std::optional<std::uint32_t> ChooseColor(std::uint32_t initial) override;
    bool OpenUrl(const std::string& url) override;
    bool StartProgram(const std::string& program, const std::string& argument) override;

    std::vector<std::string> Texts() const;
    // Sets what the user does in a form should the program show it; unlike `onForm`, no test fails when it does not.
    void WhenShown(const std::string& form, FormUser user);

    // What a test sets.
    bool confirm = true; // the answer to every question
    // By the form's object name, such as "FSelectMake": what the user does while it is shown. A form that is left
    // open is then closed as by its close button. The form must then open at least once while this is set.
    std::map<std::string, FormUser> onForm;
    std::deque<std::string> filesToChoose; // when empty, the user cancels
    std::optional<std::uint32_t> colorToChoose;
    bool desktopOpens = true;

    // What it recorded.
    std::vector<Message> messages;
    std::vector<std::string> forms;
    std::vector<FileRequest> fileRequests;
    std::vector<std::string> opened; // addresses and command lines
};

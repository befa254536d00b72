// Everything that waits for the user or leaves the program goes through the one presenter, which tests replace to
// record it and to answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QDialog;

enum class BoxKind {
    Plain,           // OK
    Error,           // OK, error icon
    OkCancel,        // OK and Cancel
    WarningOkCancel, // OK and Cancel, exclamation icon
};

struct MessageBox {
    std::string caption;
    std::string text;
    BoxKind kind = BoxKind::Plain;
    std::string okCaption;
    std::string cancelCaption;
};

struct FileRequest {
    bool saving = false;
    std::string folder;
    std::string fileName;
    std::string filter; // "description|pattern"
};

class Presenter {
public:
    virtual ~Presenter() = default;

    virtual void ShowModal(QDialog& dialog);
    // True for OK; Escape and the close button answer Cancel.
    virtual bool ShowMessageBox(const MessageBox& box);
    // Never asks before overwriting: the callers do, once they have added their extension.
    virtual std::optional<std::string> ChooseFile(const FileRequest& request);
    // Colours are 0x00BBGGRR.
    virtual std::optional<std::uint32_t> ChooseColor(std::uint32_t initial);
    // Hands a web address or a "file:" address to the desktop.
    virtual bool OpenUrl(const std::string& url);
    // Starts a program that outlives this one.
    virtual bool StartProgram(const std::string& program, const std::string& argument);
};

Presenter& PLT_Presenter();
// A null pointer puts the real presenter back.
void PLT_SetPresenter(Presenter* presenter);

// "Text file (*,txt)|*.TXT" becomes "Text file (*.txt *.TXT)".
std::string PLT_NameFilter(const std::string& filter);

// The plug-location viewer: downloads the vehicle list (ui/loc_vehicles.h), lets the user pick make and model, and
// downloads and shows the vehicle's pictures one by one. Every download runs in the background with a progress bar,
// a time-out and a size cap, and stays in memory.
#pragma once

#include "ui/loc_vehicles.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class PictureLabel;
class QComboBox;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;
class QWidget;

class TFLocConnector : public QDialog {
public:
    TFLocConnector();
    ~TFLocConnector() override;

    void FormCreate();
    void FormShow();
    void FormClose();
    void CBMakeChange();
    void BDisplayClick();
    void BNextPictureClick();
    void BPrevPictureClick();
    void BVehNotPresentClick();

    PictureLabel* IDisp = nullptr;
    QNetworkAccessManager* IdHTTP = nullptr;
    QLabel* LTitle = nullptr;
    QTextEdit* REText = nullptr;
    QPushButton *BNextPicture = nullptr, *BPrevPicture = nullptr;
    QLabel* LPseudo = nullptr;
    QWidget* PConnector = nullptr;
    QComboBox *CBMake = nullptr, *CBModel = nullptr;
    QPushButton *BDisplay = nullptr, *BVehNotPresent = nullptr;
    QProgressBar* PBDownload = nullptr; // while a download runs

    std::vector<TLOC_Vehcile> vehicles;
    std::uint32_t currentVehicle = 0;
    std::uint8_t currentPicture = 0; // 0 to 3

    // Starts a GET; `done` receives the body, or nothing on any failure: no answer, an error status, a time-out, or
    // a body larger than `capBytes`. A download that is cancelled calls nothing.
    using DownloadDone = std::function<void(std::optional<QByteArray>)>;
    QNetworkReply* Download(const QUrl& address, qint64 capBytes, DownloadDone done);
    void CancelDownload(QNetworkReply* reply);
    // Ends the downloads whose time is up; run by a timer while one is under way.
    void CheckTimeouts();

    QNetworkReply* pictureReply = nullptr; // the one picture being downloaded
    // Why the download that ended last failed, as the network told it (NoError when it came, or was refused for
    // its size or time).
    int lastNetworkError = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    struct Pending {
        std::uint32_t startMs = 0;
        bool failed = false; // too large or too late
    };
    void UpdateProgress();

    std::map<QNetworkReply*, Pending> pending;
    QTimer* watch = nullptr;
    bool showing = false;
};

// Whether a download failed because this computer reaches no network at all (no name server, no route), as
// opposed to a server that is down or answers with an error.
bool LOCC_IsWithoutNetwork(int networkError);

void LOCC_FillMakes(TFLocConnector& form);
void LOCC_FillModels(TFLocConnector& form);
void LOCC_ShowPicture(TFLocConnector& form);

// Opens the viewer when there is an internet connection, else tells the user.
void LOCC_ShowModal();

// Limits of every download.
inline constexpr std::uint32_t LOCC_TimeoutMs = 20'000;
inline constexpr qint64 LOCC_ListCapBytes = 2 * 1024 * 1024;
inline constexpr qint64 LOCC_PictureCapBytes = 8 * 1024 * 1024;

// For tests: the list's address and the pictures' base, in place of stored texts 4 and 5; empty texts go back to
// those.
void LOCC_OverrideAddresses(const std::string& listAddress, const std::string& pictureBase);

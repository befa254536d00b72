// The preferences dialog: the settings store on four pages, and the vehicle profiles.
#pragma once

#include "core/settings_store.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;

enum class PrefsPage { Interface = 0, Vehicle = 1, Software = 2, Report = 3 };

class TFPreferences : public QDialog {
public:
    TFPreferences();

    void FormShow();
    void TVSettingsCatChange();
    void CBAutoDetectClick();
    void CBSpeedChange();
    void BDefaultClick();
    void BOKClick();
    void BCancelClick();
    void CBFastTimerClick();
    void EGear1Exit(const QLineEdit* edit);
    void SBVehOpenClick();
    void SBVehSaveClick();
    void SBDeleteTempClick();
    void SBOpenLogoClick();
    void SBDeletePathClick();
    void SBReportColorClick();

    QTreeWidget* TVSettingsCat;
    QPushButton *BDefault, *BOK, *BCancel;

    QCheckBox* CBAutoDetect;
    QLabel *LCOM, *LDevice, *Lspeed;
    QLineEdit *ECOM, *EInitTime;
    QComboBox *CBSpeed, *CBProtocol;

    QLineEdit *EVehFileName, *EEngineSize, *EEfficiency;
    QComboBox* CBFuelType;
    std::array<QLineEdit*, PREFS_GearCount> EGear;

    QComboBox* CBRegion;
    QLineEdit *EFuelCost, *ECurrency;
    QCheckBox *CBMode2WithDTC, *CBFastTimer, *CBSaveDiagBeforeClear;
    QLabel* LTempFileSize;

    QLineEdit *ECompany, *ECompanyLogo;
    QLabel* IReportColor;
    QPlainTextEdit* MCompanyDetails;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildInterfacePage();
    QWidget* BuildVehiclePage();
    QWidget* BuildSoftwarePage();
    QWidget* BuildReportPage();
    QWidget* BuildActions();
    QWidget* SpeedButton(const char* name, const char* glyph, std::int32_t hintId, void (TFPreferences::*click)());
    void ShowTempFileSize();
    void ReadPortAndWait();

    QStackedWidget* pages;
    std::uint32_t SelectedBaudRate = 0;
};

// The scheduler keeps running.
void PREFS_ShowDialog(PrefsPage page);
// What OK runs after a change of the unit system, so that every result tab shows the new units: the main window
// plugs in its refresh of all tabs.
void PREFS_SetUnitChangeHandler(std::function<void()> handler);

// For every window that asks for a COM number: the typed number if it names a device, and a label "LDevice" that
// shows that device as the user types.
std::optional<std::uint16_t> PREFS_TypedComPort(const QLineEdit* edit);
QLabel* PREFS_NewDeviceLabel(QLineEdit* edit);

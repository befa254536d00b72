/*
 * Asks for the adapter's address and port in the shared link frame. Next checks both fields and
 * passes them to the link settings only when both are good. How the dialog ended is kept in a flag
 * that outlives the window.
 */
#include "link/FRM_Wifi.h"

#include "core/resource_images.h"
#include "core/scheduler.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "link/link_settings.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

constexpr std::int32_t MaxTcpPort = 65535;

bool dialogAccepted = false;

// Four decimal numbers from 0 to 255. Blanks go, and so do leading zeros, which the system refuses:
// " 192.168.000.010" gives "192.168.0.10".
std::optional<std::string> CleanAddress(const QString& typed) {
    static const QRegularExpression Dotted(R"(^[0-9]{1,3}(\.[0-9]{1,3}){3}$)");
    // simplified() turns tabs and line breaks into spaces first, so removing the spaces then takes
    // out blanks of every kind, inner ones too.
    const QString address = typed.simplified().remove(' ');
    if (!Dotted.match(address).hasMatch())
        return std::nullopt;
    QStringList numbers = address.split('.');
    for (QString& number : numbers) {
        if (number.toInt() > 255)
            return std::nullopt;
        // The pattern allows three digits at most, so the conversion cannot overflow. It reads
        // them as decimal: "010" is 10, not 8.
        number.setNum(number.toInt());
    }
    return numbers.join('.').toStdString();
}

} // namespace

TFWifi::TFWifi()
    : LinkSetupDialog({"FWifi", 336, "IWiFiLogo", "MWifi", 337}),
      EIP(PLT_Named<QLineEdit>("EIP", ToQt(WIFI_Address()))),
      EPort(PLT_Named<QLineEdit>("EPort", QString::number(WIFI_Port()))) {
    logo->setPixmap(RES_LoadProgramImage("RC_WIFI_LOGO", logo->size()));
    EIP->setFixedWidth(EIP->fontMetrics().horizontalAdvance("000.000.000.000") + 16);
    EPort->setFixedWidth(EIP->width() / 2);
    AddField("LIP", TR_GetText(338), EIP);
    AddField("LPort", TR_GetText(340), EPort);
}

void TFWifi::BNextClick() {
    // Text that is no number becomes 0, which the range check below refuses.
    const std::int32_t port = UTL_StrToInt(EPort->text().toStdString()).value_or(0);
    const bool validPort = port >= 1 && port <= MaxTcpPort;
    if (!validPort)
        DLG_ShowMessage(TR_GetText(341)); // "Incorrect port value "
    const auto address = CleanAddress(EIP->text());
    if (!address)
        DLG_ShowMessage(TR_GetText(339)); // "Incorrect IP address"
    // Waits until both fields have been checked, so that two mistakes are both reported after one
    // click.
    if (!validPort || !address)
        return;
    WIFI_SetPort(port);
    WIFI_SetAddress(*address);
    accept();
}

void WIFI_ShowDialog() {
    const SchedulerPause pause;
    TFWifi dialog;
    PLT_Presenter().ShowModal(dialog);
    dialogAccepted = dialog.result() == QDialog::Accepted;
}

bool WIFI_Accepted() {
    return dialogAccepted;
}

/*
 * Decodes a VIN and writes the result into a text box, one labelled line per field. VIND_ShowModal
 * puts the VIN into the edit field before showing the window; the show event then runs D through
 * S, and the button runs D again on the edited text. D clears the old result, stops with a message
 * if the check fails, and otherwise adds the fields that have a value. BodyText and FuelText turn
 * decoder codes into text numbers, with 0 for a code that has no text.
 */
#include "ui/FRM_VINViewDetails.h"

#include "core/translation.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "vehicle/vin_decoder.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

void VIND_ClearResult(QPlainTextEdit* memo) {
    memo->clear();
}

void VIND_AddLine(QPlainTextEdit* memo, std::int32_t label, const std::string& value) {
    memo->appendPlainText(ToQt(TR_GetText(label) + " : " + value));
}

// The decoder counts characters as bytes: a character it cannot know stands as "?", as in the narrow code pages.
std::string NarrowText(const QString& text) {
    // Works on UTF-16 units, so an "é" held in one unit becomes a single "?" and counts once; its
    // two bytes in UTF-8 would upset the count of 17.
    std::string narrow;
    narrow.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text)
        narrow += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?';
    return narrow;
}

// The texts stand in the same order as the codes, so an offset finds them: code n gives text 238 +
// n in the first range and 237 + n in the second. Reordering the codes or the texts breaks this.
std::int32_t BodyText(std::uint32_t body) {
    if (body >= VIN_FiveDoors && body <= VIN_ThreeDoors)
        return static_cast<std::int32_t>(238 + body); // "5 doors", "4 doors", "3 doors"
    if (body >= VIN_Estate && body <= VIN_CompanyCarFiveDoors)
        return static_cast<std::int32_t>(237 + body); // "Estate" .. "Company car (5 doors)"
    return 0;
}

std::int32_t FuelText(std::uint32_t fuel) {
    switch (fuel) {
    case VIN_Gasoline:
        return 310;
    case VIN_Diesel:
        return 309;
    case VIN_Lpg:
        return 311;
    default:
        return 0;
    }
}

} // namespace

TFVINViewDetails::TFVINViewDetails()
    : QDialog(PLT_OwnerWindow()), EVINValue(PLT_Named<QLineEdit>("EVINValue")),
      BDecode(PLT_Named<QPushButton>("BDecode")), MVINResult(PLT_Named<QPlainTextEdit>("MVINResult")) {
    setObjectName("FVINViewDetails");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    EVINValue->setFixedWidth(137);
    BDecode->setFixedSize(42, 22);
    MVINResult->setReadOnly(true);
    MVINResult->setMinimumSize(185, 161);
    connect(BDecode, &QPushButton::clicked, this, &TFVINViewDetails::D);

    auto* page = new QGridLayout(this);
    page->setContentsMargins(24, 16, 24, 16);
    page->setHorizontalSpacing(6);
    page->setVerticalSpacing(12);
    page->addWidget(EVINValue, 0, 0);
    page->addWidget(BDecode, 0, 1);
    page->addWidget(MVINResult, 1, 0, 1, 2);
    page->setRowStretch(1, 1);
    resize(237, 249);
    C();
}

void TFVINViewDetails::C() {
    setWindowTitle(ToQt(TR_GetText(237))); // "VIN Decoder"
    BDecode->setText(ToQt(TR_GetText(7))); // "OK"
}

void TFVINViewDetails::S() {
    D();
}

// Decoding waits for the show event because VIND_ShowModal sets the VIN only after the constructor
// has ended. A further show event decodes again, and the clearing in D keeps lines from piling up.
void TFVINViewDetails::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    S();
}

void TFVINViewDetails::D() {
    VIND_ClearResult(MVINResult);
    const std::string vin = NarrowText(EVINValue->text());
    switch (VIN_Check(vin)) {
    case 1:
        MVINResult->appendPlainText(ToQt(TR_GetText(259))); // "VIN must contain 17 caracters"
        return;
    case 2:
        MVINResult->appendPlainText(ToQt(TR_GetText(260))); // "VIN contains illegal caracters"
        return;
    default:
        break;
    }
    // Reached only when neither check code came back. An empty string or a zero below leaves its
    // line out.
    const VinInfo info = VIN_Decode(vin);
    if (!info.maker.empty())
        VIND_AddLine(MVINResult, 385, info.maker); // "Make"
    if (!info.model.empty())
        VIND_AddLine(MVINResult, 379, info.model); // "Model"
    if (const std::int32_t body = BodyText(info.body); body != 0)
        VIND_AddLine(MVINResult, 238, TR_GetText(body)); // "Body"
    if (!info.engine.empty())
        VIND_AddLine(MVINResult, 387, info.engine); // "Engine"
    if (info.modelYear != 0)
        VIND_AddLine(MVINResult, 249, std::to_string(info.modelYear)); // "Production year"
    if (const std::int32_t fuel = FuelText(info.fuel); fuel != 0)
        VIND_AddLine(MVINResult, 308, TR_GetText(fuel)); // "Fuel"
    if (info.power != 0)
        VIND_AddLine(MVINResult, 255, std::to_string(info.power)); // "Horsepower in Hp"
    if (info.checkDigitKnown == 1) {
        // Equal digits give a line such as "OK (5)"; with 5 in the VIN and 7 computed, it ends in
        // "(5!=7)".
        const std::string verdict = info.vinCheck == info.computedCheck
                                        ? TR_GetText(7) + " (" + info.vinCheck + ")"
                                        : TR_GetText(8) + " (" + info.vinCheck + "!=" + info.computedCheck + ")";
        VIND_AddLine(MVINResult, 258, verdict); // "Check digit"
    }
}

void VIND_ShowModal(const std::string& vin) {
    TFVINViewDetails window;
    window.EVINValue->setText(ToQt(vin));
    PLT_Presenter().ShowModal(window);
}

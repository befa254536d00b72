// The program's pictures, drawn by scripts/make_resources.py. The larger ones live in the resource library
// "Quenvar.rcc" beside the executable, which is held only during a load; glyphs and flags are compiled in.
// A picture that is missing comes back null, and the caller goes on without it.
#pragma once

#include "core/dialogs.h"

#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <string>

class QLabel;

// Compiled in. With a valid `size` the picture is drawn to fit it, keeping its proportions.
QPixmap RES_LoadProgramImage(const std::string& name, QSize size = {});
QIcon RES_LoadGlyph(const std::string& name);
// The current language's item shows its tick instead of a flag.
QIcon RES_LoadFlagImageForLang(const std::string& code, bool isCurrent);

// From the resource library.
QPixmap RES_LoadLibraryImage(const std::string& name, QSize size = {});
// Fits the picture into a label of fixed size; any other label gets it in its natural size.
void RES_LoadPngToImage(QLabel* image, const std::string& name);
void RES_LoadBluetoothLogo(QLabel* image);
// Hides the label for a style without an icon.
void RES_LoadDialogIcon(DlgStyle style, QLabel* image);
// kind 0: the test ids; 1 to 3: the sensor layouts. In the current language, else in English.
QPixmap RES_LoadO2SensorPicture(std::uint8_t kind);

// A lamp's index is 3 x group + state. Groups: engine, ABS (ECU kind 2), airbag (kind 3). States: off, lit, not read.
std::uint8_t RES_MilImageIndex(std::uint8_t state, std::int32_t kind);
QPixmap RES_LoadMilImage(std::uint8_t index);
// Fitted into the lamp's label, as a read shows it.
void RES_ShowMilImage(std::uint8_t index, QLabel* image);
std::uint8_t RES_ShowMilState(std::uint8_t state, std::int32_t kind, QLabel* image);

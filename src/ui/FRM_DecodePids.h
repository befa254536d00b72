// The PID decoder: turns the bitmaps of supported PIDs that an ECU sends (the replies to PIDs 00, 20 ... E0 of a
// service) into the list of the parameters they flag. Line 1 covers PIDs 01 to 20, its first hex digit's highest bit
// being PID 01: "983B0017" flags 01, 04, 05 ... 20.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

class TFDecodePids : public QDialog {
public:
    TFDecodePids();

    void FormShow();
    void FormResize();
    void CBModeChange();
    void BDecodeClick();
    void BClearClick();

    std::array<QLabel*, 8> LLine{};
    std::array<QLineEdit*, 8> ELine{};
    QTableWidget* SGPIDDecoder = nullptr;
    QWidget* PPIDDecoder = nullptr;
    QComboBox* CBMode = nullptr;
    QPushButton *BDecode = nullptr, *BClear = nullptr;

    // PID p (1 to 256) is bit 0x80 >> ((p - 1) % 8) of byte (p - 1) / 8.
    std::array<std::uint8_t, 32> bitmap{};

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// Eight hex digits in upper case, blanks and line ends aside, go into the four bytes, most significant first; an empty
// line is valid and leaves them alone. False for anything else, the bytes untouched.
bool DPID_ParseLine(std::string_view line, std::span<std::uint8_t, 4> out);
// PID 0 and PIDs above 255 are never set.
bool DPID_IsPidSet(const TFDecodePids& form, std::uint32_t pid);

// Modal; the scheduler keeps running.
void DPID_ShowModal();

#include "core/resource_images.h"

#include "core/environment.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>

// The linker keeps the resources of a static library only when they are named; the macro needs the global namespace.
static void RegisterProgramImages() {
    Q_INIT_RESOURCE(program);
}

namespace {

QPixmap Render(const std::string& folder, const std::string& name, QSize size) {
    QFile file(ToQt(folder + UTL_UpperCase(name)));
    if (!file.open(QIODevice::ReadOnly)) {
        UTL_DebugTrace("Missing picture " + name);
        return {};
    }
    QSvgRenderer renderer(file.readAll());
    if (!renderer.isValid())
        return {};

    size = size.isValid() ? renderer.defaultSize().scaled(size, Qt::KeepAspectRatio) : renderer.defaultSize();
    const qreal ratio = qGuiApp->devicePixelRatio();
    QPixmap picture(size * ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        renderer.render(&painter);
    }
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QSize FrameOf(const QLabel* image) {
    return image->minimumSize() == image->maximumSize() ? image->size() : QSize();
}

const char* IconNameOf(DlgStyle style) {
    switch (style) {
    case DlgStyle::Information:
    case DlgStyle::Notice:
        return "RC_ICON_INFO";
    case DlgStyle::Warning:
    case DlgStyle::AdapterWarning:
    case DlgStyle::OkCancel:
    case DlgStyle::YesNo:
        return "RC_ICON_WARNING";
    case DlgStyle::Error:
        return "RC_ICON_ERROR";
    case DlgStyle::GreenLight:
        return "RC_ICON_GREEN_LIGHT";
    case DlgStyle::RedLight:
        return "RC_ICON_RED_LIGHT";
    }
    return nullptr;
}

const char* MilImageName(std::uint8_t index) {
    constexpr const char* Names[] = {"RC_MIL_OBD_OFF",    "RC_MIL_OBD_ON",    "RC_MIL_OBD_EMPTY",
                                     "RC_MIL_ABS_OFF",    "RC_MIL_ABS_ON",    "RC_MIL_ABS_EMPTY",
                                     "RC_MIL_AIRBAG_OFF", "RC_MIL_AIRBAG_ON", "RC_MIL_AIRBAG_EMPTY"};
    return index < std::size(Names) ? Names[index] : "RC_MIL_OBD_EMPTY";
}

} // namespace

QPixmap RES_LoadProgramImage(const std::string& name, QSize size) {
    RegisterProgramImages();
    return Render(":/program/", name, size);
}

QIcon RES_LoadGlyph(const std::string& name) {
    return QIcon(RES_LoadProgramImage(name));
}

QIcon RES_LoadFlagImageForLang(const std::string& code, bool isCurrent) {
    return isCurrent ? QIcon() : RES_LoadGlyph("RC_FLAG_" + code);
}

QPixmap RES_LoadLibraryImage(const std::string& name, QSize size) {
    const QString library = ToQt(UTL_PathJoin(SYS_GetAppFolder(), "Quenvar.rcc"));
    if (!QResource::registerResource(library))
        return {};
    const QPixmap picture = Render(":/library/", name, size);
    QResource::unregisterResource(library);
    return picture;
}

void RES_LoadPngToImage(QLabel* image, const std::string& name) {
    image->setPixmap(RES_LoadLibraryImage(name, FrameOf(image)));
}

void RES_LoadBluetoothLogo(QLabel* image) {
    RES_LoadPngToImage(image, "RC_BLUETOOTH_LOGO");
}

void RES_LoadDialogIcon(DlgStyle style, QLabel* image) {
    if (const char* name = IconNameOf(style)) {
        RES_LoadPngToImage(image, name);
    } else {
        UTL_DebugTrace("DLG_DisplayMsg : Invalid argStyle");
        image->hide();
    }
}

QPixmap RES_LoadO2SensorPicture(std::uint8_t kind) {
    constexpr const char* Prefixes[] = {"RC_02S_TIDS_", "RC_02S_01_", "RC_02S_03_", "RC_02S_33_"};
    const std::string prefix = Prefixes[kind < std::size(Prefixes) ? kind : 0];
    const QPixmap picture = RES_LoadLibraryImage(prefix + TR_GetLanguage());
    return picture.isNull() ? RES_LoadLibraryImage(prefix + "EN") : picture;
}

std::uint8_t RES_MilImageIndex(std::uint8_t state, std::int32_t kind) {
    const int group = kind == 2 ? 1 : kind == 3 ? 2 : 0;
    return static_cast<std::uint8_t>(3 * group + state);
}

QPixmap RES_LoadMilImage(std::uint8_t index) {
    return RES_LoadLibraryImage(MilImageName(index));
}

void RES_ShowMilImage(std::uint8_t index, QLabel* image) {
    RES_LoadPngToImage(image, MilImageName(index));
}

std::uint8_t RES_ShowMilState(std::uint8_t state, std::int32_t kind, QLabel* image) {
    const std::uint8_t index = RES_MilImageIndex(state, kind);
    RES_ShowMilImage(index, image);
    return index;
}

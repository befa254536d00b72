/*
 * Builds the About window in its constructor: a white banner, then a logo beside the author,
 * version and two link lines, and an OK button below. A click on a link runs a callback into the
 * window, which opens the stored entry shown on that line as a web or mail address. The window
 * exists only while ABOUT_ShowModal runs.
 */
#include "ui/FRM_About.h"

#include "core/resource_images.h"
#include "core/system_utils.h"
#include "core/translation.h"
#include "core/version.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

// Indexes for TR_GetStored, not text numbers for TR_GetText. The same constant feeds the link's
// text and its click handler, so what is shown and what is opened stay the same.
constexpr std::int32_t SiteEntry = 0;
constexpr std::int32_t EmailEntry = 7;
constexpr std::int32_t MakerEntry = 9;

QLabel* Picture(const char* name, const char* resource, QSize size) {
    auto* picture = PLT_Named<QLabel>(name);
    picture->setPixmap(RES_LoadProgramImage(resource, size));
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}

// The caption label takes `name` and the link `name` plus "Link", so "LEmail" also gives
// "LEmailLink". The returned line has no parent yet; the addLayout of the caller takes ownership.
QLayout* LinkLine(const char* name, std::int32_t captionId, std::int32_t entry, std::function<void()> click) {
    auto* link = PLT_Named<ClickableLabel>((name + std::string("Link")).c_str(), ToQt(TR_GetStored(entry)));
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    link->setForegroundRole(QPalette::Link);
    link->setCursor(Qt::PointingHandCursor);
    link->onClick = std::move(click);

    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->addWidget(PLT_Named<QLabel>(name, ToQt(TR_GetText(captionId) + ' ')));
    line->addWidget(link);
    // Takes up the spare width, which keeps the link right after its caption.
    line->addStretch();
    return line;
}

} // namespace

TFAbout::TFAbout() : QDialog(PLT_OwnerWindow()) {
    setObjectName("FAbout");
    setWindowTitle(ToQt(TR_WindowTitle(TR_GetText(82))));

    auto* banner = PLT_Named<QWidget>("PWhite");
    banner->setMinimumWidth(425);
    banner->setFixedHeight(96);
    banner->setAutoFillBackground(true);
    PLT_SetColor(banner, QPalette::Window, 0xFFFFFF);
    // Has to come before the two calls below, since layout() is null until a layout is set.
    banner->setLayout(new QHBoxLayout);
    banner->layout()->setContentsMargins({});
    banner->layout()->addWidget(Picture("IAbout", "RC_BANNER", {291, 94}));

    auto* author = PLT_Named<QLabel>("LAuthor", ToQt(TR_GetTextArg(268, TR_GetStored(MakerEntry))));
    PLT_SetBold(author);
    const std::string version =
        TR_GetText(269) + " : " + APP_Version + "  Build " + APP_Build + " (" + APP_ReleaseDate + ')';
    auto* facts = new QVBoxLayout;
    facts->addWidget(author);
    facts->addWidget(PLT_Named<QLabel>("LVersion", ToQt(version)));
    facts->addLayout(LinkLine("LEmail", 270, EmailEntry, [this] { LEmailLinkClick(); }));
    facts->addLayout(LinkLine("LSite", 271, SiteEntry, [this] { LSiteLinkClick(); }));
    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 6, 12, 6);
    body->setSpacing(12);
    body->addWidget(Picture("ILogo", "RC_LOGO", {90, 90}));
    body->addLayout(facts, 1);

    auto* ok = PLT_Named<QPushButton>("BOK", ToQt(TR_GetText(7)));
    connect(ok, &QPushButton::clicked, this, &TFAbout::BOKClick);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 9);
    // Ties the window to the size its contents ask for, so longer texts widen it and the user
    // cannot resize it.
    page->setSizeConstraint(QLayout::SetFixedSize);
    page->addWidget(banner);
    page->addLayout(body);
    page->addWidget(ok, 0, Qt::AlignHCenter);
}

void TFAbout::LSiteLinkClick() {
    SYS_OpenAddress("http://" + TR_GetStored(SiteEntry));
}

void TFAbout::LEmailLinkClick() {
    SYS_OpenAddress("mailto:" + TR_GetStored(EmailEntry));
}

void TFAbout::BOKClick() {
    accept();
}

void ABOUT_ShowModal() {
    TFAbout about;
    PLT_Presenter().ShowModal(about);
}

/*
 * Opening the window fetches the vehicle list, fills the make and model boxes from it and shows
 * the first picture of the chosen vehicle. The choice is kept as two indexes, currentVehicle and
 * currentPicture; the buttons change them and LOCC_ShowPicture turns them into a download. List
 * and pictures both go through Download, which keeps a `pending` entry for each running reply
 * until it ends or is cancelled. That map drives the progress bar and the time-out timer. Results
 * arrive later in callbacks on the form, so a reply must be disconnected before the form goes or
 * the user moves to another picture.
 */
#include "ui/FRM_LocConnector.h"

#include "core/dialogs.h"
#include "core/settings_file.h"
#include "core/system_utils.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "core/translation.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

constexpr std::int32_t ListAddressEntry = 4;
constexpr std::int32_t PictureBaseEntry = 5;
constexpr int DefaultWidth = 706;
constexpr int DefaultHeight = 478;
constexpr int WatchIntervalMs = 50;
// A picture of a plug is a photograph, never this large once decoded.
constexpr int ImageAllocationLimitMb = 64;

std::string listOverride, baseOverride;
TFLocConnector* shownForm = nullptr;

// Asked for at each use, so an override set later counts from the next download on.
std::string ListAddress() {
    return listOverride.empty() ? TR_GetStored(ListAddressEntry) : listOverride;
}

std::string PictureBase() {
    return baseOverride.empty() ? TR_GetStored(PictureBaseEntry) : baseOverride;
}

void ShowDownloadError() {
    DLG_DisplayMsg(TR_GetText(177), TR_GetText(95), DlgStyle::Warning, DlgParent::Main); // "Warning"
}

// Data that cannot be decoded and a picture that would need more memory than the limit both give a
// null image, which is passed on as no picture.
std::optional<QImage> ReadJpeg(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAllocationLimit(ImageAllocationLimitMb);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

QComboBox* NewComboBox(const char* name) {
    auto* box = PLT_Named<QComboBox>(name);
    box->setEditable(true);
    // The user may type in the box, but typed text is not added to the list, which holds only what
    // was filled in from the vehicles.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(170);
    return box;
}

} // namespace

TFLocConnector::TFLocConnector() : QDialog(PLT_OwnerWindow()) {
    setObjectName("FLocConnector");
    setSizeGripEnabled(true);
    resize(DefaultWidth, DefaultHeight);

    IDisp = PLT_Named<PictureLabel>("IDisp");
    IDisp->setAlignment(Qt::AlignCenter);
    IDisp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    IdHTTP = new QNetworkAccessManager(this);
    IdHTTP->setObjectName("IdHTTP");
    // A redirect is followed only while scheme, host and port stay the same; one to elsewhere ends
    // the download with an error.
    IdHTTP->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    LTitle = PLT_Named<QLabel>("LTitle");
    LTitle->setAlignment(Qt::AlignCenter);
    PLT_SetBold(LTitle);
    REText = PLT_Named<QTextEdit>("REText");
    REText->setReadOnly(true);
    REText->setFixedHeight(64);
    BNextPicture = PLT_Named<QPushButton>("BNextPicture", ">");
    BPrevPicture = PLT_Named<QPushButton>("BPrevPicture", "<");
    for (QPushButton* arrow : {BNextPicture, BPrevPicture}) {
        arrow->setFixedWidth(32);
        arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // Otherwise Enter pressed in one of the edit boxes could press a button of the dialog.
        arrow->setAutoDefault(false);
    }
    connect(BNextPicture, &QPushButton::clicked, this, &TFLocConnector::BNextPictureClick);
    connect(BPrevPicture, &QPushButton::clicked, this, &TFLocConnector::BPrevPictureClick);
    LPseudo = PLT_Named<QLabel>("LPseudo");
    LPseudo->setAlignment(Qt::AlignCenter);

    CBMake = NewComboBox("CBMake");
    CBMake->setMaxVisibleItems(16);
    // Both signals come from the user's actions only. Code that fills CBMake or sets its index
    // does not trigger them and has to call LOCC_FillModels itself, as FormShow does.
    connect(CBMake, &QComboBox::activated, this, &TFLocConnector::CBMakeChange);
    connect(CBMake->lineEdit(), &QLineEdit::textEdited, this, &TFLocConnector::CBMakeChange);
    CBModel = NewComboBox("CBModel");
    BDisplay = PLT_Named<QPushButton>("BDisplay");
    connect(BDisplay, &QPushButton::clicked, this, &TFLocConnector::BDisplayClick);
    BVehNotPresent = PLT_Named<QPushButton>("BVehNotPresent");
    connect(BVehNotPresent, &QPushButton::clicked, this, &TFLocConnector::BVehNotPresentClick);
    for (QPushButton* button : {BDisplay, BVehNotPresent})
        button->setAutoDefault(false);
    PConnector = PLT_Named<QWidget>("PConnector");
    PConnector->setFixedHeight(41);
    PConnector->setAutoFillBackground(true);
    auto* panel = new QHBoxLayout(PConnector);
    panel->setContentsMargins(8, 6, 8, 6);
    panel->addWidget(CBMake);
    panel->addWidget(CBModel);
    panel->addWidget(BDisplay);
    panel->addStretch();
    panel->addWidget(BVehNotPresent);

    PBDownload = PLT_Named<QProgressBar>("PBDownload");
    PBDownload->setFixedHeight(12);
    PBDownload->setTextVisible(false);
    PBDownload->setVisible(false);
    watch = new QTimer(this);
    watch->setInterval(WatchIntervalMs);
    connect(watch, &QTimer::timeout, this, &TFLocConnector::CheckTimeouts);

    auto* picture = new QHBoxLayout;
    picture->addWidget(BPrevPicture);
    picture->addWidget(IDisp, 1);
    picture->addWidget(BNextPicture);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 6, 8, 6);
    body->addWidget(LTitle);
    body->addLayout(picture, 1);
    body->addWidget(REText);
    body->addWidget(LPseudo);
    body->addWidget(PBDownload);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(PConnector);
    page->addLayout(body, 1);

    FormCreate();
}

TFLocConnector::~TFLocConnector() {
    // A reply that ends while the window goes must not call back into it.
    for (auto& [reply, state] : pending) {
        // This has to come before abort(), which emits finished at once: the handler would erase
        // the entry from the map while this loop walks it.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    pending.clear();
}

void TFLocConnector::FormCreate() {
    setWindowTitle(ToQt(TR_GetText(94)));
    BDisplay->setText(ToQt(TR_GetText(7)));
    BVehNotPresent->setText(ToQt(TR_GetText(335)).toLower());
    PLT_SetColor(PConnector, QPalette::Window, 0x646464);
}

void TFLocConnector::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event can come more than once while the window is open, for instance after
    // minimising. The flag lets the list be loaded once per opening, until done() resets it.
    if (!std::exchange(showing, true))
        FormShow();
}

// Accepting, rejecting and closing the dialog all pass through here. The size is saved before the
// base class hides the window, and a second call does not save it again.
void TFLocConnector::done(int result) {
    if (std::exchange(showing, false))
        FormClose();
    QDialog::done(result);
}

void TFLocConnector::FormShow() {
    // Read before the download, so that a failed one does not lose the saved size at close.
    const IniFile ini = PrefsIniFile();
    resize(ini.ReadInteger("LocConnector", "FW", DefaultWidth), ini.ReadInteger("LocConnector", "FH", DefaultHeight));
    PLT_KeepOnMainScreen(*this);

    Download(QUrl(ToQt(ListAddress())), LOCC_ListCapBytes, [this](std::optional<QByteArray> list) {
        if (!list) {
            // Without a network the viewer is no use: it goes before the message, as when no connection is known.
            if (LOCC_IsWithoutNetwork(lastNetworkError))
                reject();
            ShowDownloadError();
            return;
        }
        vehicles = LOCC_ParseList(std::string_view(list->constData(), list->size()), TR_IsFrench());
        LOCC_FillMakes(*this);
        if (CBMake->count() > 0)
            CBMake->setCurrentIndex(0);
        const QString lastBrand = ToQt(PREFS_ReadLastBrandUsed());
        // Without a match the first make stays selected. The match is by exact text, so a brand
        // saved under another spelling is ignored.
        for (int i = 0; i < CBMake->count(); ++i) {
            if (CBMake->itemText(i) == lastBrand)
                CBMake->setCurrentIndex(i);
        }
        LOCC_FillModels(*this);
        BDisplayClick();
    });
}

void TFLocConnector::FormClose() {
    PREFS_Update([this](IniFile& ini) {
        ini.WriteInteger("LocConnector", "FW", width());
        ini.WriteInteger("LocConnector", "FH", height());
    });
}

void TFLocConnector::CBMakeChange() {
    LOCC_FillModels(*this);
}

void TFLocConnector::BDisplayClick() {
    const QString make = CBMake->currentText(), model = CBModel->currentText();
    // Looked up by text, since the models are sorted for display and their position says nothing
    // about the index in `vehicles`. If the typed pair matches no entry, currentVehicle keeps its
    // value and that vehicle's first picture is loaded again.
    const auto chosen = std::find_if(vehicles.begin(), vehicles.end(), [&](const TLOC_Vehcile& vehicle) {
        return ToQt(vehicle.make) == make && ToQt(vehicle.model) == model;
    });
    if (chosen != vehicles.end())
        currentVehicle = static_cast<std::uint32_t>(chosen - vehicles.begin());
    currentPicture = 0;
    LOCC_ShowPicture(*this);
}

void TFLocConnector::BNextPictureClick() {
    if (currentPicture < 3) {
        ++currentPicture;
        LOCC_ShowPicture(*this);
    }
}

void TFLocConnector::BPrevPictureClick() {
    if (currentPicture > 0) {
        --currentPicture;
        LOCC_ShowPicture(*this);
    }
}

void TFLocConnector::BVehNotPresentClick() {
    DLG_DisplayMsg(TR_GetText(176), TR_GetText(96), DlgStyle::Information, DlgParent::Main);
}

// The reply deletes itself after its end, so a caller that keeps the returned pointer must drop it
// when `done` runs.
QNetworkReply* TFLocConnector::Download(const QUrl& address, qint64 capBytes, DownloadDone done) {
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = IdHTTP->get(request);
    pending[reply] = {TMR_NowMs(), false};

    // The failed mark is set before abort(), because abort() runs the finished handler at once and
    // that handler reads it. The mark also keeps a reply from being aborted twice. A body of
    // exactly capBytes is still accepted.
    const auto tooLarge = [this, reply, capBytes](qint64 bytes) {
        const auto state = pending.find(reply);
        if (bytes > capBytes && state != pending.end() && !state->second.failed) {
            state->second.failed = true;
            reply->abort(); // its end reports the failure
        }
    };
    // A size announced in the headers is checked here, so an oversized body is refused before it
    // is transferred.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            tooLarge(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, tooLarge](qint64 received, qint64 total) {
        // `total` is -1 while the size is unknown, and then the bytes received so far count: with
        // 3000 received, max(3000, -1) checks 3000.
        tooLarge(std::max(received, total));
        // The upper bound keeps both values within int for the progress bar.
        if (total > 0 && total <= LOCC_PictureCapBytes) {
            PBDownload->setRange(0, static_cast<int>(total));
            PBDownload->setValue(static_cast<int>(received));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        const auto state = pending.find(reply);
        const bool failed = state == pending.end() || state->second.failed;
        // The entry goes and the bar is updated before `done` runs, since `done` may show a
        // message or start the next download. The time-out check then no longer sees this reply.
        if (state != pending.end())
            pending.erase(state);
        reply->deleteLater();
        UpdateProgress();
        std::optional<QByteArray> body;
        lastNetworkError = failed ? QNetworkReply::NoError : reply->error();
        if (!failed && reply->error() == QNetworkReply::NoError)
            body = reply->readAll();
        done(std::move(body));
    });
    UpdateProgress();
    return reply;
}

void TFLocConnector::CancelDownload(QNetworkReply* reply) {
    if (!reply || !pending.contains(reply))
        return;
    // Cut off first, so that abort() does not reach the finished handler and `done` is never
    // called. That is why the entry, the deletion and the progress bar are dealt with here.
    disconnect(reply, nullptr, this, nullptr);
    pending.erase(reply);
    reply->abort();
    reply->deleteLater();
    UpdateProgress();
}

// The limit covers the whole download, not the time since the last byte. The unsigned difference
// stays right when the clock wraps: from 4294967290 to 19994 is 20000 ms, which is late.
void TFLocConnector::CheckTimeouts() {
    const std::uint32_t now = TMR_NowMs();
    std::vector<QNetworkReply*> late;
    for (auto& [reply, state] : pending) {
        if (!state.failed && now - state.startMs >= LOCC_TimeoutMs) {
            state.failed = true;
            late.push_back(reply);
        }
    }
    // Aborted in a second pass, because each abort() erases its entry from `pending` and would
    // upset the loop above.
    for (QNetworkReply* reply : late)
        reply->abort(); // its end reports the failure
}

void TFLocConnector::UpdateProgress() {
    const bool busy = !pending.empty();
    // A range of 0 to 0 makes the bar show activity without a percentage. It is set only when the
    // bar appears, so a further download does not wipe progress already shown.
    if (busy && !PBDownload->isVisible())
        PBDownload->setRange(0, 0); // until the size is known
    PBDownload->setVisible(busy);
    if (busy)
        watch->start();
    else
        watch->stop();
}

bool LOCC_IsWithoutNetwork(int networkError) {
    switch (networkError) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::UnknownNetworkError: // no route to the host
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return true;
    default:
        return false;
    }
}

// Each make is compared only with the one before, so the vehicles must be grouped by make: A, A, B
// gives A, B, but A, B, A would list A twice. The test for i == 0 lets in a first make that is
// empty, which would otherwise equal `last`.
void LOCC_FillMakes(TFLocConnector& form) {
    form.CBMake->clear();
    QString last;
    for (std::size_t i = 0; i < form.vehicles.size(); ++i) {
        const QString make = ToQt(form.vehicles[i].make);
        if (i == 0 || make != last)
            form.CBMake->addItem(make);
        last = make;
    }
}

// Works from the text in the box, so a half-typed make matches nothing and leaves the model list
// empty until it is complete.
void LOCC_FillModels(TFLocConnector& form) {
    const QString make = form.CBMake->currentText();
    QStringList models;
    for (const TLOC_Vehcile& vehicle : form.vehicles) {
        if (ToQt(vehicle.make) == make)
            models.push_back(ToQt(vehicle.model));
    }
    std::sort(models.begin(), models.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    form.CBModel->clear();
    form.CBModel->addItems(models);
    if (!models.empty())
        form.CBModel->setCurrentIndex(0);
}

void LOCC_ShowPicture(TFLocConnector& form) {
    if (form.currentVehicle >= form.vehicles.size())
        return; // an empty list
    const TLOC_Vehcile& vehicle = form.vehicles[form.currentVehicle];
    const std::uint8_t n = std::min<std::uint8_t>(form.currentPicture, 3);
    form.BPrevPicture->setEnabled(n != 0);
    // n != 3 is tested first, so the name after the last picture is never looked up. With n = 2
    // the arrow depends on name 3.
    form.BNextPicture->setEnabled(n != 3 && !vehicle.pictureNames[n + 1].empty());

    // Only the picture asked for last may show.
    form.CancelDownload(std::exchange(form.pictureReply, nullptr));
    const std::optional<QUrl> address = LOCC_PictureAddress(PictureBase(), vehicle.pictureNames[n]);
    if (!address) {
        ShowDownloadError();
        return;
    }
    // The index is captured instead of the `vehicle` reference, which would dangle if the list
    // were replaced before the picture arrives; the callback checks it against the list again.
    const std::uint32_t vehicleIndex = form.currentVehicle;
    form.pictureReply =
        form.Download(*address, LOCC_PictureCapBytes, [&form, vehicleIndex, n](std::optional<QByteArray> bytes) {
            form.pictureReply = nullptr;
            const std::optional<QImage> image = bytes ? ReadJpeg(*bytes) : std::nullopt;
            // The controls are changed only after the picture has been decoded, so on a failure
            // the previous picture and its texts stay together.
            if (!image || vehicleIndex >= form.vehicles.size()) {
                ShowDownloadError();
                return;
            }
            const TLOC_Vehcile& shown = form.vehicles[vehicleIndex];
            form.IDisp->setPixmap(QPixmap::fromImage(*image));
            form.LTitle->setText(ToQt(shown.pictureTitles[n]));
            form.REText->setPlainText(ToQt(shown.pictureTexts[n]));
            // setAlignment acts on the selected paragraphs, hence the selection of the whole text.
            // Moving the cursor then removes the selection and returns to the top.
            form.REText->selectAll();
            form.REText->setAlignment(Qt::AlignCenter);
            form.REText->moveCursor(QTextCursor::Start);
            if (!shown.contributor.empty())
                form.LPseudo->setText(ToQt(TR_GetText(97) + ' ' + shown.contributor)); // "Posted by"
            else
                form.LPseudo->clear();
        });
}

void LOCC_ShowModal() {
    if (!SYS_IsInternetConnected()) {
        ShowDownloadError();
        return;
    }
    // The form lives only for this call; its destructor ends downloads still running when the
    // window is closed.
    TFLocConnector form;
    shownForm = &form;
    PLT_Presenter().ShowModal(form);
    shownForm = nullptr;
}

void LOCC_OverrideAddresses(const std::string& listAddress, const std::string& pictureBase) {
    listOverride = listAddress;
    baseOverride = pictureBase;
}

#include "livedata/FRM_PIDSelect.h"

#include "core/resource_images.h"
#include "core/system_utils.h"
#include "core/translation.h"
#include "livedata/FRM_Chart.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>

TFPIDSelect* FPIDSelect = nullptr;

namespace {

constexpr std::uint32_t Green = 0x008000;
constexpr std::uint32_t LightBlue = 0xF0CAA6;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr int DesignWidth = 363;

// Odd rows light blue, even ones white, the selected one green.
class EntryPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text goes in the list box's colours: the highlighted-text colour on the selected entry's green.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, PLT_Color(BackgroundOf(index.row(), selected)));
        painter->setFont(option.font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(5, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        painter->restore();
    }

    // The text starts 2 px below the entry's top: the entry holds it whole, tails of "g" and "y" included.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 2 + QFontMetrics(option.font).height() + 1));
        return size;
    }

    static std::uint32_t BackgroundOf(int row, bool selected) {
        return selected ? Green : row % 2 == 1 ? LightBlue : White;
    }
};

// Letter case and the accents of "é" and "è" do not count.
QString Folded(const QString& text) {
    QString folded = text.toLower();
    folded.replace(QChar(0xE9), 'e');
    folded.replace(QChar(0xE8), 'e');
    return folded;
}

} // namespace

TFPIDSelect::TFPIDSelect(QWidget* owner)
    : QDialog(owner), PSearch(PLT_Named<QWidget>("PSearch")), ISearch(PLT_Named<QLabel>("ISearch")),
      ESearch(PLT_Named<QLineEdit>("ESearch")), LBPID(PLT_Named<QListWidget>("LBPID")),
      BSelect(PLT_Named<QPushButton>("BSelect")), BCancel(PLT_Named<QPushButton>("BCancel")) {
    FPIDSelect = this;
    setObjectName("FPIDSelect");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont tahoma("Tahoma");
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(DesignWidth, 427);
    setWindowTitle(ToQt(TR_GetText(608)));   // "Select a sensor to record"
    BCancel->setText(ToQt(TR_GetText(34)));  // "Cancel"
    BSelect->setText(ToQt(TR_GetText(609))); // "Select"

    PSearch->setParent(this);
    ISearch->setParent(PSearch);
    ESearch->setParent(PSearch);
    LBPID->setParent(this);
    BSelect->setParent(this);
    BCancel->setParent(this);
    PSearch->setGeometry(0, 0, width(), 33);
    ISearch->setGeometry(20, 7, 20, 20);
    ESearch->setGeometry(46, 6, 163, 21);
    LBPID->setGeometry(0, 33, width(), 312);
    LBPID->setItemDelegate(new EntryPainter(LBPID));
    LBPID->setUniformItemSizes(true);
    BSelect->setGeometry(92, 384, 75, 25);
    BCancel->setGeometry(196, 384, 75, 25);

    connect(ESearch, &QLineEdit::textChanged, this, &TFPIDSelect::ESearchChange);
    connect(LBPID, &QListWidget::itemDoubleClicked, this, &TFPIDSelect::LBPIDDblClick);
    connect(BSelect, &QPushButton::clicked, this, &TFPIDSelect::BSelectClick);
    connect(BCancel, &QPushButton::clicked, this, &TFPIDSelect::BCancelClick);
    // Select hands over the selected entry, so without one it cannot be pressed.
    connect(LBPID, &QListWidget::itemSelectionChanged, this,
            [this] { BSelect->setEnabled(!LBPID->selectedItems().isEmpty()); });
    BSelect->setEnabled(false);
}

TFPIDSelect::~TFPIDSelect() {
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
    FPIDSelect = nullptr;
}

void TFPIDSelect::FormShowFrom(int curve) {
    TargetCurve = curve;
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    FormShow();
    show();
}

void TFPIDSelect::FormShow() {
    const FormBounds chart = CHT_ChartFormBounds();
    // The bounds are outer ones: the frame is taken to be as high as the chart window's.
    const int frame = FChart ? FChart->frameGeometry().height() - FChart->height() : 0;
    resize(WidthForEntries(), std::max(chart.Height - 150 - frame, 100));
    LBPID->setFixedHeight(std::max(height() - PSearch->height() - 70, 0));
    move(chart.Left + (chart.Width - frameGeometry().width()) / 2, chart.Top + (chart.Height - height() - frame) / 2);
    const QSignalBlocker quiet(ESearch);
    ESearch->clear();
    SYS_SetCueBanner(ESearch, TR_GetText(11) + "..."); // "Search"
    ESearchChange();
    FormResize();
}

// The design width, or what the longest entry needs to be read whole (long Spanish and Russian names), as far as
// the screen allows.
int TFPIDSelect::WidthForEntries() const {
    int widest = 0;
    if (FChart) {
        const QFontMetrics metrics(LBPID->font());
        const QComboBox* source = FChart->CBPids[0];
        for (int item = 0; item < source->count(); ++item)
            widest = std::max(widest, metrics.horizontalAdvance(source->itemText(item)));
    }
    // The entry's indent of 5, the list's frame and a vertical scroll bar, and a little air.
    const int needed = widest + 5 + 2 * LBPID->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    int width = std::max(DesignWidth, needed);
    if (const QScreen* screen = FChart ? FChart->screen() : this->screen())
        width = std::min(width, std::max(DesignWidth, screen->availableGeometry().width()));
    return width;
}

void TFPIDSelect::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TFPIDSelect::FormResize() {
    PSearch->setGeometry(0, 0, width(), PSearch->height());
    LBPID->setGeometry(0, PSearch->height(), width(), LBPID->height());
    const int top =
        (height() - PSearch->height() - LBPID->height() - BSelect->height()) / 2 + LBPID->height() + PSearch->height();
    ESearch->move(width() - ESearch->width() - 12, ESearch->y());
    ISearch->setPixmap(RES_LoadGlyph("RC_SEARCH_ICON").pixmap(ISearch->size()));
    ISearch->move(ESearch->x() - ISearch->width(), ISearch->y());
    BCancel->move((width() - 175) / 2, top);
    BSelect->move(BCancel->x() + 100, top);
}

void TFPIDSelect::ESearchChange() {
    LBPID->clear();
    if (!FChart)
        return;
    const QComboBox* source = FChart->CBPids[0];
    const QString search = Folded(ESearch->text());
    for (int item = 0; item < source->count(); ++item) {
        const QString text = source->itemText(item);
        if (search.isEmpty() || Folded(text).contains(search)) {
            auto* entry = new QListWidgetItem(text);
            entry->setBackground(PLT_Color(EntryPainter::BackgroundOf(LBPID->count(), false)));
            LBPID->addItem(entry);
        }
    }
    // A search that leaves matches offers the first, so that Select or a double click takes it.
    if (!search.isEmpty() && LBPID->count() > 0)
        LBPID->setCurrentRow(0);
    BSelect->setEnabled(!LBPID->selectedItems().isEmpty());
}

void TFPIDSelect::LBPIDDblClick() {
    const QList<QListWidgetItem*> selected = LBPID->selectedItems();
    if (!selected.isEmpty() && TargetCurve >= 1 && TargetCurve <= 6)
        CHT_ChooserSelectText(static_cast<std::uint8_t>(TargetCurve - 1), selected.first()->text().toStdString());
    hide();
}

void TFPIDSelect::BSelectClick() {
    LBPIDDblClick();
}

void TFPIDSelect::BCancelClick() {
    hide();
}

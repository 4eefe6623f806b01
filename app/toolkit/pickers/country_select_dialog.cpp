/*
 * Builds the country chooser. The constructor fills a list widget from callingCountries(), storing
 * each row's region and dial code in item roles. The row delegate draws from those roles, and the
 * filter and the click handler read them back. Typing reruns filter over every row, hiding rows
 * instead of removing them. A click emits countryChosen with the row's region code; the dialog
 * does not close itself.
 */
#include "app/toolkit/pickers/country_select_dialog.h"

#include "app/toolkit/pickers/calling_codes.h"
#include "app/toolkit/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vemora::toolkit {

namespace {

// These roles carry data beside the display name: the region code read on click, and the "+N" text
// drawn at the right and matched by the search.
constexpr int kRegionRole = Qt::UserRole;
constexpr int kDialCodeRole = Qt::UserRole + 1;
constexpr int kRowHeight = 44;

// The country's name at the left and its dialling code at the right of each row.
class CountryRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const Theme &theme = Theme::of(option.widget);
        painter->save();
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, theme.onSurfaceAt(0.05));
        painter->setPen(theme.onSurface);
        // The name gets the row less 16 px on the left and 72 px on the right, so a long name
        // stops short of the dial code drawn in that right margin.
        painter->drawText(option.rect.adjusted(16, 0, -72, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->setPen(theme.onSurfaceAt(0.6));
        painter->drawText(option.rect.adjusted(0, 0, -16, 0), Qt::AlignRight | Qt::AlignVCenter,
                          index.data(kDialCodeRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        // Every row is 44 px tall whatever its text, which agrees with setUniformItemSizes, so the
        // view can size all rows from one.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
    }
};

} // namespace

CountrySelectDialog::CountrySelectDialog(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(QStringLiteral("Select Country")))
    , m_search(new QLineEdit)
    , m_list(new QListWidget) {
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);

    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new CountryRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Leaving the viewport unfilled lets the rounded card painted by paintEvent show behind the
    // rows.
    m_list->viewport()->setAutoFillBackground(false);
    for (const CallingCountry &country : callingCountries()) {
        auto *item = new QListWidgetItem(country.name, m_list);
        item->setData(kRegionRole, country.region);
        item->setData(kDialCodeRole, country.dialCode());
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 20, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);

    connect(m_search, &QLineEdit::textChanged, this, &CountrySelectDialog::filter);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit countryChosen(item->data(kRegionRole).toString()); });
}

void CountrySelectDialog::filter(const QString &text) {
    const QString wanted = text.trimmed();
    QString digits = wanted;
    // A leading "+" is dropped, so "+44" and "44" both search by code. Text whose remainder parses
    // as an integer is a code search; anything else is a case-insensitive name search. An empty
    // field fails toInt, and every name contains "", so all rows show again.
    if (digits.startsWith('+'))
        digits.remove(0, 1);
    bool isNumber = false;
    digits.toInt(&isNumber);
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        // The code search compares from the digit after the stored "+": typing "+3" keeps a row
        // whose code is "+33" and hides "+1".
        const bool matches = isNumber ? item->data(kDialCodeRole).toString().mid(1).startsWith(digits)
                                      : item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!matches);
    }
}

void CountrySelectDialog::showEvent(QShowEvent *) {
    // The theme is known once the dialog sits in the view tree.
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::of(this).onSurface.name()));
}

void CountrySelectDialog::paintEvent(QPaintEvent *) {
    // A card of its own: the dialog route draws only the barrier around it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::of(this).card);
    painter.drawRoundedRect(rect(), 12, 12);
}

} // namespace vemora::toolkit

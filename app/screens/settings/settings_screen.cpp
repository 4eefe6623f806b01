/*
 * Builds the settings page as a column of cards, each wired to a SettingsScreenState that build()
 * creates from the provided UserModel and the document database. The free account distance limit
 * is read before the cards are made, because the distance slider's mapping and first position
 * depend on it. Controls write to the state, and both the state's and the model's changed signals
 * call redraw(), which copies the current values back into labels, icons and switches. Sliders
 * work in whole steps from 0 to kDivisions, turned into kilometres or years by stepValue() and
 * back by stepOf().
 */
#include "app/screens/settings/settings_screen.h"

#include "app/dialogs/progress_dialog.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/restart_widget.h"
#include "app/screens/passport_screen.h"
#include "app/screens/settings/language_select_dialog.h"
#include "app/screens/settings/show_me_dialog.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/pickers/place_picker.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/range_slider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/app_card.h"
#include "app/widgets/debug_widget.h"
#include "app/widgets/default_button.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"
#include "app/widgets/toggle_switch.h"
#include "app/widgets/wrapped_label.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

using namespace vemora::toolkit;

namespace {

// Every card icon is 24 by 24, and the colour defaults to the palette's window text role.
SvgIcon *icon(const char *name, const ViewColour &colour = QPalette::WindowText) {
    return new SvgIcon(QString::fromLatin1(name), {.width = 24, .height = 24, .colour = colour});
}

// Rounds to the nearest whole kilometre, halves away from zero: 12.5 gives "13 km".
QString kilometres(double km) {
    return QString::number(std::lround(km)) + QStringLiteral(" km");
}

} // namespace

SettingsScreen::SettingsScreen(QWidget *parent)
    : Screen(parent) {}

// Example with a distance limit of 160: step 25 gives 0 + 160 * 25 / 100 = 40 km. For the age
// slider, step 0 gives 18 and step 100 gives 100.
double SettingsScreen::stepValue(int step, double minimum, double maximum) {
    // Multiplied before dividing, so that a step that lands on a round value is exactly that value.
    return minimum + (maximum - minimum) * step / SettingsScreenState::kDivisions;
}

// Inverse of stepValue(), rounded to the nearest step: an age of 38 between 18 and 100 gives 20 /
// 82 * 100 ≈ 24.4, so step 24. An empty or reversed range gives step 0 rather than dividing by
// zero or a negative width.
int SettingsScreen::stepOf(double value, double minimum, double maximum) {
    if (maximum <= minimum)
        return 0;
    return int(std::lround((value - minimum) / (maximum - minimum) * SettingsScreenState::kDivisions));
}

// The order matters: m_state must exist and be filled before the cards are made, because
// distanceCard() and ageRangeCard() read its values for their starting positions.
void SettingsScreen::build() {
    m_maxDistance = Provider::of<AppModel>(this).appInfoOrDefaults().freeAccountMaxDistance;
    m_state = new SettingsScreenState(Provider::of<UserModel>(this), DocumentDatabase::instance(), this);
    // If the held member has no settings map, this throws and build() ends before any card is
    // made.
    m_state->initUserSettings(m_maxDistance);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 24);
    column->setSpacing(12);
    // The two hide cards share hideCard(). Each passes its own parts struct to fill and its own
    // toggle handler.
    for (QWidget *card : {locationCard(), passportCard(), distanceCard(), ageRangeCard(), showMeCard(),
                          hideCard("hide_location", m_location, &SettingsScreen::onHideLocationToggled),
                          hideCard("hide_profile", m_profile, &SettingsScreen::onHideProfileToggled),
                          alwaysAskCard(), languageCard()})
        column->addWidget(card);
    // The referral code row is for development builds only.
    column->addWidget(new DebugWidget);
    column->addStretch(1);

    // A change in the held member, such as a new place, and a change in the state both redraw the
    // page.
    connect(&Provider::of<UserModel>(this), &UserModel::changed, this, &SettingsScreen::redraw);
    connect(m_state, &SettingsScreenState::changed, this, &SettingsScreen::redraw);
    // The labels start empty; this first call fills them before the page is set.
    redraw();
    setPage(body, new AppBar(text("settings")));
}

QWidget *SettingsScreen::locationCard() {
    auto *card = new AppCard;
    card->column()->addWidget(styledText(text("your_current_location"), 18, QFont::Bold));
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(icon("location_point_icon", QPalette::Highlight));
    // Left empty here; redraw() writes the country and locality into it.
    m_place = wrappedText({}, 16);
    line->addWidget(m_place, 1);
    line->addWidget(new DefaultButton(styledText(text("UPDATE"), 16, QFont::Bold, QColor(Qt::white)),
                                      [this] { onUpdatePressed(); }));
    card->column()->addLayout(line);
    return card;
}

QWidget *SettingsScreen::passportCard() {
    auto *card = new AppCard;
    card->column()->addWidget(styledText(text("passport"), 18, QFont::Bold, QPalette::Highlight));
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(icon("plane_icon", QPalette::Highlight));
    QLabel *pitch = styledText(text("travel_to_any_country_or_city_and_match_with_people_there"), 15);
    pitch->setWordWrap(true);
    line->addWidget(pitch, 1);
    card->column()->addLayout(line);
    card->column()->addWidget(
        new DefaultButton(styledText(text("travel_now"), 16, QFont::Bold, QColor(Qt::white)),
                          [this] { unawaited(_goToPassportScreen()); }));
    return card;
}

QWidget *SettingsScreen::distanceCard() {
    auto *card = new AppCard;
    m_distanceHeading = styledText({}, 16, QFont::Medium);
    card->column()->addWidget(m_distanceHeading);
    card->column()->addWidget(
        styledText(text("show_people_within_this_radius"), 13, QFont::Normal, theme().onSurfaceAt(0.6)));
    m_distance = new QSlider(Qt::Horizontal);
    // The slider holds steps from 0 to kDivisions, not kilometres; stepValue() maps them onto 0 to
    // m_maxDistance.
    m_distance->setRange(0, SettingsScreenState::kDivisions);
    // Room for the round handle, which stands out of the thin track.
    m_distance->setMinimumHeight(28);
    // The starting position comes from the state, whose distance initUserSettings() already
    // clamped to the limit.
    m_distance->setValue(stepOf(m_state->selectedMaxDistance(), 0, m_maxDistance));
    // %1 is the primary colour for the filled part and the handle, and %2 is the faded track. The
    // handle's -8px margin centres its 20 px circle on the 4 px groove: (20 - 4) / 2 = 8.
    m_distance->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %2; border-radius: 2px; }"
                       "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
                       "QSlider::handle:horizontal { background: %1; width: 20px; margin: -8px 0;"
                       " border-radius: 10px; }")
            .arg(theme().primary.name(), theme().onSurfaceAt(0.2).name(QColor::HexArgb)));
    // Every step updates the state, which redraws the heading and tooltip while the handle is
    // dragged.
    connect(m_distance, &QSlider::valueChanged, this, [this](int step) {
        const double km = stepValue(step, 0, m_maxDistance);
        m_state->setSelectedMaxDistance(km);
        // A key or a click on the track is a whole change; a drag ends when the handle is let go.
        if (!m_distance->isSliderDown())
            m_state->saveMaxDistance(km);
    });
    // Stores the final step once the handle is released, so a drag writes once instead of at every
    // step.
    connect(m_distance, &QSlider::sliderReleased, this,
            [this] { m_state->saveMaxDistance(stepValue(m_distance->value(), 0, m_maxDistance)); });
    card->column()->addWidget(m_distance);
    return card;
}

QWidget *SettingsScreen::ageRangeCard() {
    auto *card = new AppCard;
    m_ageRangeText = styledText({}, 16, QFont::Bold);
    auto *heading = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledText(text("age_range"), 16, QFont::Medium));
    QLabel *subtitle =
        styledText(text("show_people_within_this_age_range"), 13, QFont::Normal, theme().onSurfaceAt(0.6));
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    heading->addLayout(titles, 1);
    heading->addWidget(m_ageRangeText, 0, Qt::AlignVCenter);
    card->column()->addLayout(heading);

    const double low = SettingsScreenState::kLowestAge;
    const double high = SettingsScreenState::kHighestAge;
    // Like the distance slider, this slider works in steps from 0 to kDivisions, mapped onto
    // kLowestAge to kHighestAge years.
    m_ageRange = new RangeSlider(0, SettingsScreenState::kDivisions);
    m_ageRange->setColour(theme().primary);
    {
        // The range read at opening keeps its own labels until the member moves a handle.
        const QSignalBlocker quiet(m_ageRange);
        m_ageRange->setRange(stepOf(m_state->selectedAgeRange().first, low, high),
                             stepOf(m_state->selectedAgeRange().second, low, high));
    }
    // Each move only updates the state and its labels. The write happens in rangeChangeEnded, once
    // the member lets go.
    connect(m_ageRange, &RangeSlider::rangeChanged, this, [this, low, high](int lower, int upper) {
        m_state->setSelectedAgeRange(stepValue(lower, low, high), stepValue(upper, low, high));
    });
    connect(m_ageRange, &RangeSlider::rangeChangeEnded, this, [this, low, high](int lower, int upper) {
        m_state->saveAgeRange(stepValue(lower, low, high), stepValue(upper, low, high));
    });
    card->column()->addWidget(m_ageRange);
    return card;
}

QWidget *SettingsScreen::showMeCard() {
    auto *card = new AppCard(true);
    m_showMe = styledText({}, 15, QFont::Normal, theme().onSurfaceAt(0.6));
    // The value label is kept so that redraw() can write the translated option into it.
    card->column()->addWidget(cardTile(icon("gender_icon"), text("show_me"), {}, m_showMe).row);
    connect(card, &AppCard::tapped, this, &SettingsScreen::openShowMeDialog);
    return card;
}

// Fills `parts` with the card's icon, subtitle and switch so that redraw() can change all three
// together. `onToggled` is a pointer to a member coroutine, called on each click.
QWidget *SettingsScreen::hideCard(const char *title, HideSwitch &parts,
                                  QCoro::Task<> (SettingsScreen::*onToggled)(bool)) {
    auto *card = new AppCard;
    parts.icon = icon("eye_icon");
    parts.toggle = new ToggleSwitch;
    // The subtitle says what the switch's value means; redraw() writes it.
    const CardTile tile = cardTile(parts.icon, text(title), QStringLiteral(" "), parts.toggle);
    parts.subtitle = tile.subtitle;
    connect(parts.toggle, &ToggleSwitch::clicked, this,
            [this, onToggled](bool hidden) { unawaited((this->*onToggled)(hidden)); });
    card->column()->addWidget(tile.row);
    return card;
}

QWidget *SettingsScreen::alwaysAskCard() {
    auto *card = new AppCard;
    m_alwaysAsk = new ToggleSwitch;
    const CardTile tile = cardTile(icon("lock_icon"), text("always_ask_for_pin"),
                                   text("always_ask_for_pin_description"), m_alwaysAsk);
    tile.subtitle->setStyleSheet(
        QStringLiteral("color: %1;").arg(theme().onSurfaceAt(0.6).name(QColor::HexArgb)));
    // The state's handler stores the setting and then clears or marks the PIN session.
    connect(m_alwaysAsk, &ToggleSwitch::clicked, this,
            [this](bool alwaysAsk) { unawaited(m_state->_updateAlwaysAskPin(alwaysAsk)); });
    card->column()->addWidget(tile.row);
    return card;
}

QWidget *SettingsScreen::languageCard() {
    auto *card = new AppCard(true);
    // Shows the running texts' name for the current language, not a value from the state.
    QLabel *language = styledText(text("this_lang"), 15, QFont::Normal, theme().onSurfaceAt(0.6));
    card->column()->addWidget(cardTile(icon("globe_icon"), text("language"), {}, language).row);
    connect(card, &AppCard::tapped, this, &SettingsScreen::openLanguageDialog);
    return card;
}

// Rewrites every changing label from the state and the held member. It stores nothing, so it can
// run on each changed signal.
void SettingsScreen::redraw() {
    const User &member = Provider::of<UserModel>(this).user();
    m_place->setText(MemberText::shown(member.userCountry, MemberText::kLineBound) + QStringLiteral(", ") +
                     MemberText::shown(member.userLocality, MemberText::kLineBound));
    m_distanceHeading->setText(text("maximum_distance") + ' ' + kilometres(m_state->selectedMaxDistance()));
    m_distance->setToolTip(kilometres(m_state->selectedMaxDistance()));
    // Example: a range of 24.4 to 60.6 shows "24 - 61".
    const auto &[start, end] = m_state->selectedAgeRange();
    m_ageRangeText->setText(QString::number(std::round(start), 'f', 0) + QStringLiteral(" - ") +
                            QString::number(std::round(end), 'f', 0));
    // The tooltip uses the state's labels, which read like "18.0" right after opening and as whole
    // numbers once a handle moves.
    const auto &[startLabel, endLabel] = m_state->selectedAgeRangeLabels();
    m_ageRange->setToolTip(startLabel + QStringLiteral(" - ") + endLabel);
    m_showMe->setText(m_state->_showMeOption(texts()));

    // Sets the switch, icon, subtitle text and subtitle colour together: the theme's error colour
    // when hidden, its success colour when shown.
    const auto showSwitch = [this](const HideSwitch &parts, bool hidden, const char *hiddenIcon,
                                   const char *shownIcon, const char *hiddenText, const char *shownText) {
        parts.toggle->setChecked(hidden);
        parts.icon->setIconName(QString::fromLatin1(hidden ? hiddenIcon : shownIcon));
        parts.subtitle->setText(text(hidden ? hiddenText : shownText));
        const QColor colour = hidden ? theme().feedback.error : theme().feedback.success;
        parts.subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    };
    showSwitch(m_location, m_state->isLocationHidden(), "location_off_icon", "location_point_icon",
               "your_location_is_hidden_on_discover_tab", "your_location_is_visible_on_discover_tab");
    showSwitch(m_profile, m_state->isProfileHidden(), "eye_off_icon", "eye_icon",
               "your_profile_is_hidden_on_discover_tab", "your_profile_is_visible_on_discover_tab");
    // The profile switch is disabled for any status other than active or hidden.
    m_profile.toggle->setEnabled(SettingsScreenState::canChangeProfileVisibility(member.userStatus));
    m_alwaysAsk->setChecked(m_state->alwaysAskPin());
}

// A hidden location is not updated; the member is told to unhide it first.
void SettingsScreen::onUpdatePressed() {
    if (m_state->isLocationHidden()) {
        showScaffoldMessage(text("please_unhide_your_location_to_update_it"));
        return;
    }
    // The location switch also passes false, while the passport route passes true together with a
    // picked place.
    unawaited(_updateUserLocation(this, false));
}

// The write goes through saysWhenRefused(), so a failure shows the error bar and ends this
// coroutine with the exception. On success, true asks for a fresh place, as after the location is
// shown again.
QCoro::Task<> SettingsScreen::onHideLocationToggled(bool hidden) {
    co_await guardThis(this);
    QCoro::Task<bool> storing = saysWhenRefused(m_state->updateLocationHidden(hidden));
    const bool refresh = co_await std::move(storing);
    if (refresh)
        unawaited(_updateUserLocation(this, false));
}

// The returned bool is not used: when the stored status forbids the change, the state has already
// put the switch back.
QCoro::Task<> SettingsScreen::onHideProfileToggled(bool hidden) {
    co_await guardThis(this);
    QCoro::Task<bool> storing = saysWhenRefused(m_state->updateProfileHidden(hidden));
    co_await std::move(storing);
}

// ContextClosed passes through without a message. Any other exception shows the red bar once and
// is rethrown to the caller.
QCoro::Task<bool> SettingsScreen::saysWhenRefused(QCoro::Task<bool> storing) {
    co_await guardThis(this);
    try {
        QCoro::Task<bool> waiting = std::move(storing);
        co_return co_await std::move(waiting);
    } catch (const ContextClosed &) {
        throw;
    } catch (...) {
        showScaffoldMessage(text("something_went_wrong_try_again"), {.bgcolor = theme().feedback.error});
        throw;
    }
}

// Both messages are translated before the first await, so the callbacks capture plain strings and
// not the screen. The progress dialog is a local, shown unawaited and hidden once the model's task
// ends.
QCoro::Task<> SettingsScreen::_updateUserLocation(QWidget *context, bool flag,
                                                  std::optional<LocationResult> locationResult) {
    co_await guardThis(this);
    const QString updated = text("location_updated_successfully");
    const QString unable = text("we_were_unable_to_update_your_location");
    ProgressDialog progress(context, false);
    unawaited(progress.show(text("updating_location")));
    // The model answers through the callbacks and never fails.
    QCoro::Task<> storing = Provider::of<UserModel>(this).updateUserLocation(
        flag, [unable] { showScaffoldMessage(unable); }, [updated] { showScaffoldMessage(updated); },
        std::move(locationResult));
    co_await std::move(storing);
    progress.hide();
}

// Pushes the passport screen and waits for its route result. A result that is not a PickedPlace,
// such as a close without a choice, leaves the place as it is.
QCoro::Task<> SettingsScreen::_goToPassportScreen() {
    co_await guardThis(this);
    const RouteHandle passport = navigator().push(new PassportScreen);
    QCoro::Task<QVariant> closing = passport.result();
    const QVariant result = co_await std::move(closing);
    if (!result.canConvert<PickedPlace>()) {
        qDebug().noquote() << "_goToPassportScreen() -> result: empty";
        co_return;
    }
    const auto place = result.value<PickedPlace>();
    // The picked coordinates, country and locality go to the update with the flag set to true.
    unawaited(_updateUserLocation(
        this, true, LocationResult{place.latitude, place.longitude, place.country, place.locality}));
    qDebug().noquote() << "_goToPassportScreen() -> result: " + place.country + ", " + place.locality;
}

void SettingsScreen::openShowMeDialog() {
    navigator().push(new ShowMeDialog, RouteOptions::dialog());
}

// The callback runs after the dialog has saved and closed, so the screen is held by QPointer, and
// restartApp() is called only while the screen still exists.
void SettingsScreen::openLanguageDialog() {
    QPointer<SettingsScreen> screen(this);
    navigator().push(new LanguageSelectDialog([screen] {
                         if (screen)
                             RestartWidget::restartApp(screen);
                     }),
                     RouteOptions::dialog());
}

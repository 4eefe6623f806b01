#pragma once

#include <QString>
#include <QStringView>

// What a member wrote, made fit to be shown: cut to a bound that no real text reaches on a screen, so
// that laying it out takes time in proportion to what can be seen whatever was stored, and set apart in
// a direction isolate, so that direction marks, overrides or right-to-left writing cannot reorder what
// is shown around it. Every language of the program reads left to right, so a text of left-to-right
// letters, digits and punctuation alone cannot reorder anything and is shown as it is.
namespace MemberText {

// Names, places, a school, a job title: texts of a line or a few. The longest real ones are under a
// hundred characters.
inline constexpr qsizetype kLineBound = 200;
// Bios, messages, reasons, notification texts and announcements: a few pages of writing at most.
inline constexpr qsizetype kPassageBound = 10'000;

// The text cut to `bound` characters, ending in "…" when it was longer; inside a first-strong isolate
// (FSI … PDI) when it holds anything that could reorder its surroundings. Isolates of its own that it
// leaves open are closed, and a closing mark it has not opened is dropped, so that it always ends
// exactly where it is shown to end.
QString shown(QStringView written, qsizetype bound);

// The text cut to `bound` characters, ending in "…" when it was longer, as a field holds it for the
// member to edit: the field lays out no more than a screen shows, and nothing is added that the member
// did not see and could store back.
QString editable(QStringView written, qsizetype bound);

} // namespace MemberText

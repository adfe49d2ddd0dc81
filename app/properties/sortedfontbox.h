#pragma once
// The font boxes that sort themselves, the new-data wizard's and the
// settings dialog's: every name once and in order, the two glyph families
// among the others in their sorted places, and a name that is not
// installed here shown all the same, in its sorted place.
#include <QStringList>

class QComboBox;

namespace rk {

// Fills the box with the names, sorted.
void SetSortedFontNames(QComboBox* box, QStringList names);
// Selects the name; a name the box lacks is inserted where it sorts. An
// empty name selects nothing.
void SelectSortedFont(QComboBox* box, const QString& name);

} // namespace rk

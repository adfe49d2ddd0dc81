#pragma once
// Captions that more than one part of the suite shows, kept in one place so
// that every box and button says the same.
#include <QString>

namespace rk {

// The main program's name: its window title and the caption of its messages.
inline const QString kSolverCaption = QStringLiteral("ソルヴァ");
// The button that leaves a dialog without acting.
inline const QString kCancelCaption = QStringLiteral("キャンセル");
// The state shown when the link to a machine has failed.
inline const QString kCommErrorCaption = QStringLiteral("通信エラー");

} // namespace rk

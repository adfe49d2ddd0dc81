#pragma once
// The operator's ways of stopping the work at the progress box: a real
// click on キャンセル (a disabled button refuses it), Esc, and the close box.
#include "components/widgets/canceldialog.h"

#include <QPushButton>
#include <QTest>

namespace rk::test {

struct ProgressBoxPress {
    const char* how;
    void (*press)(TCancelDialog& box);
};

inline const ProgressBoxPress kProgressBoxPresses[] = {
    {"キャンセル", [](TCancelDialog& box) { QTest::mouseClick(box.CancelBtn, Qt::LeftButton); }},
    {"Esc", [](TCancelDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
    {"close box", [](TCancelDialog& box) { box.close(); }},
};

} // namespace rk::test

#pragma once
// Whether a control shows its text whole at the current font: the text's
// advance against its room. The style draws a group title or a button's
// caption into a room and cuts whatever falls outside; a list elides a row
// wider than its cell.
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <gtest/gtest.h>

namespace rk::test {

inline ::testing::AssertionResult Fits(const QString& text, int need, int room) {
    if (need <= room) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << '"' << text.toStdString() << "\" needs " << need << " pixels, has " << room;
}

// A group box's title, in the room the style gives it within the box.
inline ::testing::AssertionResult ShowsWhole(const QGroupBox& box) {
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box) &
        box.rect();
    return Fits(box.title(), box.fontMetrics().horizontalAdvance(box.title()), label.width());
}

// A push button's caption, within the button's frame.
inline ::testing::AssertionResult ShowsWhole(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.isDefault() || button.autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    return Fits(button.text(), button.fontMetrics().horizontalAdvance(button.text()), contents.width());
}

// Every row of a list, without scrolling sideways.
inline ::testing::AssertionResult ShowsWhole(const QListWidget& list) {
    const int room = list.viewport()->width();
    for (int row = 0; row < list.count(); ++row) {
        auto fits =
            Fits(list.item(row)->text(), list.sizeHintForIndex(list.model()->index(row, 0)).width(), room);
        if (!fits) return fits;
    }
    return ::testing::AssertionSuccess();
}

} // namespace rk::test

/*
 * Fills a combo box with font names deduplicated and sorted, and selects a name, inserting it at
 * its sorted place when the box lacks it.
 */
#include "app/properties/sortedfontbox.h"

#include <QComboBox>

namespace rk {

void SetSortedFontNames(QComboBox* box, QStringList names) {
    names.removeDuplicates();
    names.sort();
    box->clear();
    box->addItems(names);
}

void SelectSortedFont(QComboBox* box, const QString& name) {
    if (name.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    int index = box->findText(name, Qt::MatchExactly);
    if (index < 0) {
        index = 0;
        // This finds the first item that sorts after the name, using the case-sensitive order that
        // sort() used.
        while (index < box->count() && box->itemText(index) < name)
            ++index;
        box->insertItem(index, name);
    }
    box->setCurrentIndex(index);
}

} // namespace rk

#pragma once
// Checks that every control of a form is found by its name, and that the
// name leads to that control and no other.
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

namespace rk::test {

struct ControlName {
    const char* name;
    const QObject* control;
};

inline void ExpectControlNames(const QObject& form, std::initializer_list<ControlName> table) {
    for (const ControlName& c : table) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr) << "the form has no such control";
        const QList<QObject*> found = form.findChildren<QObject*>(QLatin1String(c.name));
        ASSERT_EQ(found.size(), 1) << "one control carries the name";
        EXPECT_EQ(found.front(), c.control) << "the name is on another control";
    }
}

} // namespace rk::test

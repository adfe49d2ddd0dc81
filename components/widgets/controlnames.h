#pragma once
// A form's controls carry the names the form gives them as their object
// names, so that tests and tools find a control with findChild wherever the
// layout puts it.
#include <QObject>
#include <QString>

#include <initializer_list>
#include <utility>

namespace rk {

inline void NameControls(std::initializer_list<std::pair<QObject*, const char*>> controls) {
    for (const auto& [control, name] : controls)
        if (control) control->setObjectName(QLatin1String(name));
}

} // namespace rk

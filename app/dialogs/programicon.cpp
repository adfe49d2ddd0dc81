#include "app/dialogs/programicon.h"

namespace rk {

QIcon RK40WinIcon() {
    // Drawn for each size, so that the small ones stay sharp.
    QIcon icon;
    for (const int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/rk40win/icons/RK40Win-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace rk

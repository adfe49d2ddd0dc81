#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace rk {

bool LoadQtTranslations() {
    // The programs speak Japanese whatever the desktop's language is, so the
    // catalogue is chosen by name rather than by the system locale. "qt_ja"
    // brings in the catalogues of the Qt modules it lists (qtbase among them).
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qt_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace rk

#pragma once
// Qt's own texts (the standard buttons Yes/No/Cancel, the file and print
// dialogs) in Japanese, like every other text of the suite. Each program
// calls this once after making its application object.
namespace rk {

// Installs Qt's Japanese catalogue from the folder of Qt's translations
// (Debian's qt6-translations-l10n). False when it is not installed; Qt's
// texts then stay English and the program goes on.
bool LoadQtTranslations();

} // namespace rk

#pragma once
// Qt's own Traditional Chinese catalogue, so that the stock parts of the program (file and
// printer dialogs, print preview, the buttons of the message boxes) speak its language.
class QCoreApplication;

namespace quillon {

// Loads the catalogue from Qt's translations folder and installs it on `app`. False when the
// catalogue is not there (the stock texts stay English).
bool installStandardTranslations(QCoreApplication& app);

} // namespace quillon

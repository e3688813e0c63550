#pragma once

#include <QString>

namespace maintenance {

// The company's name made safe for a file name (transfer archives are named after it):
// Czech and German accented letters become plain ones, the characters \ / : * ? " < > | and
// the full stop are removed, blanks stay; an empty result becomes the data-set folder name.
// "Dřevo & kov, s.r.o." → "Drevo & kov, sro".
QString companyArchiveName(const QString &companyName, const QString &dataSetFolder);

} // namespace maintenance

#pragma once

#include <QString>

namespace db {

// Checks a table file that came from elsewhere (an archive being restored) before it is used:
// the engine reads it as a database, its structure is intact, and it holds nothing that would
// run code of its own (triggers, views). Returns why it cannot be used, in Czech and naming the
// file, or "" when it is sound. The engine's own English texts never reach the message.
// With indexesRebuilt the caller drops and builds every index of the file anew before using it,
// so the indexes' entries are not compared with the rows (the structure of every page still is).
QString tableFileProblem(const QString &path, bool indexesRebuilt = false);

} // namespace db

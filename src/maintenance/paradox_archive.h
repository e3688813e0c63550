#pragma once

#include "platform/zip/zip_archive.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Backups and transfer archives whose tables are in the Paradox form: their tables are
// converted into this program's table files and packed into an archive of the same members,
// which the restore, the load and the merge of orders then take like any of their own.
namespace maintenance {

struct ConvertedArchive {
    QString path;                        // the archive to use: the given one, or the converted one
    QString error;                       // why the archive cannot be used (Czech); nothing was changed
    bool converted = false;              // the archive held Paradox tables
    std::unique_ptr<QTemporaryDir> work; // holds the converted archive while it is used
};

// Looks at the archive's queue table (Mban.DB, in every kind of archive); when it is a Paradox
// table, every table among the wanted files of the archive is converted onto the layouts (the
// template's tables of the data root for the rows and indexes; tables the archive lacks stay
// out, except that a whole backup gets the newer tables an older one lacks from the template,
// and must hold the others). Any value that does not fit gives the error with table, row,
// field and value.
ConvertedArchive paradoxArchiveAsOurs(const QString &archivePath, const QString &dataRoot, const QStringList &wanted,
                                      const archive::Progress &progress = {});

} // namespace maintenance

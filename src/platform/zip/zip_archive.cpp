/*
 * Reads and writes ZIP archives through libzip, which is loaded and resolved at the first call;
 * every public function first asks zipProblem() and returns an empty or failed result when the
 * library or any of its functions is missing. writeArchive builds a new archive from named files
 * of a folder, feeding each through a function source so that ByteProgress can count the bytes
 * read. extractEntries picks listed plain-file entries once each, checks their sizes and the free
 * space, then streams them to the folder. The remaining functions take a quick read-only look and
 * discard the handle. Failures become Czech texts built from libzip's code, errno or Qt's file
 * error.
 */
#include "zip_archive.h"

#include "platform/shell/loaded_library.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QLibrary>
#include <QSet>
#include <QStorageInfo>

// The program does not link libzip: it is loaded at the first archive read or written (a
// backup, a restore, an ISDOCX), so that commands without archives do not map it and what it
// brings (the compressors, libcrypto).
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace archive {

namespace {

// Every libzip function used here, resolved when the library is loaded. The pointers carry
// the functions' own names, so the code below calls them as if linked.
#define VELORAD_ZIP_FUNCTIONS(X)                                                                                         \
    X(zip_close) X(zip_discard) X(zip_error_code_system) X(zip_error_code_zip) X(zip_error_fini) X(zip_error_init)       \
    X(zip_error_init_with_code) X(zip_error_set) X(zip_error_system_type) X(zip_error_to_data) X(zip_fclose)             \
    X(zip_file_add) X(zip_file_get_error) X(zip_file_get_external_attributes) X(zip_fopen_index) X(zip_fread)            \
    X(zip_get_error) X(zip_get_name) X(zip_get_num_entries) X(zip_name_locate) X(zip_open) X(zip_set_file_compression)   \
    X(zip_source_free) X(zip_source_function) X(zip_source_make_command_bitmap) X(zip_stat_index) X(zip_stat_init)
// One null function pointer per libzip function, typed by decltype of the declaration in zip.h, so
// a call through it is checked like a call to the linked function; each stays null until loadZip
// resolves it.
#define VELORAD_ZIP_POINTER(name) decltype(&::name) name = nullptr;
VELORAD_ZIP_FUNCTIONS(VELORAD_ZIP_POINTER)
#undef VELORAD_ZIP_POINTER

const char kZipLibrary[] = "libzip.so.4";

// Returns the loader's error text, a text naming the functions the library lacks, or empty when
// every one resolved. Resolution goes on after a miss, so the message lists all missing names at
// once.
QString loadZip()
{
    QString error;
    QLibrary *library = shell::loadLibrary(QString::fromLatin1(kZipLibrary), false, &error);
    if (!library) return error;
    QStringList missing;
#define VELORAD_ZIP_RESOLVE(name)                                                                                        \
    name = reinterpret_cast<decltype(name)>(library->resolve(#name));                                                    \
    if (!name) missing << QStringLiteral(#name);
    VELORAD_ZIP_FUNCTIONS(VELORAD_ZIP_RESOLVE)
#undef VELORAD_ZIP_RESOLVE
    if (missing.isEmpty()) return {};
    return QStringLiteral("knihovna %1 nemá funkce %2").arg(QString::fromLatin1(kZipLibrary), missing.join(QStringLiteral(", ")));
}

// Loads the library at the first call: why archives cannot be used, or empty.
const QString &zipProblem()
{
    // A function-local static: loadZip runs once, at the first archive call, and its outcome is
    // kept for the life of the program, so a failed load is not tried again.
    static const QString problem = loadZip();
    return problem;
}

// What the operating system said, in Czech (the archiver's own texts are English).
QString systemErrorText(int code)
{
    // Code 0 means the error has no system reason, and the caller then shows the archive text
    // alone.
    switch (code) {
    case 0: return {};
    case ENOENT: return QStringLiteral("soubor nebo složka neexistuje");
    case EACCES:
    case EPERM: return QStringLiteral("přístup odepřen");
    case ENOSPC: return QStringLiteral("na disku není místo");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("překročena kvóta místa na disku");
#endif
    case EROFS: return QStringLiteral("disk je jen pro čtení");
    case ENAMETOOLONG: return QStringLiteral("název souboru je příliš dlouhý");
    case EEXIST: return QStringLiteral("soubor už existuje");
    case EISDIR: return QStringLiteral("je to složka");
    case ENOTDIR: return QStringLiteral("část cesty není složka");
    case EIO: return QStringLiteral("chyba čtení nebo zápisu na disku");
    case EMFILE:
    case ENFILE: return QStringLiteral("příliš mnoho otevřených souborů");
    case EFBIG: return QStringLiteral("soubor je příliš velký");
    case EBUSY: return QStringLiteral("soubor je používán");
    case ENOMEM: return QStringLiteral("není dost paměti");
    default: return QStringLiteral("chyba systému č. %1").arg(code);
    }
}

// Why the archiver failed, in Czech: its error code, and the system's reason where it has one.
QString errorText(int zipCode, int systemType, int systemCode)
{
    QString text;
    switch (zipCode) {
    case ZIP_ER_OK: break;
    case ZIP_ER_MULTIDISK: text = QStringLiteral("archiv rozdělený na více dílů program neumí číst"); break;
    case ZIP_ER_RENAME: text = QStringLiteral("hotový archiv nelze přejmenovat na jeho název"); break;
    case ZIP_ER_CLOSE: text = QStringLiteral("archiv nelze dokončit"); break;
    case ZIP_ER_SEEK: text = QStringLiteral("v souboru nelze přejít na potřebné místo"); break;
    case ZIP_ER_READ: text = QStringLiteral("soubor nelze přečíst"); break;
    case ZIP_ER_WRITE: text = QStringLiteral("do souboru nelze zapisovat"); break;
    case ZIP_ER_CRC: text = QStringLiteral("kontrolní součet nesouhlasí, data jsou poškozená"); break;
    case ZIP_ER_ZIPCLOSED: text = QStringLiteral("archiv byl mezitím zavřen"); break;
    case ZIP_ER_NOENT: text = QStringLiteral("soubor neexistuje"); break;
    case ZIP_ER_EXISTS: text = QStringLiteral("soubor toho názvu už existuje"); break;
    case ZIP_ER_OPEN: text = QStringLiteral("soubor nelze otevřít"); break;
    case ZIP_ER_TMPOPEN: text = QStringLiteral("dočasný soubor vedle archivu nelze vytvořit"); break;
    case ZIP_ER_ZLIB: text = QStringLiteral("komprimovaná data jsou poškozená"); break;
    case ZIP_ER_MEMORY: text = QStringLiteral("není dost paměti"); break;
    case ZIP_ER_CHANGED: text = QStringLiteral("položka archivu byla mezitím změněna"); break;
    case ZIP_ER_COMPNOTSUPP: text = QStringLiteral("soubor je v archivu zkomprimován metodou, kterou program neumí rozbalit"); break;
    case ZIP_ER_EOF: text = QStringLiteral("archiv je neúplný, končí předčasně"); break;
    case ZIP_ER_INVAL: text = QStringLiteral("neplatný požadavek na archiv"); break;
    case ZIP_ER_NOZIP: text = QStringLiteral("není to archiv ZIP, nebo je neúplný či poškozený"); break;
    case ZIP_ER_INTERNAL: text = QStringLiteral("vnitřní chyba při práci s archivem"); break;
    case ZIP_ER_INCONS: text = QStringLiteral("archiv je poškozený, jeho údaje si odporují"); break;
    case ZIP_ER_REMOVE: text = QStringLiteral("soubor nelze smazat"); break;
    case ZIP_ER_DELETED: text = QStringLiteral("položka archivu byla smazána"); break;
    case ZIP_ER_ENCRNOTSUPP: text = QStringLiteral("soubor je v archivu zašifrován způsobem, který program neumí"); break;
    case ZIP_ER_RDONLY: text = QStringLiteral("archiv je jen pro čtení"); break;
    case ZIP_ER_NOPASSWD:
        text = QStringLiteral("soubor je v archivu zašifrován (chráněn heslem), zašifrované archivy program nečte");
        break;
    case ZIP_ER_WRONGPASSWD: text = QStringLiteral("heslo k archivu není správné"); break;
    case ZIP_ER_OPNOTSUPP: text = QStringLiteral("tuto operaci nelze se souborem provést"); break;
    case ZIP_ER_INUSE: text = QStringLiteral("archiv se ještě používá"); break;
    case ZIP_ER_TELL: text = QStringLiteral("v souboru nelze zjistit polohu"); break;
    case ZIP_ER_COMPRESSED_DATA: text = QStringLiteral("komprimovaná data jsou neplatná"); break;
    case ZIP_ER_CANCELLED: text = QStringLiteral("operace byla přerušena"); break;
    default: text = QStringLiteral("chyba archivu č. %1").arg(zipCode); break;
    }
    // The system reason is added only when the error's system part is an errno (ZIP_ET_SYS);
    // ZIP_ER_OPEN with ENOENT, for example, gives the open text followed by the missing-file text
    // in parentheses.
    const QString system = systemType == ZIP_ET_SYS ? systemErrorText(systemCode) : QString();
    return system.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, system);
}

QString errorText(const zip_error_t *error)
{
    return errorText(zip_error_code_zip(error), zip_error_system_type(error), zip_error_code_system(error));
}

// zip_open reports only a bare integer code; wrapping it in a temporary zip_error_t lets it take
// the same errorText path, and the struct is finalized before returning.
QString openErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = errorText(&e);
    zip_error_fini(&e);
    return text;
}

// Why a file being extracted could not be made or written, in Czech.
QString fileErrorText(const QFileDevice &file)
{
    // Read after a failed open, write or flush of the output file; other error kinds get the
    // general write-failed text.
    switch (file.error()) {
    case QFileDevice::OpenError: return QStringLiteral("soubor nelze vytvořit");
    case QFileDevice::WriteError: return QStringLiteral("zápis se nepodařil (plný disk nebo chyba disku)");
    case QFileDevice::ResourceError: return QStringLiteral("na disku není místo");
    case QFileDevice::PermissionsError: return QStringLiteral("přístup odepřen");
    default: return QStringLiteral("zápis se nepodařil");
    }
}

// Progress of writing an archive counted in bytes read from the files (libzip itself counts
// whole entries, which leaves the bar standing still while one large table is compressed).
struct ByteProgress {
    // total is the sum of the file sizes measured before any entry is added, done the bytes handed
    // to libzip so far, reported the last fraction passed on; starting it at -1 makes the first
    // add report.
    const Progress *progress = nullptr;
    qint64 total = 0;
    qint64 done = 0;
    double reported = -1;
    void add(qint64 n)
    {
        done += n;
        // Nothing is reported without a callback or with a zero total, but done still counts.
        if (!progress || !*progress || total <= 0) return;
        const double f = double(done) / double(total);
        // With a total of 1,000,000 bytes the callback fires about once per 5,000 bytes read (a
        // 0.005 step), plus once when done reaches total exactly.
        if (f - reported >= 0.005 || done == total) {
            reported = f;
            (*progress)(f);
        }
    }
};

// One file of the folder as a libzip source that reports the bytes it hands over.
struct FileSource {
    // Owned by libzip once zip_source_function succeeds and deleted on ZIP_SOURCE_FREE. file is
    // open only between OPEN and CLOSE; error keeps the last failure for ZIP_SOURCE_ERROR.
    QByteArray path;
    qint64 size = 0;
    time_t mtime = 0;
    FILE *file = nullptr;
    ByteProgress *counter = nullptr;
    zip_error_t error;
};

// libzip drives the file through these commands while it writes the archive; a return of -1 makes
// libzip ask for the reason with ZIP_SOURCE_ERROR, which copies out s->error.
zip_int64_t fileSourceCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *s = static_cast<FileSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        s->file = std::fopen(s->path.constData(), "rb");
        if (!s->file) {
            // fopen's errno becomes the system part of the error, so errorText can add the
            // operating system's reason.
            zip_error_set(&s->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const size_t n = std::fread(data, 1, size_t(length), s->file);
        // A short read without ferror is the end of the file and is returned as the count, 0 at
        // the very end.
        if (n < length && std::ferror(s->file)) {
            zip_error_set(&s->error, ZIP_ER_READ, errno);
            return -1;
        }
        // Every byte handed over advances the byte-based progress shared by all sources of the
        // archive.
        s->counter->add(qint64(n));
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        if (s->file) std::fclose(s->file);
        s->file = nullptr;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        // The size is the one measured when the file was listed, not at read time.
        st->size = zip_uint64_t(s->size);
        st->mtime = s->mtime;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
        // FREE may arrive without a CLOSE, so a file still open is closed here before the state is
        // deleted.
        if (s->file) std::fclose(s->file);
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Advertises exactly the commands handled above; any other gets ZIP_ER_OPNOTSUPP.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// True only for an entry made on Unix whose mode bits, kept in the upper 16 bits of the external
// attributes, mark a symbolic link; unreadable attributes or other systems count as no link.
bool isLink(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
#ifdef S_IFMT
    if (opsys == ZIP_OPSYS_UNIX) return ((attributes >> 16) & S_IFMT) == S_IFLNK;
#else
    // The same file-type mask and link type as octal numbers, for builds where sys/stat.h supplies
    // no S_IFMT.
    if (opsys == ZIP_OPSYS_UNIX) return ((attributes >> 16) & 0170000) == 0120000;
#endif
    return false;
}

} // namespace

// Every failure text names the archive through failed(); names that are not plain files in the
// folder are skipped without a word. On success written is true and filesStored counts the entries
// added.
WriteResult writeArchive(const QString &archivePath, const QString &folder, const QStringList &names, const Progress &progress)
{
    WriteResult result;
    const auto failed = [&archivePath](const QString &why) {
        return QStringLiteral("Archiv %1 nelze zapsat: %2.").arg(QDir::toNativeSeparators(archivePath), why);
    };
    if (!zipProblem().isEmpty()) {
        result.error = failed(zipProblem());
        return result;
    }
    int code = 0;
    // ZIP_TRUNCATE: the archive is built anew; libzip writes it into a temporary file beside
    // the target and renames that over the target only when the whole archive was written.
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        result.error = failed(openErrorText(code));
        return result;
    }
    const QDir dir(folder);
    int added = 0;
    ByteProgress counter;
    counter.progress = &progress;
    // A first pass sums the sizes, so the progress fraction has its total before any byte is read.
    for (const QString &name : names) {
        const QFileInfo info(dir.filePath(name));
        if (info.isFile()) counter.total += info.size();
    }
    for (const QString &name : names) {
        const QFileInfo info(dir.filePath(name));
        if (!info.isFile()) continue;
        // Until zip_source_function succeeds the state belongs to this loop and is deleted here on
        // failure; afterwards libzip frees it through ZIP_SOURCE_FREE.
        auto *state = new FileSource;
        state->path = QFile::encodeName(info.absoluteFilePath());
        state->size = info.size();
        state->mtime = time_t(info.lastModified().toSecsSinceEpoch());
        state->counter = &counter;
        zip_error_init(&state->error);
        zip_source_t *source = zip_source_function(za, &fileSourceCallback, state);
        if (!source) {
            zip_error_fini(&state->error);
            delete state;
            result.error = failed(errorText(zip_get_error(za)));
            zip_discard(za);
            return result;
        }
        // Names are stored as UTF-8; with ZIP_FL_OVERWRITE a name listed twice replaces its
        // earlier entry instead of failing.
        const zip_int64_t index = zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            result.error = failed(errorText(zip_get_error(za)));
            // A source that zip_file_add refused is still ours, so freeing it (which deletes its
            // FileSource) comes before the archive is discarded.
            zip_source_free(source);
            zip_discard(za);
            return result;
        }
        // Deflate at level 6 for each stored file.
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        ++added;
    }
    if (added == 0) {
        // Nothing to store: libzip would delete the target on close, so an earlier archive of
        // that name is kept by discarding instead.
        zip_discard(za);
        result.error = QStringLiteral("Ve složce nejsou žádné soubory k uložení.");
        return result;
    }
    // The files are read only now: zip_close pulls every source, so progress moves during this
    // call and read or disk errors surface here. After a failed close the handle stays open and is
    // freed by zip_discard.
    if (zip_close(za) != 0) {
        result.error = failed(errorText(zip_get_error(za)));
        zip_discard(za);
        return result;
    }
    result.filesStored = added;
    result.written = true;
    return result;
}

// opened tells whether the archive could be opened at all; an empty error means every chosen entry
// was written. Extraction stops at the first failing entry, and files written before it stay in
// the folder.
ExtractResult extractEntries(const QString &archivePath, const QString &folder, const QStringList &wanted, const Progress &progress)
{
    ExtractResult result;
    if (!zipProblem().isEmpty()) {
        result.error = zipProblem();
        return result;
    }
    int code = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency when opening, so a damaged
    // archive fails here instead of midway through extraction.
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        result.error = openErrorText(code);
        return result;
    }
    result.opened = true;
    struct Entry {
        zip_uint64_t index;
        QString name;
        qint64 size;
    };
    std::vector<Entry> chosen;
    QSet<QString> seen;
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
        const QString name = QString::fromUtf8(st.name);
        // Only an exact bare name of the list, once, as a plain file.
        if (!wanted.contains(name) || seen.contains(name) || isLink(za, zip_uint64_t(i))) {
            result.ignored << name;
            continue;
        }
        seen.insert(name);
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
        // An unknown size (-1) or one above kMaxEntrySize stops the whole extraction before any
        // file is written.
        if (size < 0 || size > kMaxEntrySize) {
            result.error = QStringLiteral("Soubor %1 v archivu je příliš velký (%2 bajtů).").arg(name).arg(size);
            zip_discard(za);
            return result;
        }
        total += size;
        chosen.push_back({zip_uint64_t(i), name, size});
    }
    const QStorageInfo storage(folder);
    // Skipped when the free space cannot be learned; with 10,000 bytes free and 12,000 chosen, it
    // fails before writing anything.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && total > storage.bytesAvailable()) {
        result.error = QStringLiteral("Na disku není dost místa pro rozbalení archivu (%1 bajtů).").arg(total);
        zip_discard(za);
        return result;
    }
    const QDir dir(folder);
    const QString archiveName = QFileInfo(archivePath).fileName();
    // An entry's fault names the entry and the archive.
    const auto entryFault = [&archiveName](const QString &entry, const QString &why) {
        return QStringLiteral("%1 v archivu %2: %3").arg(entry, archiveName, why);
    };
    qint64 done = 0;
    // One 64 KiB buffer serves every entry.
    std::vector<char> buffer(1 << 16);
    for (const Entry &e : chosen) {
        zip_file_t *zf = zip_fopen_index(za, e.index, 0);
        if (!zf) {
            result.error = entryFault(e.name, errorText(zip_get_error(za)));
            break;
        }
        // A file of that name already in the folder is truncated and overwritten.
        QFile out(dir.filePath(e.name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            result.error = entryFault(e.name, fileErrorText(out));
            zip_fclose(zf);
            break;
        }
        qint64 written = 0;
        bool failed = false;
        for (;;) {
            const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
            if (n < 0) {
                result.error = entryFault(e.name, errorText(zip_file_get_error(zf)));
                failed = true;
                break;
            }
            if (n == 0) break;
            written += n;
            // The running count is checked before the write, so data beyond the size the archive
            // states is never written: with e.size 100 and blocks of 80 and 40, the second block
            // makes written 120 and stops the entry.
            if (written > e.size || out.write(buffer.data(), n) != n) {
                result.error = written > e.size ? QStringLiteral("%1: obsah je delší, než archiv uvádí.").arg(e.name)
                                                : entryFault(e.name, fileErrorText(out));
                failed = true;
                break;
            }
            done += n;
            // Progress is measured in bytes over the total of all chosen entries, not per entry.
            if (progress && total > 0) progress(double(done) / double(total));
        }
        zip_fclose(zf);
        if (!failed && !out.flush()) {
            result.error = entryFault(e.name, fileErrorText(out));
            failed = true;
        }
        out.close();
        // A failed entry keeps whatever part was written and is not listed in extracted.
        if (failed) break;
        result.extracted << e.name;
    }
    zip_discard(za);
    // The final 1.0 comes only when no error was recorded.
    if (progress && result.error.isEmpty()) progress(1.0);
    return result;
}

// Empty when the library loaded with every function; otherwise why archives cannot be used.
QString unavailable() { return zipProblem(); }

// Returns an empty list both when the library is missing and when the archive cannot be opened, so
// callers cannot tell those from an empty archive.
QStringList entryNames(const QString &archivePath)
{
    QStringList names;
    if (!zipProblem().isEmpty()) return names;
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!za) return names;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(za, zip_uint64_t(i), 0);
        if (name) names << QString::fromUtf8(name);
    }
    zip_discard(za);
    return names;
}

// opened, when given, separates an archive that failed to open from one with no entries; a size of
// -1 means libzip did not know it, and entries without a name are skipped.
std::vector<EntryInfo> listEntries(const QString &archivePath, bool *opened)
{
    std::vector<EntryInfo> entries;
    if (opened) *opened = false;
    if (!zipProblem().isEmpty()) return entries;
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (opened) *opened = za != nullptr;
    if (!za) return entries;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
        entries.push_back({QString::fromUtf8(st.name), (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1});
    }
    zip_discard(za);
    return entries;
}

// Returns up to bytes bytes from the start of the entry whose full name matches exactly, case
// included; fewer when the entry is shorter or a read fails, empty when it is not found or cannot
// be opened.
QByteArray entryStart(const QString &archivePath, const QString &name, int bytes)
{
    QByteArray start;
    if (!zipProblem().isEmpty()) return start;
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!za) return start;
    const zip_int64_t index = zip_name_locate(za, name.toUtf8().constData(), 0);
    if (index >= 0) {
        if (zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(index), 0)) {
            start.resize(bytes);
            qsizetype got = 0;
            // zip_fread may return fewer bytes than asked, so reading goes on until the request is
            // filled, the entry ends or a read fails.
            while (got < bytes) {
                const zip_int64_t n = zip_fread(zf, start.data() + got, zip_uint64_t(bytes - got));
                if (n <= 0) break;
                got += qsizetype(n);
            }
            start.truncate(got);
            zip_fclose(zf);
        }
    }
    zip_discard(za);
    return start;
}

} // namespace archive

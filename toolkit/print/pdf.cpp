// PDF files that are whole or not there. Qt's PDF engine does not say when a
// write fails, so it writes here, where every write is seen; the file is
// then checked as it lies on disk before it is given its name.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "parts.h"
#include "xvt.h"

namespace {

constexpr qint64 BUFFER_BYTES = 64 * 1024;
constexpr char TEMP_PREFIX[] = ".tarvex-print-";
constexpr char TEMP_SUFFIX[] = ".pdf";
constexpr int TEMP_RANDOM = 6;
constexpr char TEMP_CHARS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Past this a path is shortened in the middle: the message's reason, and
// its OK, stay in sight.
constexpr int SHOWN_PATH_MAX = 200;

QString file_name(const QString& name, int n) {
    return name + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + QStringLiteral(".pdf");
}

QByteArray temp_name() {
    unsigned char random[TEMP_RANDOM] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        for (unsigned char& r : random) r = static_cast<unsigned char>(::random());
    QByteArray name(TEMP_PREFIX);
    for (unsigned char r : random) name += TEMP_CHARS[r % (sizeof TEMP_CHARS - 1)];
    return name + TEMP_SUFFIX;
}

// Exactly the names temp_name() makes: nothing that merely looks alike.
bool is_temp_name(const char* name) {
    const size_t prefix = sizeof TEMP_PREFIX - 1, suffix = sizeof TEMP_SUFFIX - 1;
    if (strlen(name) != prefix + TEMP_RANDOM + suffix) return false;
    if (strncmp(name, TEMP_PREFIX, prefix) != 0 || strcmp(name + prefix + TEMP_RANDOM, TEMP_SUFFIX) != 0) return false;
    for (int i = 0; i < TEMP_RANDOM; ++i)
        if (!strchr(TEMP_CHARS, name[prefix + i])) return false;
    return true;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in `dir` is still the file open as `fd`.
bool still_named(int dir, const char* name, int fd) {
    struct stat named {}, open {};
    return fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 && same_file(named, open);
}

// Takes `to` for `from` in `dir` unless something is there already.
int rename_unless_there(int dir, const char* from, const char* to) {
    if (renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that kind of rename: a link fails as well
    // where the name is taken.
    if (linkat(dir, from, dir, to, 0) != 0) return errno;
    unlinkat(dir, from, 0);
    return 0;
}

}  // namespace

void remove_stale_temporaries(int dir) {
    const int listed = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* entries = fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    while (const dirent* e = readdir(entries)) {
        if (!is_temp_name(e->d_name) || (e->d_type != DT_REG && e->d_type != DT_UNKNOWN)) continue;
        // Looked at before it is opened: opening a device or a pipe can
        // itself do something.
        struct stat seen {};
        if (fstatat(dir, e->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
            seen.st_uid != geteuid() || seen.st_nlink != 1)
            continue;
        const int fd = openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        // A writer that runs holds its lock; one that died holds none.
        if (fstat(fd, &opened) == 0 && same_file(seen, opened) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            still_named(dir, e->d_name, fd))
            unlinkat(dir, e->d_name, 0);
        ::close(fd);
    }
    closedir(entries);
}

QString shown_path(const QString& path) {
    const QByteArray raw = path.toUtf8();
    QByteArray escaped(raw.size() * 4 + 1, '\0');
    XVT_PRINTABLE(raw.constData(), escaped.data(), static_cast<size_t>(escaped.size()));
    QString shown = QString::fromUtf8(escaped.constData());
    if (shown.size() <= SHOWN_PATH_MAX) return shown;
    // The end names the file: more of it is kept. No cut inside an escape
    // or a surrogate pair.
    qsizetype head = SHOWN_PATH_MAX * 2 / 5, tail = shown.size() - (SHOWN_PATH_MAX - head - 1);
    auto settle = [&shown](qsizetype at, int step) {
        for (int back = 1; back <= 3 && at - back >= 0; ++back)
            if (shown.mid(at - back, 2) == QLatin1String("\\x")) return step < 0 ? at - back : at - back + 4;
        if (at > 0 && at < shown.size() && shown[at].isLowSurrogate()) at += step;
        return at;
    };
    head = settle(head, -1);
    tail = settle(tail, +1);
    return shown.left(head) + QChar(0x2026) + shown.mid(tail);
}

PdfFile::PdfFile(QString folder, QString name) : folder_(std::move(folder)), name_(std::move(name)) {}

PdfFile::~PdfFile() {
    remove_temp();
    if (dir_ >= 0) ::close(dir_);
}

bool PdfFile::create() {
    if (folder_.isEmpty()) {  // no documents folder to be had
        fail(ENOENT, REACH);
        return false;
    }
    // Part by part, made where missing, so that the message names the part
    // at fault.
    const QByteArray path = QFile::encodeName(folder_);
    QByteArray prefix = path.startsWith('/') ? QByteArray("/") : QByteArray();
    QList<QByteArray> made;
    // A folder made for a file that cannot be had is not left behind either.
    auto unmake = [&made] {
        for (auto m = made.crbegin(); m != made.crend(); ++m) rmdir(m->constData());
    };
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty()) continue;
        const QByteArray parent = prefix.isEmpty() ? QByteArray(".") : prefix;
        prefix += (prefix.isEmpty() || prefix.endsWith('/') ? "" : "/") + part;
        struct stat st {};
        if (part.size() > NAME_MAX) {
            fail(ENAMETOOLONG, REACH, QFile::decodeName(prefix));
        } else if (stat(prefix.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) fail(ENOTDIR, REACH, QFile::decodeName(prefix));
        } else if (errno != ENOENT) {
            fail(errno, REACH, QFile::decodeName(errno == EACCES ? parent : prefix));
        } else if (mkdir(prefix.constData(), 0777) == 0) {
            made.push_back(prefix);
        } else if (errno != EEXIST) {
            fail(errno, MAKE, QFile::decodeName(errno == ENAMETOOLONG ? prefix : parent));
        }
        if (error_) {
            unmake();
            return false;
        }
    }
    dir_ = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_ < 0) {
        fail(errno, REACH, folder_);
        unmake();
        return false;
    }
    remove_stale_temporaries(dir_);
    for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
        const QByteArray name = temp_name();
        const int fd = openat(dir_, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            fail(errno, MAKE, folder_);
            unmake();
            return false;
        }
        // Locked for its whole life, so no other writer takes it for a dead
        // one's; one that looked in before the lock may have removed it. A
        // file system without locks keeps every hidden file.
        if ((flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || !still_named(dir_, name.constData(), fd)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        temp_ = name;
    }
    if (fd_ < 0) {
        fail(EEXIST, MAKE, folder_);
        unmake();
        return false;
    }
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 PdfFile::writeData(const char* data, qint64 len) {
    if (fd_ < 0 || error_) return -1;
    buffer_.append(data, len);
    if (buffer_.size() >= BUFFER_BYTES && !flush_buffer()) return -1;
    return len;
}

bool PdfFile::flush_buffer() {
    const char* p = buffer_.constData();
    qint64 left = buffer_.size();
    while (left > 0 && !error_) {
        ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
            break;
        }
        p += n;
        left -= n;
        written_ += n;
    }
    buffer_.clear();
    return !error_;
}

void PdfFile::fail(int err, Step step, const QString& at) {
    if (error_) return;
    error_ = err;
    step_ = step;
    at_ = at;
}

bool PdfFile::publish() {
    if (fd_ < 0) return false;
    close();
    flush_buffer();
    // The file as it lies: all that was written, ending in the trailer.
    struct stat st {};
    if (!error_ && fsync(fd_) != 0) fail(errno);
    if (!error_ && fstat(fd_, &st) != 0) fail(errno);
    if (!error_) {
        char tail[32] = {};
        qint64 from = std::max<qint64>(0, written_ - static_cast<qint64>(sizeof tail));
        ssize_t n = written_ > 0 ? pread(fd_, tail, static_cast<size_t>(written_ - from), from) : 0;
        if (st.st_size != written_ || n <= 0 || !memmem(tail, static_cast<size_t>(n), "%%EOF", 5)) incomplete_ = true;
    }
    // The hidden file was the user's alone; the document is not.
    if (!error_ && !incomplete_ && fchmod(fd_, 0644) != 0) fail(errno);
    if (error_ || incomplete_) {
        remove_temp();
        return false;
    }
    // Named while still locked: unlocked under its hidden name, it would
    // pass for a dead writer's.
    for (int n = 1; n < 1000 && taken_.isEmpty(); ++n) {
        const QByteArray candidate = QFile::encodeName(file_name(name_, n));
        int err = rename_unless_there(dir_, temp_.constData(), candidate.constData());
        if (err == 0) {
            temp_.clear();
            taken_ = folder_now() + QLatin1Char('/') + file_name(name_, n);
            fsync(dir_);  // the name too, not only the contents
        } else if (err != EEXIST) {
            fail(err, NAME);
            break;
        } else if (n == 999) {
            fail(EEXIST, NAME);
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && !error_) {
        fail(errno);
        if (!taken_.isEmpty()) unlinkat(dir_, QFile::encodeName(QFileInfo(taken_).fileName()).constData(), 0);
        taken_.clear();
    }
    if (taken_.isEmpty()) remove_temp();
    return !taken_.isEmpty();
}

void PdfFile::remove_temp() {
    if (isOpen()) close();
    // Removed before the lock goes with the file.
    if (!temp_.isEmpty() && dir_ >= 0) unlinkat(dir_, temp_.constData(), 0);
    temp_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Where the folder is now: it may have been renamed while the job ran.
QString PdfFile::folder_now() const {
    struct stat held {}, named {};
    if (dir_ < 0 || fstat(dir_, &held) != 0) return folder_;
    const QByteArray path = QFile::encodeName(folder_);
    if (stat(path.constData(), &named) == 0 && same_file(held, named)) return folder_;
    char link[PATH_MAX + 1];
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(dir_);
    const ssize_t n = readlink(proc.constData(), link, PATH_MAX);
    if (n <= 0) return folder_;
    const QByteArray now(link, n);
    return now.endsWith(" (deleted)") ? folder_ : QFile::decodeName(now);
}

QString PdfFile::path() const {
    if (!taken_.isEmpty()) return taken_;
    const QString folder = folder_now();
    for (int n = 1; n < 1000; ++n) {
        const QString name = file_name(name_, n);
        struct stat st {};
        const bool there = dir_ >= 0 ? fstatat(dir_, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                                     : QFileInfo::exists(folder + QLatin1Char('/') + name);
        if (!there) return folder + QLatin1Char('/') + name;
    }
    return folder + QLatin1Char('/') + file_name(name_, 1);
}

QString PdfFile::reason() const {
    if (folder_.isEmpty()) return QStringLiteral("there is no documents folder, as HOME is not set");
    const QString at = shown_path(QDir::toNativeSeparators(at_.isEmpty() ? folder_now() : at_));
    switch (error_) {
        case 0: return incomplete_ ? QStringLiteral("it came out incomplete") : QString();
        case ENOSPC: return QStringLiteral("the disk is full");
        case EDQUOT: return QStringLiteral("the disk quota is used up");
        case ENAMETOOLONG:
            if (QFile::encodeName(QFileInfo(at_).fileName()).size() > NAME_MAX)
                return QStringLiteral("the folder name %1 is too long (at most %2 bytes)").arg(at).arg(NAME_MAX);
            return QStringLiteral("the folder's path is too long (at most %1 bytes)").arg(PATH_MAX - 1);
        case ENOTDIR: return QStringLiteral("%1 is a file, not a folder").arg(at);
        case EACCES:
        case EPERM:
            if (step_ == REACH) return QStringLiteral("the folder %1 cannot be opened").arg(at);
            return QStringLiteral("the folder %1 cannot be written to").arg(at);
        case EROFS: return QStringLiteral("the folder %1 is on a disk that cannot be written to").arg(at);
        case ELOOP: return QStringLiteral("the folder %1 leads round a loop of symbolic links").arg(at);
        case ENOENT:
            if (step_ == REACH || step_ == MAKE) return QStringLiteral("the folder %1 is not there").arg(at);
            return QStringLiteral("the folder %1 was removed while the document was written").arg(at);
        case EIO: return QStringLiteral("the disk failed to read or write (input/output error)");
        case EMFILE:
        case ENFILE: return QStringLiteral("the program has too many files open");
        case EEXIST:
            if (step_ == NAME) return QStringLiteral("999 files of that name are there already");
            return QStringLiteral("no hidden file could be made in the folder %1").arg(at);
        default: {
            QString text = QString::fromLocal8Bit(strerror(error_));
            if (!text.isEmpty()) text[0] = text[0].toLower();
            return text;
        }
    }
}

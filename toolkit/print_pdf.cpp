// PDF files that are whole or not there. Qt's PDF engine does not say when a
// write fails, so it writes here, where every write is seen; the file is
// then checked as it lies on disk before it is given its name.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "print_parts.h"

namespace {

constexpr qint64 BUFFER_BYTES = 64 * 1024;

QString file_path(const QString& folder, const QString& name, int n) {
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + name + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) +
           QStringLiteral(".pdf");
}

// Takes `to` for `from` unless something is there already.
int rename_unless_there(const QByteArray& from, const QByteArray& to) {
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that kind of rename: a link fails as well
    // where the name is taken.
    if (link(from.constData(), to.constData()) != 0) return errno;
    unlink(from.constData());
    return 0;
}

}  // namespace

PdfFile::PdfFile(QString folder, QString name) : folder_(std::move(folder)), name_(std::move(name)) {}

PdfFile::~PdfFile() { remove_temp(); }

bool PdfFile::create() {
    in_create_ = true;
    if (folder_.isEmpty()) {  // no documents folder to be had
        fail(ENOENT);
        return false;
    }
    if (!QDir().mkpath(folder_)) {
        fail(EACCES);
        return false;
    }
    QByteArray tmpl = QFile::encodeName(folder_ + QStringLiteral("/.tarvex-print-XXXXXX.pdf"));
    fd_ = mkostemps(tmpl.data(), 4, O_CLOEXEC);
    if (fd_ < 0) {
        fail(errno);
        return false;
    }
    temp_ = QFile::decodeName(tmpl);
    in_create_ = false;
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

void PdfFile::fail(int err) {
    if (!error_) error_ = err;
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
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    if (error_ || incomplete_) {
        remove_temp();
        return false;
    }
    const QByteArray from = QFile::encodeName(temp_);
    for (int n = 1; n < 1000; ++n) {
        QString candidate = file_path(folder_, name_, n);
        int err = rename_unless_there(from, QFile::encodeName(candidate));
        if (err == 0) {
            taken_ = candidate;
            temp_.clear();
            return true;
        }
        if (err != EEXIST) {
            fail(err);
            break;
        }
    }
    if (!error_) fail(EEXIST);
    remove_temp();
    return false;
}

void PdfFile::remove_temp() {
    if (isOpen()) close();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty()) unlink(QFile::encodeName(temp_).constData());
    temp_.clear();
}

QString PdfFile::path() const {
    if (!taken_.isEmpty()) return taken_;
    for (int n = 1; n < 1000; ++n)
        if (QString candidate = file_path(folder_, name_, n); !QFileInfo::exists(candidate)) return candidate;
    return file_path(folder_, name_, 1);
}

bool PdfFile::folder_to_blame() const {
    return in_create_ && error_ != ENOSPC && error_ != EDQUOT && error_ != EMFILE && error_ != ENFILE;
}

QString PdfFile::reason() const {
    if (error_ == ENOSPC || error_ == EDQUOT) return QStringLiteral("the disk is full");
    if (folder_.isEmpty()) return QStringLiteral("there is no documents folder, as HOME is not set");
    if (folder_to_blame())
        return QStringLiteral("the folder %1 cannot be written to").arg(QDir::toNativeSeparators(folder_));
    if (error_) {
        QString text = QString::fromLocal8Bit(strerror(error_));
        if (!text.isEmpty()) text[0] = text[0].toLower();
        return text;
    }
    if (incomplete_) return QStringLiteral("it came out incomplete");
    return {};
}

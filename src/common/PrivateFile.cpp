#include "common/PrivateFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFile {

namespace {

QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A plain file with one name, and (when ownerOnly) our own: what may be written in place.
QString notPlain(int fd, bool ownerOnly)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return errnoText(errno);
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1)
        return QStringLiteral("Nem közönséges fájl");
    if (ownerOnly && st.st_uid != ::geteuid())
        return QStringLiteral("A fájl más felhasználóé");
    return {};
}

} // namespace

bool restrict(QFileDevice &file)
{
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool restrict(const QString &path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

SaveFile::SaveFile(const QString &target) : m_target(QFileInfo(target).absoluteFilePath()) {}

SaveFile::~SaveFile()
{
    cancelWriting();
}

bool SaveFile::open()
{
    const QFileInfo target(m_target);
    int fd = -1;
    int why = 0;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // A dot name, so folder listings and the user's file dialogs pass it over.
        m_side = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                 QString::number(QRandomGenerator::system()->generate64(), 36) + QStringLiteral(".part");
        fd = ::open(QFile::encodeName(m_side).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    S_IRUSR | S_IWUSR);
        why = errno;
        if (fd < 0 && why != EEXIST)
            break;
    }
    if (fd < 0) {
        m_side.clear();
        if (m_fallback && (why == EACCES || why == EPERM || why == EROFS))
            return openDirect();
        setErrorString(errnoText(why));
        return false;
    }
    if (!QFile::open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(QFile::encodeName(m_side).constData());
        m_side.clear();
        return false;
    }
    return true;
}

bool SaveFile::openDirect()
{
    const int fd = ::open(QFile::encodeName(m_target).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        setErrorString(errnoText(errno));
        return false;
    }
    // Emptied only once it is known to be a file of its own.
    QString why = notPlain(fd, false);
    if (why.isEmpty() && ::ftruncate(fd, 0) != 0)
        why = errnoText(errno);
    if (!why.isEmpty() || !QFile::open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (!why.isEmpty())
            setErrorString(why);
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR); // an older file others could read; fails harmlessly on another's
    m_direct = true;
    return true;
}

bool SaveFile::commit()
{
    if (!isOpen())
        return false;
    bool ok = flush() && ::fsync(handle()) == 0;
    const int why = errno;
    const QString written = error() != QFileDevice::NoError ? errorString() : QString();
    close();
    if (m_direct) {
        m_direct = false;
        if (!ok)
            setErrorString(written.isEmpty() ? errnoText(why) : written);
        return ok;
    }
    if (ok) {
        const QString failed = replace(m_side, m_target);
        ok = failed.isEmpty();
        if (!ok)
            setErrorString(failed);
    } else {
        setErrorString(written.isEmpty() ? errnoText(why) : written);
    }
    if (!ok)
        ::unlink(QFile::encodeName(m_side).constData());
    m_side.clear();
    return ok;
}

void SaveFile::cancelWriting()
{
    if (isOpen())
        close();
    if (!m_side.isEmpty()) {
        ::unlink(QFile::encodeName(m_side).constData());
        m_side.clear();
    }
    m_direct = false;
}

bool openForAppend(QFile &file, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        file.setFileName(path);
        return false;
    }
    const QString why = notPlain(fd, true);
    if (!why.isEmpty()) {
        ::close(fd);
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QString replace(const QString &from, const QString &to)
{
    // rename(2) replaces an existing target atomically; QFile::rename would refuse it.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return errnoText(errno);
    return {};
}

QString writeAll(const QString &path, const QByteArray &bytes)
{
    SaveFile file(path);
    if (!file.open())
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace PrivateFile

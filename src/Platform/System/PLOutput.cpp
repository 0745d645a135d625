#include "Platform/System/PLOutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <sys/stat.h>

namespace {

PLError outputError(const QString& reason, const QString& systemText)
{
    QVariantMap info {{PLError::FailureReasonKey, reason}};
    if (!systemText.isEmpty()) info.insert(PLError::UnderlyingErrorKey, systemText);
    return PLError(QStringLiteral("PLOutput"), 1, info);
}

bool fail(PLError* error, const QString& reason, const QString& systemText)
{
    PLSetError(error, outputError(reason, systemText));
    return false;
}

QString quoted(const QString& path)
{
    return QStringLiteral("\u201c%1\u201d").arg(QFileInfo(path).fileName());
}

QString notWritten(const QString& path)
{
    return QStringLiteral("%1 could not be written.").arg(quoted(path));
}

QString errnoText(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// A save file whose writes are whole or fail. The system may take part of a write (a full
// disk, a file size limit) and refuse the rest only on the next one; a writer that ignores a
// short count (the PDF writer does) would otherwise commit a cut file as a whole one.
class WholeWriteSaveFile final : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        qint64 done = 0;
        while (done < length) {
            const qint64 taken = QSaveFile::writeData(data + done, length - done);
            if (taken < 0) return -1;
            if (taken == 0) {
                // Refused without an error: the file must still not be committed.
                cancelWriting();
                return -1;
            }
            done += taken;
        }
        return done;
    }
};

// Whether anything, a dangling link included, is at the path.
bool occupied(const QString& path)
{
    struct stat info { };
    return ::lstat(encoded(path).constData(), &info) == 0;
}

// Removes a file or folder, links as links (never followed).
void removeTree(const QString& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(encoded(path).toStdString()), ignored);
}

}  // namespace

bool PLOutput::write(const QString& path, const QByteArray& bytes, PLError* error)
{
    PLOutput output(path, Kind::File);
    if (!output.isValid()) {
        PLSetError(error, output.error());
        return false;
    }
    const qint64 written = output.device()->write(bytes);
    if (written != bytes.size()) {
        const QString systemText = QCoreApplication::translate("IXDocument", "The disk took only %1 of %2 bytes.")
                                       .arg(std::max<qint64>(written, 0))
                                       .arg(bytes.size());
        return fail(error, notWritten(path), systemText);
    }
    return output.commit(error);
}

bool PLOutput::swapIn(const QString& made, const QString& path, PLError* error, const Remover& removeOld)
{
    const QByteArray target = encoded(QFileInfo(path).absoluteFilePath());
    struct stat source { };
    const bool folder = ::lstat(encoded(made).constData(), &source) == 0 && S_ISDIR(source.st_mode);
    // A file is one rename, which never replaces a folder; a folder needs the old one out of
    // the way first.
    if (!folder || !occupied(path)) {
        if (std::rename(encoded(made).constData(), target.constData()) == 0) return true;
        return fail(error, notWritten(path), errnoText(errno));
    }
    QString aside = made + QStringLiteral("-old");
    for (int attempt = 1; occupied(aside); ++attempt) aside = made + QStringLiteral("-old%1").arg(attempt);
    if (std::rename(target.constData(), encoded(aside).constData()) != 0)
        return fail(error, QStringLiteral("The old %1 could not be replaced.").arg(quoted(path)), errnoText(errno));
    if (std::rename(encoded(made).constData(), target.constData()) != 0) {
        const int number = errno;
        std::rename(encoded(aside).constData(), target.constData());
        return fail(error, notWritten(path), errnoText(number));
    }
    if (removeOld)
        removeOld(aside);
    else
        removeTree(aside);
    return true;
}

QString PLOutput::systemText(const PLError& error)
{
    return error.userInfo().value(PLError::UnderlyingErrorKey).toString();
}

QString PLOutput::folderPrefix(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return QLatin1Char('.') + (name.isEmpty() ? QStringLiteral("output") : name) + QLatin1Char('-');
}

PLOutput::PLOutput(const QString& path, Kind kind)
    : m_path(QFileInfo(path).absoluteFilePath())
{
    if (kind == Kind::File) {
        // The save file makes its file with the usual mode, or the mode of the file it replaces.
        m_file = std::make_unique<WholeWriteSaveFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            m_error = outputError(notWritten(m_path), m_file->errorString());
            m_file.reset();
        }
        return;
    }
    const QString stem = QFileInfo(m_path).absolutePath() + QLatin1Char('/') + folderPrefix(m_path);
    // mkdir applies the umask to 0777, unlike a temporary folder's 0700.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = stem + QString::number(QRandomGenerator::global()->generate(), 36);
        if (::mkdir(encoded(candidate).constData(), 0777) == 0) {
            m_workPath = candidate;
            return;
        }
        if (errno != EEXIST) break;
    }
    m_error = outputError(notWritten(m_path), errnoText(errno));
}

PLOutput::~PLOutput()
{
    discard();
}

QIODevice* PLOutput::device() const
{
    return m_file.get();
}

bool PLOutput::commit(PLError* error, const Remover& removeOld)
{
    if (!isValid()) {
        PLSetError(error, m_error.isNull() ? outputError(notWritten(m_path), QString()) : m_error);
        discard();
        return false;
    }
    if (m_file) {
        const bool committed = m_file->commit();
        if (!committed) PLSetError(error, outputError(notWritten(m_path), m_file->errorString()));
        m_file.reset();
        return committed;
    }
    const QString made = release();
    if (swapIn(made, m_path, error, removeOld)) return true;
    removeTree(made);
    return false;
}

void PLOutput::discard()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    if (!m_workPath.isEmpty()) removeTree(release());
}

QString PLOutput::release()
{
    return std::exchange(m_workPath, QString());
}

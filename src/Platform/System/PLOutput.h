#pragma once

#include "Platform/Core/PLError.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QSaveFile;

// The one way the program puts a written file or folder in place. The new one is made beside
// the target (a hidden name in the same folder), filled, then swapped in by a rename, so that
// the target is either the old one, untouched, or the whole new one: a failure, a cancel or an
// output dropped before commit removes what was made and leaves the old file or folder as it
// was. New files get the mode every program gives them (0666 under the user's umask), folders
// 0777 under the umask; a file that replaces one keeps the old one's mode.
//
// Errors are PLErrors whose failure reason names what could not be written and whose
// underlying error is the file system's own text.
//
// An output is used by one thread at a time; the file or folder it makes is its own until
// commit or release.
class PLOutput {
public:
    enum class Kind { File, Folder };
    // Removes an old file or folder moved aside by a commit, once the new one is in place.
    using Remover = std::function<void(const QString& aside)>;

    // Writes the bytes to the path through a new file swapped in. Writes are unbuffered and
    // their counts checked: a full disk or a file size limit fails the write.
    static bool write(const QString& path, const QByteArray& bytes, PLError* error = nullptr);
    // Renames a file or folder made beside the path (in the same folder) to the path. A file
    // replaces a file in one step and never replaces a folder. For a folder, an old file or
    // folder at the path is moved aside first, removed after the swap (by the remover, when
    // given) and put back when the swap fails.
    static bool swapIn(const QString& made, const QString& path, PLError* error = nullptr,
                       const Remover& removeOld = {});
    // The file system's text beneath an output's error.
    static QString systemText(const PLError& error);
    // The start of the name of the hidden folder an output for the path makes beside it (to
    // find what an interrupted one left).
    static QString folderPrefix(const QString& path);

    // Starts the file (opened for writing, unbuffered) or the folder (empty) beside the path;
    // isValid tells whether that worked, error why not.
    PLOutput(const QString& path, Kind kind);
    ~PLOutput();
    PLOutput(const PLOutput&) = delete;
    PLOutput& operator=(const PLOutput&) = delete;

    bool isValid() const { return m_error.isNull() && (m_file || !m_workPath.isEmpty()); }
    const PLError& error() const { return m_error; }
    const QString& path() const { return m_path; }
    // The file being written (File), to be written as the output is made.
    QIODevice* device() const;
    // The folder being filled (Folder); empty for a file.
    const QString& workPath() const { return m_workPath; }

    // Puts the file or folder in place; false and the error otherwise, what was made removed.
    bool commit(PLError* error = nullptr, const Remover& removeOld = {});
    // Removes what was made (a cancel); the target stays as it was.
    void discard();
    // The folder made so far, no longer removed by the output (the caller swaps it in or
    // removes it); empty for a file.
    QString release();

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    QString m_workPath;
    PLError m_error;
};

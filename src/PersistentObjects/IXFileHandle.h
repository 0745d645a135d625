#pragma once

#include "PersistentObjects/IXPersistentObject.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A persistent reference to a file: a picture or document a Windows project file attaches
// (possibly with the file's bytes embedded) or a picture of a page template. Paths are kept as
// stored, except that a Windows path loses its catalog folder tag "$MMCDIR" (or becomes the
// catalog item's "mmc:" target) and uses "/" between its components.
class IXFileHandle : public IXPersistentObject {
public:
    static const QString ClassName;
    // A new, unregistered handle: the object manager's maker of the class.
    static std::shared_ptr<IXPersistentObject> make();

    QString className() const override { return ClassName; }

    const QString& filePath() const { return m_filePath; }
    // Clears the relative path and marks the handle dirty.
    bool setFilePath(const QString& path);
    const QString& relativeFilePath() const { return m_relativePath; }
    const QString& baseDir() const { return m_baseDir; }
    const std::optional<QByteArray>& fileData() const { return m_fileData; }

    // The last component of the file path without its extension / the extension.
    QString fileName() const;
    QString fileExtention() const;
    // Where the Windows import finds the file: a catalog target as it is, else the relative
    // path with "/" separators when there is one, else the file path.
    QString getFilePathForWinImporting() const;
    // Recomputes the relative path against a new base folder.
    void updateRelativeFilePath(const QString& baseDir);

    // The path as page templates store it (unchanged).
    static QString addTagToFilePath(const QString& path);
    // A stored Windows path as this system uses it (see the class comment); the catalog is
    // asked through IXMCStoring.
    static QString removeTagFromFilePath(const QString& path);

    bool loadFromStorage(IXBasePersistentStorage& storage) override;
    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    QString m_filePath {QLatin1String("")};
    QString m_relativePath {QLatin1String("")};
    QString m_baseDir {QLatin1String("")};
    std::optional<QByteArray> m_fileData;
};

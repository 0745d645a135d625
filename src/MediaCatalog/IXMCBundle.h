#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// A catalog package on disk: a "<Name>.ixmc" folder whose resources lie in "Contents/Resources"
// when that folder exists, else in the package folder itself. Localized files lie in
// "<lang>.lproj" folders there. Every path handed out lies inside the package: relative names
// with "..", absolute names and symbolic links leading out resolve to nothing. Immutable;
// shared by the items that came from the package.
class IXMCBundle {
public:
    // The package at the folder; null when it is no folder.
    static std::shared_ptr<const IXMCBundle> fromPath(const QString& path);

    QString path() const { return m_path; }
    QString resourcesPath() const { return m_resources; }

    // The file named by a path relative to the resources folder, when it exists inside the
    // package as a plain file; empty otherwise.
    QString pathForResource(const QString& relativePath) const;
    // The first of the preferred localizations that holds the file, e.g.
    // "<resources>/en.lproj/attributes.plist"; empty when none does.
    QString pathForLocalizedResource(const QString& name) const;

    // The "<lang>.lproj" names to look in, most wanted first: the user interface languages of
    // the locale (with and without their region), then "en".
    static QStringList preferredLocalizations();

private:
    IXMCBundle(QString path, QString resources, QString canonical);

    QString m_path;
    QString m_resources;
    QString m_canonicalRoot;
};

/*
 * A test fixture gives each test a fresh directory tree and helpers to fill it, build a catalog
 * store over it and inspect the result. Property lists and pictures are written to paths under
 * that tree, and the store gets the same paths through one folder description, so what a helper
 * writes lies where the store is pointed. Both writers create parent folders first. Other helpers
 * reduce lists of items to names or identifiers, so results compare directly with string lists.
 */
#pragma once

// Catalog tests run over folders of their own: a temporary tree with the shipped, application
// and user folders, packages written from dictionaries, and stores made over them.

#include "MediaCatalog/IXMCFolders.h"
#include "MediaCatalog/IXMCItem.h"
#include "MediaCatalog/IXMCStorage.h"
#include "Platform/XML/PLPropertyList.h"
#include "TestSupport/QStringPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its temporary folder.
        ASSERT_TRUE(m_home.isValid());
        for (const char* name : {"shipped", "app", "user", "cache", "files"}) QDir().mkpath(path(QLatin1String(name)));
    }

    QString path(const QString& relative) const { return m_home.filePath(relative); }

    IXMCFolders folders() const
    {
        IXMCFolders folders;
        folders.user = path(QStringLiteral("user"));
        folders.application = {path(QStringLiteral("app"))};
        folders.shipped = path(QStringLiteral("shipped"));
        folders.shippedRoot = path(QStringLiteral("shipped/ixmcroot.plist"));
        folders.cache = path(QStringLiteral("cache"));
        // The file type table is the one in the source tree, not a temporary copy. IX_SOURCE_DIR
        // must be a string literal, as it is joined to the next literal at compile time.
        folders.fileTypes = QStringLiteral(IX_SOURCE_DIR "/resources/RefFileTypes.plist");
        return folders;
    }

    std::unique_ptr<IXMCStorage> makeStore() const { return std::make_unique<IXMCStorage>(folders()); }

    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        // A failed assertion leaves only this helper: the failure is recorded, but the calling
        // test carries on. Opening for writing empties an existing file, so a second write
        // replaces the first.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    static void writePlist(const QString& file, const QVariant& value)
    {
        writeFile(file, PLPropertyList::write(value));
    }
    static QVariant readPlist(const QString& file)
    {
        QFile in(file);
        // A file that cannot be opened gives an invalid QVariant and records no test failure.
        return in.open(QIODevice::ReadOnly) ? PLPropertyList::read(in.readAll()) : QVariant();
    }

    static QVariantMap entry(const QString& type, const QVariantMap& attributes, const QString& parent = QString())
    {
        QVariantMap map {{QStringLiteral("Type"), type}, {QStringLiteral("Attributes"), attributes}};
        // An entry without a parent has no Parent key at all, rather than an empty one.
        if (!parent.isEmpty()) map.insert(QStringLiteral("Parent"), parent);
        return map;
    }

    // The root list: the three smart folders and a "Clip Art" category "CLIPART".
    void writeRoot(const QString& where = QStringLiteral("shipped/ixmcroot.plist")) const
    {
        const QVariantMap items {
            {QStringLiteral("RECENT-ID"),
             entry(QStringLiteral("SmartSection"), {{QStringLiteral("Name"), QStringLiteral("Recent")}})},
            {QStringLiteral("FAVORITES-ID"),
             entry(QStringLiteral("SmartSection"), {{QStringLiteral("Name"), QStringLiteral("Favorites")}})},
            {QStringLiteral("SEARCH-ID"),
             entry(QStringLiteral("SmartSection"), {{QStringLiteral("Name"), QStringLiteral("Search")}})},
            {QStringLiteral("CLIPART"),
             entry(QStringLiteral("Section"), {{QStringLiteral("Name"), QStringLiteral("Clip Art")}})},
        };
        // Each value in Default Roots must be a key of the items above, as RECENT points to
        // RECENT-ID. CLIPART has no such role.
        writePlist(path(where),
                   QVariantMap {{QStringLiteral("Root Items"), items},
                                {QStringLiteral("Default Roots"),
                                 QVariantMap {{QStringLiteral("RECENT"), QStringLiteral("RECENT-ID")},
                                              {QStringLiteral("FAVORITES"), QStringLiteral("FAVORITES-ID")},
                                              {QStringLiteral("SEARCH"), QStringLiteral("SEARCH-ID")}}}});
    }

    // A package "<folder>/<name>.ixmc" with its resources in Contents/Resources, its content
    // and English attributes; files are written as small PNG pictures.
    QString writePackage(const QString& folder, const QString& name, const QVariantMap& content,
                         const QVariantMap& attributes = {}, const QStringList& pictures = {}) const
    {
        // Folder "shipped" and name "Animals" give shipped/Animals.ixmc/Contents/Resources under
        // the temporary folder.
        const QString resources = path(folder + QLatin1Char('/') + name + QStringLiteral(".ixmc/Contents/Resources"));
        writePlist(resources + QStringLiteral("/content.plist"), content);
        if (!attributes.isEmpty()) writePlist(resources + QStringLiteral("/en.lproj/attributes.plist"), attributes);
        for (const QString& picture : pictures) writePicture(resources + QLatin1Char('/') + picture, QSize(40, 20));
        return resources;
    }

    static void writePicture(const QString& file, QSize size, const char* format = "PNG")
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds uninitialized pixels, so filling it makes the picture the same on
        // every run.
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(file, format));
    }

    static QStringList names(const QList<std::shared_ptr<IXMCItem>>& items)
    {
        QStringList list;
        for (const auto& item : items) list += item->name();
        return list;
    }
    static QStringList ids(const QList<std::shared_ptr<IXMCItem>>& items)
    {
        QStringList list;
        for (const auto& item : items) list += item->uniqueId();
        return list;
    }

    // Removes the tree when destroyed. Members of derived fixtures go before it, so a store held
    // there is released while its folders still exist.
    QTemporaryDir m_home;
};

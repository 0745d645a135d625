/*
 * Checks the table that sorts file extensions into groups and the two lookups built on it, from
 * extension to reference subtype and from subtype back to its extensions. The first test guards
 * the table itself, the second the answers drawn from it, including the fallback for extensions it
 * does not know.
 */
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXReferenceTypeManager.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(IXReferenceTypeManager, FileTypesOfTheResourceAreDisjointGroups)
{
    const QVariantMap& groups = IXReferenceTypeManager::fileTypeGroups();
    // QVariantMap keeps its keys sorted, so the expected names must stand in alphabetical order.
    EXPECT_EQ(groups.keys(), (QStringList{"FLASH", "IMAGE", "SOUND", "TEXT", "VIDEO"}));
    QSet<QString> seen;
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        const QStringList extensions = group.value().toStringList();
        EXPECT_GE(extensions.size(), 3) << group.key().toStdString();
        for (const QString& extension : extensions) {
            EXPECT_EQ(extension, extension.toLower());
            // The set is shared by the groups, so this catches a repeat within one group as well
            // as an extension claimed by two, which would leave its subtype ambiguous.
            EXPECT_FALSE(seen.contains(extension)) << extension.toStdString() << " is listed twice";
            seen.insert(extension);
        }
    }
}

TEST(IXReferenceTypeManager, SubtypesOfFileExtensions)
{
    const struct {
        const char* extension;
        int subtype;
    } cases[] = {
        {"png", IXReferenceNode::SubtypePicture}, {"JPG", IXReferenceNode::SubtypePicture},
        {"mov", IXReferenceNode::SubtypeVideo},   {"Mp4", IXReferenceNode::SubtypeVideo},
        {"mp3", IXReferenceNode::SubtypeSound},   {"WAV", IXReferenceNode::SubtypeSound},
        {"swf", IXReferenceNode::SubtypeFlash},   {"txt", IXReferenceNode::SubtypeText},
        {"rtf", IXReferenceNode::SubtypeText},    {"zip", IXReferenceNode::SubtypeFile},
        {"", IXReferenceNode::SubtypeFile},
    };
    for (const auto& c : cases) {
        // The lookup ignores case: "JPG" and "Mp4" match although the table holds lower case. An
        // extension without a group, such as "zip", and the empty one both give SubtypeFile.
        EXPECT_EQ(IXReferenceTypeManager::referenceTypeForFileType(QString::fromLatin1(c.extension)), c.subtype)
            << c.extension;
    }
    EXPECT_TRUE(IXReferenceTypeManager::fileTypesForReferenceType(IXReferenceNode::SubtypePicture)->contains("png"));
    EXPECT_TRUE(IXReferenceTypeManager::fileTypesForReferenceType(IXReferenceNode::SubtypeText)->contains("txt"));
    // SubtypeFile is the fallback and SubtypeWeb is no file kind, so neither has a list; the
    // answer is an empty optional, not an empty list.
    EXPECT_FALSE(IXReferenceTypeManager::fileTypesForReferenceType(IXReferenceNode::SubtypeFile).has_value());
    EXPECT_FALSE(IXReferenceTypeManager::fileTypesForReferenceType(IXReferenceNode::SubtypeWeb).has_value());
}

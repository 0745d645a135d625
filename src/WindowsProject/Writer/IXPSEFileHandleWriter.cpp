/*
 * Fills a file handle element from a reference in one of two ways. fill first settles a name, the
 * base directory and, where needed, the bytes. With a folders map it registers the file there and
 * writes the resulting relative path; without one it writes the name and embeds the bytes. The
 * picture paths and warnings already used are kept between calls, so one writer should serve the
 * whole project file.
 */
#include "WindowsProject/Writer/IXPSEFileHandleWriter.h"

#include "DocumentModel/IXAdditionalFolders.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXMCStoredItem.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXTargetValue.h"
#include "DocumentModel/IXWarning.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLLog.h"
#include "WindowsProject/Codec/IXPSEText.h"
#include "WindowsProject/Writer/IXPSEElementEdits.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <limits>

namespace {

// A title as one name in the folders pack-and-go writes: one path component, never "." or "..".
QString cleanedName(QString title, const QString& fallback)
{
    // Replaced as a pair first, so that a Windows line break becomes one space and not two.
    title.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : title) {
        // Line breaks are control characters as well, so they are tested before the dash case:
        // "a/b", a line break and "c" become "a-b c".
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    title = title.trimmed();
    return title.isEmpty() || title == QLatin1String(".") || title == QLatin1String("..") ? fallback : title;
}

QString folderNameForFiles(const QString& branchTitle)
{
    return cleanedName(branchTitle, QStringLiteral("Images"));
}

QString fileNameForFiles(const QString& name)
{
    const QString cleaned = cleanedName(name, QString());
    // A bare ".png" is an extension without a name and gets the default, as an empty name does.
    return cleaned.isEmpty() || cleaned == QLatin1String(".png") ? QStringLiteral("picture.png") : cleaned;
}

}  // namespace

QString IXPSEFileHandleWriter::uniquePicturePath(const QString& path)
{
    // The next number to try is kept per path, so that many equal names stay linear.
    int& number = m_pictureNumbers[path];
    QString candidate = path;
    const QFileInfo file(path);
    // The first picture keeps the plain path, the second gets " 2" and the third " 3", since the
    // stored number goes on from the last one tried. The loop also steps over a numbered path that
    // another picture already took as its own title.
    while (m_picturePaths.contains(candidate))
        candidate = file.path() + QLatin1Char('/') + file.completeBaseName() + QLatin1Char(' ')
            + QString::number(number = std::max(number + 1, 2)) + QStringLiteral(".png");
    m_picturePaths.insert(candidate);
    return candidate;
}

void IXPSEFileHandleWriter::warnOfMissingItem(IXReferenceNode& reference)
{
    const QString text = IXWarningMessage(QStringLiteral("WindowsProjectCatalogItemNotFound"))
                             .arg(reference.title(), reference.targetRef());
    // Built the way a stored warning's message is, so that the two can be compared as text.
    const QString message = IXWarning::warningWithMessage(text, nullptr)->message();
    // One warning for the item however often the map is exported.
    if (!m_warned) {
        // The existing warnings are gathered once; later calls use the set, which also grows with
        // the warnings added here.
        m_warned.emplace();
        // A reference outside a document has only its own warnings to compare with.
        const IXNode* holder
            = reference.documentNode() ? static_cast<const IXNode*>(reference.documentNode()) : &reference;
        for (const auto& warning : holder->warnings())
            if (const std::shared_ptr<IXNode> owner = warning->owner())
                m_warned->emplace(owner.get(), warning->message());
    }
    // The insertion succeeds only for a new pair of reference and message, and only then is a
    // warning added.
    if (m_warned->emplace(&reference, message).second) reference.warning(text);
}

void IXPSEFileHandleWriter::fill(IXPSEElement handle, IXReferenceNode& reference)
{
    const int location = reference.targetLocation();
    // A catalog item's file travels under its own name, as any file does.
    const std::shared_ptr<IXMCStoredItem> catalogItem
        = location == IXReferenceNode::LocationCatalog ? reference.targetValue().catalogItem() : nullptr;
    // The handle is still processed: its name falls back to the title, and it ends up with an
    // empty block or, with folders, is skipped.
    if (location == IXReferenceNode::LocationCatalog && !catalogItem) warnOfMissingItem(reference);
    QString name = location == IXReferenceNode::LocationFile
        ? reference.locateFileWithPath(reference.targetValue().text())
        : catalogItem ? QFileInfo(catalogItem->filePath()).fileName()
                      : reference.title()
                            .replace(QLatin1String("\r\n"), QLatin1String(" "))
                            .replace(QLatin1Char('\r'), QLatin1Char(' '))
                            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    const IXPSEElement base = handle.firstChildElement("s_BaseDir");
    // The base directory is stored escaped and may use backslashes; it is turned into plain text
    // with forward slashes so that QDir can join it: "C:\Maps" becomes "C:/Maps".
    const QString baseDir
        = IXPSEText::unescaped(base ? base.attributeBytes("string").value_or(QByteArray()) : QByteArray())
              .replace(QLatin1Char('\\'), QLatin1Char('/'));
    QByteArray data;
    const bool packagePicture
        = reference.type() == IXReferenceNode::TypePicture && location == IXReferenceNode::LocationLocal;
    if (packagePicture) {
        const QFileInfo file(name);
        // The bytes are PNG whatever the title says, so the last extension is replaced:
        // "map.v2.jpg" becomes "map.v2.png". QFileInfo gives "." for a name without a directory,
        // which must not end up in the name.
        name = (file.path() == QLatin1String(".") ? QString() : file.path() + QLatin1Char('/'))
            + file.completeBaseName() + QStringLiteral(".png");
        auto* picture = dynamic_cast<IXPictureNode*>(&reference);
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (picture) QImageWriter(&buffer, "png").write(picture->image());
        // Reached with no data when the reference is not a picture node or its image cannot be
        // written as PNG.
        if (data.isEmpty()) PLAssertionFailed("no image data");
    } else if (location == IXReferenceNode::LocationFile && !m_folders) {
        data = reference.targetData().value_or(QByteArray());
    } else if (catalogItem && !m_folders) {
        const std::optional<QByteArray> read = reference.targetData();
        // The item was found but its file gave no data, so the handle keeps the file's name with
        // an empty block and the reference gets the warning.
        if (!read) warnOfMissingItem(reference);
        data = read.value_or(QByteArray());
    }
    if (m_folders) {
        QString relative;
        if (location == IXReferenceNode::LocationFile) {
            // The file is registered by its path with no bytes, which is why the data was not read
            // above when folders are present.
            relative = IXAdditionalFolders::addFilePath(name, QByteArray(), QString(), m_folders);
        } else if (catalogItem) {
            relative = IXAdditionalFolders::addFilePath(catalogItem->filePath(), QByteArray(), QString(), m_folders);
        } else if (packagePicture && !data.isEmpty()) {
            // A package picture goes, as PNG, into a folder named after its branch.
            auto* branch = dynamic_cast<IXBranchNode*>(reference.parentNode());
            // A parent that is not a branch gives an empty title and so the folder "Images".
            // Uniqueness is checked on folder and name together, so pictures of one name in
            // differently named folders keep it.
            relative = IXAdditionalFolders::addFilePath(
                uniquePicturePath(folderNameForFiles(branch ? branch->title() : QString()) + QLatin1Char('/')
                                  + fileNameForFiles(name)),
                data, QString(), m_folders);
        }
        // Also reached by local references that are not pictures and by missing catalog items. The
        // handle then keeps the values it came with.
        if (relative.isEmpty()) {
            PLLog::write(QStringLiteral("pseSetFileHandle: skip reference: %1").arg(reference.title()));
            return;
        }
        // A linked folder is given by its full path alone, with a closing slash to mark it as a
        // folder.
        if (reference.type() == IXReferenceNode::TypeLink && reference.subtype() == IXReferenceNode::SubtypeFolder) {
            IXPSEElementEdits::setProperty(handle, "s_BaseDir", QByteArray());
            IXPSEElementEdits::setProperty(handle, "s_RelFilePath", QByteArray());
            IXPSEElementEdits::setProperty(handle, "s_FilePath", (relative + QLatin1Char('/')).toUtf8());
        } else {
            IXPSEElementEdits::setProperty(handle, "s_BaseDir", baseDir.toUtf8());
            IXPSEElementEdits::setProperty(handle, "s_RelFilePath", relative.toUtf8());
            // "C:/Maps" and "Images/a.png" give "C:/Maps/Images/a.png"; without a base the
            // relative path stands alone.
            IXPSEElementEdits::setProperty(handle, "s_FilePath",
                                           (baseDir.isEmpty() ? relative : QDir(baseDir).filePath(relative)).toUtf8());
        }
        return;
    }
    // The limit is the largest 32-bit length, 4294967295 bytes. Larger data is dropped but the
    // handle still names the file.
    if (data.size() > qsizetype(std::numeric_limits<quint32>::max())) {
        PLLog::write(QStringLiteral("pseSetFileHandle: %1 is too large to embed").arg(name));
        data.clear();
    }
    // No type is passed to setProperty here or above, so the handle must already hold these
    // properties; a missing one is an assertion failure.
    IXPSEElementEdits::setProperty(handle, "s_RelFilePath", name.toUtf8());
    // QDir leaves an absolute name as it is, so a located file's full path does not get the base
    // put before it.
    IXPSEElementEdits::setProperty(handle, "s_FilePath",
                                   (baseDir.isEmpty() ? name : QDir(baseDir).filePath(name)).toUtf8());
    // Written even when empty, so that no bytes from the template remain in the handle.
    IXPSEElementEdits::setBytes(handle, "b_FileStream", data);
}

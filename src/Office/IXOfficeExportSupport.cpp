/*
 * Picks and checks the template file an export opens, readies a map's XML for the style sheets,
 * and formats numbers and link targets as text. Custom and listed templates end in the same check,
 * and a failure there becomes an error carrying the file's name. The two tree steps have an order:
 * ids are given before the XML is written, because missing titles are filled in afterwards by
 * looking branches up by the ids in that XML.
 */
#include "Office/IXOfficeExportSupport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "Office/IXOfficeExportTemplates.h"
#include "Office/IXOfficeResources.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QFileInfo>

#include <cctype>
#include <cmath>
#include <cstring>

QString IXOfficeExportSupport::templatePath(bool useCustomTemplate, const QString& customTemplateFile,
                                            const QString& templateFile, const QList<IXOfficeExportTemplate>& listed,
                                            const QString& defaultTemplateFile, const QString& errorDomain,
                                            const QString& failure, PLError* error)
{
    QString path;
    if (useCustomTemplate) {
        path = customTemplateFile;
        const QFileInfo info(path);
        // A custom template is a regular file of a template's size, nothing else.
        if (!info.isFile() || info.size() > MaximumTemplateSize) path.clear();
    } else {
        QString name = templateFile;
        // The name must equal a listed file name exactly; one that matches none, such as a
        // template no longer listed, gives the default.
        if (IXOfficeExportTemplates::indexOfExportTemplateByFileName(listed, name) < 0) name = defaultTemplateFile;
        path = IXOfficeResources::pathFor(name);
        if (path.isEmpty()) path = name;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // A rejected custom file has had its path cleared above, so the error takes its name from
        // the original argument.
        PLSetError(error, templateError(errorDomain, failure, path.isEmpty() ? customTemplateFile : path));
        return QString();
    }
    return path;
}

const QString IXOfficeExportSupport::TemplateFileKey = QStringLiteral("IXTemplateFile");

PLError IXOfficeExportSupport::templateError(const QString& errorDomain, const QString& failure, const QString& path,
                                             const PLError& packageError)
{
    const QString name = QFileInfo(path).fileName();
    QVariantMap info {{PLError::FailureReasonKey, failure + QLatin1Char(' ') + name}, {TemplateFileKey, name}};
    if (packageError) info.insert(PLError::UnderlyingErrorKey, packageError.localizedDescription());
    return PLError(errorDomain, 1, info);
}

void IXOfficeExportSupport::giveIds(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& root)
{
    std::vector<IXBranchNode*> pending {root.get()};
    while (!pending.empty()) {
        IXBranchNode* branch = pending.back();
        pending.pop_back();
        branch->uniqueId();
        if (branch->picture()) branch->picture()->uniqueId();
        if (branch->comment()) branch->comment()->uniqueId();
        for (const auto& reference : branch->allReferences()) reference->uniqueId();
        for (const auto& child : branch->branches()) pending.push_back(child.get());
    }
    // These are held by the document rather than by a branch, so the walk above need not have met
    // them.
    for (const auto& picture : document.pictures()) picture->uniqueId();
    for (const auto& comment : document.comments()) comment->uniqueId();
}

void IXOfficeExportSupport::writeDefaultTitles(IXDocumentNode& document, const PLXMLDocument& xml)
{
    std::vector<PLXMLElement> pending;
    for (PLXMLElement child = xml.rootElement().firstChildElement("branch"); child;
         child = child.nextSiblingElement("branch"))
        pending.push_back(child);
    while (!pending.empty()) {
        PLXMLElement element = pending.back();
        pending.pop_back();
        // A title element already there is kept, even an empty one; an element whose uid leads to
        // no branch gets none.
        if (!element.firstChildElement("title")) {
            if (const auto branch = document.branchForId(element.attribute("uid")))
                element.addChildElement("title").setText(branch->title());
        }
        for (PLXMLElement child = element.firstChildElement("branch"); child;
             child = child.nextSiblingElement("branch"))
            pending.push_back(child);
    }
}

int IXOfficeExportSupport::tagNumber(double value)
{
    if (!std::isfinite(value)) return 0;
    // Clamping comes before the cast because converting a double outside int's range is undefined:
    // 5e12 becomes 1000000000. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(std::clamp(value, -1e9, 1e9)));
}

QString IXOfficeExportSupport::fileURL(const QString& path)
{
    return (path.startsWith(QLatin1String("//")) ? QStringLiteral("file:") : QStringLiteral("file://")) + path;
}

QString IXOfficeExportSupport::percentEscaped(const QString& target)
{
    static constexpr char Kept[] = "-._~!#$&'()*+,/:;=?@[]";
    const QByteArray bytes = target.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // A percent sign is kept only before two hex digits: "%20" stays, while "5% a" becomes
        // "5%25%20a" and a final "%4" becomes "%254".
        const bool escape = c == '%' && i + 2 < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(bytes[i + 2]));
        // strchr also finds the string's closing zero, so a zero byte is excluded by hand and
        // comes out as "%00".
        if (std::isalnum(c) || (c < 0x80 && std::strchr(Kept, c) && c != 0) || escape) {
            out += char(c);
        } else {
            out += '%';
            // The high half comes first, then the low: "é" is the bytes C3 A9 in UTF-8 and gives
            // "%C3%A9".
            out += "0123456789ABCDEF"[c >> 4];
            out += "0123456789ABCDEF"[c & 0xF];
        }
    }
    return QString::fromLatin1(out);
}

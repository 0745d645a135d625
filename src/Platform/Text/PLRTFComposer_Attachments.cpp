#include "Platform/Text/PLRTFComposer.h"

#include <QBuffer>
#include <QImage>

// Attachments: embedded as \pict groups, or, for RTFD text, as references to the files of
// the folder (each file once, under a unique name).
namespace PLRTFWriting {

namespace {

// The blip word for picture bytes that are written as they are, judged by their first bytes
// and then by the file name; empty when RTF has no word for them.
QByteArray rawBlip(const PLTextAttachment& attachment, QByteArray* bytes)
{
    const QString name = attachment.fileName().toLower();
    const QByteArray& contents = attachment.contents();
    if (contents.startsWith("\x89PNG") || name.endsWith(QLatin1String(".png"))) return "\\pngblip";
    if (contents.startsWith("\xFF\xD8\xFF") || name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg")))
        return "\\jpegblip";
    if (contents.startsWith("BM") && contents.size() > 14) {
        *bytes = contents.mid(14); // the bitmap without its file header, as RTF holds it
        return "\\dibitmap0";
    }
    if (name.endsWith(QLatin1String(".emf"))) return "\\emfblip";
    if (name.endsWith(QLatin1String(".wmf"))) return "\\wmetafile8";
    if (name.endsWith(QLatin1String(".pict")) || name.endsWith(QLatin1String(".pct"))) return "\\macpict";
    return {};
}

} // namespace

QString PLRTFComposer::fileNameFor(const PLTextAttachmentPtr& attachment)
{
    for (int i = 0; i < m_fileAttachments.size(); ++i) {
        // One file serves every attachment of that name and bytes, whatever size it is shown at.
        const PLTextAttachment& known = *m_fileAttachments[i];
        if (m_fileAttachments[i] == attachment
            || (known.fileName() == attachment->fileName() && known.contents() == attachment->contents()))
            return m_files->at(i).name;
    }
    const QString name = PLTextAttachment::safeFileName(attachment->fileName());
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    const QString extension = name.contains(QLatin1Char('.')) ? QLatin1Char('.') + name.section(QLatin1Char('.'), 1) : QString();
    QString candidate = name;
    for (int n = 2; m_usedNames.contains(candidate.toLower()) || candidate.compare(QLatin1String("TXT.rtf"), Qt::CaseInsensitive) == 0; ++n)
        candidate = QStringLiteral("%1 %2%3").arg(base).arg(n).arg(extension);
    m_usedNames.insert(candidate.toLower());
    m_fileAttachments.append(attachment);
    m_files->append({candidate, attachment->contents(), attachment->displaySize()});
    return candidate;
}

void PLRTFComposer::writeReference(const PLTextAttachmentPtr& attachment)
{
    const QString name = fileNameFor(attachment);
    const QSizeF size = attachment->size();
    raw("{{\\NeXTGraphic ");
    writeText(name);
    m_needSpace = false;
    raw(" ");
    word("\\width", size.isEmpty() ? 0 : twips(size.width()));
    raw(" ");
    word("\\height", size.isEmpty() ? 0 : twips(size.height()));
    raw("\n}\xAC}");
}

void PLRTFComposer::writePicture(const PLTextAttachmentPtr& attachment)
{
    QByteArray bytes = attachment->contents();
    const QImage image = attachment->image();
    QByteArray blip;
    if (!image.isNull()) {
        const QByteArray format = attachment->imageFormat();
        if (format == "jpeg" || format == "jpg") {
            blip = "\\jpegblip";
        } else if (format == "png") {
            blip = "\\pngblip";
        } else {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            bytes = buffer.data();
            blip = "\\pngblip";
        }
    } else if (!bytes.isEmpty()) {
        // Bytes that do not decode here may still show elsewhere: they go as they are.
        blip = rawBlip(*attachment, &bytes);
    }
    if (blip.isEmpty()) {
        // RTF has no place for the file: its place and name are kept as a reference.
        raw("{\\*\\NeXTGraphic ");
        writeText(attachment->fileName());
        m_needSpace = false;
        raw(" ");
        const QSizeF size = attachment->displaySize();
        word("\\width", size.isEmpty() ? 0 : twips(size.width()));
        raw(" ");
        word("\\height", size.isEmpty() ? 0 : twips(size.height()));
        raw("}");
        return;
    }
    const QSizeF size = attachment->size();
    raw("{\\pict{\\*\\picprop{\\sp{\\sn wzName}{\\sv ");
    writeText(attachment->fileName());
    raw("}}}");
    word("\\picscalex100\\picscaley100");
    if (!image.isNull()) {
        word("\\picw", image.width());
        word("\\pich", image.height());
    }
    if (!size.isEmpty()) {
        word("\\picwgoal", twips(size.width()));
        word("\\pichgoal", twips(size.height()));
    }
    raw(blip);
    static const char digits[] = "0123456789abcdef";
    QByteArray hex;
    hex.reserve(bytes.size() * 2 + bytes.size() / 64 + 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 64 == 0) hex += '\n';
        const auto b = static_cast<unsigned char>(bytes[i]);
        hex += digits[b >> 4];
        hex += digits[b & 0xF];
    }
    m_out += hex;
    raw("}");
}

void PLRTFComposer::writeAttachment(const PLTextAttachmentPtr& attachment)
{
    if (m_files)
        writeReference(attachment);
    else
        writePicture(attachment);
}

} // namespace PLRTFWriting

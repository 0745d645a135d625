/*
 * Both entry points run the same composer, and its last argument, null or a list to fill, chooses
 * between embedded pictures and references to files.
 */
#include "Platform/Text/PLRTFWriter.h"

#include "Platform/Text/PLRTFComposer.h"

QByteArray PLRTFWriter::write(const PLAttributedString& text, const PLDocumentAttributes& documentAttributes)
{
    return PLRTFWriting::PLRTFComposer(text, documentAttributes, nullptr).write();
}

QByteArray PLRTFWriter::writeWithReferences(const PLAttributedString& text, const PLDocumentAttributes& documentAttributes,
                                            QList<File>* files)
{
    QList<File> collected;
    QByteArray rtf = PLRTFWriting::PLRTFComposer(text, documentAttributes, &collected).write();
    // With a null files the list is dropped, but the RTF still names the files.
    if (files) *files = std::move(collected);
    return rtf;
}

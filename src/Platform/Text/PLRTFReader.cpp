/*
 * Turns RTF bytes into rich text by checking how they begin and then running one parser over them,
 * whose text, attributes and error are gathered afterwards.
 */
#include "Platform/Text/PLRTFReader.h"

#include "Platform/Text/PLRTFParser.h"

bool PLRTFReader::isRTF(const QByteArray& data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
    return QByteArrayView(data.constData() + i, data.size() - i).startsWith("{\\rtf");
}

std::optional<PLAttributedString> PLRTFReader::read(const QByteArray& data, PLDocumentAttributes* documentAttributes,
                                                    PLError* error, const FileLookup& files)
{
    if (!isRTF(data)) {
        PLSetError(error, PLError(QStringLiteral("Ideaflux"), NotRTFError,
                                  {{PLError::FailureReasonKey, QStringLiteral("The data is not RTF")}}));
        return std::nullopt;
    }
    PLRTFParsing::PLRTFParser parser(data, files);
    PLAttributedString text = parser.run();
    if (documentAttributes) *documentAttributes = parser.documentAttributes;
    // Damage does not discard the text: the caller then gets both a value and an error, so a
    // result alone does not prove a complete reading.
    if (parser.error) PLSetError(error, parser.error);
    return text;
}


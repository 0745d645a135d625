// Reads arbitrary bytes as the header of a Word binary file (.doc), as the import does before
// it runs its reader: nothing may crash or read outside the bytes, and an encrypted file is
// always one whose File Information Block was found whole enough to name its format. Seeds:
// fuzz/corpus/wordbinaryheader (a file saved with a password and one without, by LibreOffice).
#include "Office/IXWordBinaryHeader.h"
#include "Office/UTOfficeCompoundFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<int> format = IXWordBinaryHeader::fileFormat(bytes);
    if (format) IXWordBinaryHeader::olderVersionName(*format);
    if (IXWordBinaryHeader::isEncrypted(bytes) && (!UTOfficeCompoundFile::isCompoundFile(bytes) || !format))
        std::abort();
    return 0;
}
